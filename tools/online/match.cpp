#include "online/match.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <thread>

#include "computer/session.h"
#include "kit/commands.h"
#include "kit/fresh_run.h"
#include "net/link/relay_link.h"
#include "net/peer/assets_digest.h"
#include "net/peer/frame_end.h"
#include "net/peer/lockstep.h"
#include "net/peer/match_clock.h"
#include "net/peer/written_frames.h"
#include "platform/headless/headless.h"
#include "platform/mouse_hand.h"
#include "record/recorder.h"
#include "record/recording_files.h"
#include "record/state_checksum.h"
#include "shell/app.h"

#ifndef GORVENDAL_VERSION
#define GORVENDAL_VERSION "unknown"
#endif

namespace online {

using net::assetsDigest;
using net::Clock;
using net::kNoteSeconds;
using net::RelayLink;

namespace {

// How a match ends: the status and the last line.
struct MatchEnded {
    int status;
    std::string line;
};

// HELLO, then WELCOME or REFUSED, on a connection made: the seat of `options`, taken back with
// `token` when there is one. False with the match's end when the seat is not had.
bool takeSeat(const MatchOptions& options, const std::string& token, RelayLink& link,
              net::Welcome& welcome, MatchEnded& ended, std::FILE* err,
              double seconds = net::kLostSeconds);

// A frame of the other side's, as it came.
struct Arrived {
    net::Seat from;
    std::string input;
};

class Match {
  public:
    Match(const std::vector<kit::Command>& commands, const MatchOptions& options,
          std::unique_ptr<RelayLink> link, std::FILE* err)
        : commands_(commands), options_(options), link_(std::move(link)), err_(err) {}

    // After WELCOME: the seats, and how many frames of the log come first.
    void welcome(const net::Welcome& welcome) {
        host_ = static_cast<int>(welcome.hostSide);
        own_ = welcome.seat == net::Seat::watch ? -1 : static_cast<int>(welcome.seat);
        logLeft_ = welcome.frames;
        catchUpStart_ = Clock::now();
        room_ = welcome.room;
        token_ = welcome.token;
    }

    RelayLink& link() { return *link_; }
    // The WebSocket payload bytes of every connection of the match, the present one included.
    std::uint64_t bytesSent() const { return bytesSentBefore_ + link_->bytesSent(); }
    std::uint64_t bytesReceived() const { return bytesReceivedBefore_ + link_->bytesReceived(); }

    int hostSide() const { return host_; }
    int ownSide() const { return own_; }

    // The recorder's tap: each frame's lines as it ends.
    void frameEnded(int frame, const std::string& lines) {
        gameEscape_ = net::escapeAfterFrame(lines, gameEscape_);
        if (frame == driving_) {
            const net::Message message = net::drivenFrameMessage(frame, lines);
            written_.keep(frame, message);
            sentFrames_ += 1;
            if (framesOwed()) {
                written_.queue(frame);  // it goes after the frames the relay lost
            } else {
                link_->send(message);
            }
            return;
        }
        if (frame == checkFrame_ && stateChecksum() != expectedCheck_) {
            desyncAt_ = frame;
        }
    }

    // The headless back end's driver: called between frames whenever the loop waits.
    bool next() {
        for (;;) {
            takeMessages();
            resendSome();
            const int ran = plat::headless::frameNumber();
            if (desyncAt_ > 0) {
                link_->send(net::noteMessage("desync " + std::to_string(desyncAt_)));
                throw MatchEnded{5, "desync " + std::to_string(desyncAt_)};
            }
            if (endFrame_ >= 0 && ran >= endFrame_) {
                if (!link_->open() || framesOwed()) {
                    // Over, but not every frame of this side's has reached the relay yet.
                    wait();
                    continue;
                }
                // Said for whoever has not heard both players' ends (one who came back, a
                // spectator who came in since).
                link_->send(net::noteMessage("end " + std::to_string(ran)));
                throw MatchEnded{0, "end " + std::to_string(ran)};
            }
            const std::uint32_t n = static_cast<std::uint32_t>(ran) + 1;
            const auto arrived = received_.find(n);
            const bool caughtUp = !catchingUp(ran);
            // The log first, then frames as the script runs them, then, once it is over, as the
            // match goes on to its end.
            const bool framesWanted = !caughtUp || pending_ > 0 || next_ >= commands_.size();
            if (arrived != received_.end() && framesWanted) {
                if (caughtUp && pending_ > 0) {
                    --pending_;
                }
                runOthers(n, arrived->second);
                received_.erase(arrived);
                return true;
            }
            if (!caughtUp) {
                wait();
                continue;
            }
            if (!caughtUpTold_) {
                caughtUpTold_ = true;
                const double took = net::secondsSince(catchUpStart_);
                if (ran > 0) {
                    std::fprintf(err_, "caught up: %d frames in %.3f s (%.0f frames a second)\n",
                                 ran, took, took > 0 ? ran / took : 0.0);
                }
            }
            // A match starts when both players are there: the host waits for the guest.
            if (ran == 0 && own_ >= 0 && !metOther_) {
                wait();
                continue;
            }
            const bool drives = own_ >= 0 && net::drivesNextFrame();
            if (pending_ > 0) {
                if (drives && mayDrive(static_cast<int>(n))) {
                    --pending_;
                    runOwn(n);
                    return true;
                }
                wait();
                continue;
            }
            if (next_ < commands_.size()) {
                playScript();
                continue;
            }
            if (doneAt_ < 0) {
                doneAt_ = ran;
                if (own_ >= 0) {
                    link_->send(net::noteMessage("done " + std::to_string(doneAt_)));
                    lastNote_ = Clock::now();
                }
                settleEnd();
                continue;
            }
            // The script is over: this player writes its frames with no input from it, as far as
            // the other player's script reaches.
            if (drives && mayDrive(static_cast<int>(n))) {
                runOwn(n);
                return true;
            }
            wait();
        }
    }

    std::uint64_t sentFrames() const { return sentFrames_; }

  private:
    bool catchingUp(int ran) const { return logLeft_ > 0 || ran < logEnd_; }
    // After a reconnection, frames this side wrote that the relay may lack are still to go.
    bool framesOwed() const { return awaitingLog_ || written_.resending(); }

    // The connection dropped with no refusal (a network fault): a new one takes the seat back
    // with its token (a spectator watches again), tried until the relay has been silent for
    // net::kLostSeconds. The relay then sends the room's log from its start: the frames already run
    // are dropped, the rest run as a catch-up, and the frames this side wrote that the relay
    // never had go again once the log is in (WrittenFrames). The seat is asked for with "join"
    // and the token, the host's too, so that a room the relay no longer holds ends the match
    // with "unknown room" rather than being made anew.
    bool reconnect() {
        const int ran = plat::headless::frameNumber();
        std::fprintf(err_, "connection lost after frame %d (%s): connecting again\n", ran,
                     link_->problem().c_str());
        MatchOptions again = options_;
        again.room = room_;
        again.create = false;
        for (;;) {
            const double left = net::kLostSeconds - net::secondsSince(lastHeard_);
            if (left <= 0) {
                return false;
            }
            auto fresh = std::make_unique<RelayLink>();
            net::Welcome welcome;
            MatchEnded ended{4, ""};
            if (fresh->connect(again.relay)) {
                if (takeSeat(again, own_ >= 0 ? token_ : std::string(), *fresh, welcome, ended,
                             err_, left)) {
                    bytesSentBefore_ += link_->bytesSent();
                    bytesReceivedBefore_ += link_->bytesReceived();
                    link_ = std::move(fresh);
                    lastHeard_ = Clock::now();
                    logLeft_ = welcome.frames;
                    logEnd_ = 0;
                    awaitingLog_ = true;
                    std::fprintf(err_, "connected again: %u frames in the room's log\n",
                                 welcome.frames);
                    if (logLeft_ == 0) {
                        logIn();
                    }
                    return true;
                }
                if (ended.status == 6) {
                    throw ended;  // the seat, or the room, is no longer there for this runner
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
        }
    }

    // After a reconnection, the room's log in: the frames this side ran past its end go again.
    void logIn() {
        awaitingLog_ = false;
        const int ran = plat::headless::frameNumber();
        if (!written_.resendPast(logEnd_, ran)) {
            std::fprintf(err_, "a frame past the room's log (%d) is not this side's to send\n",
                         logEnd_);
            throw MatchEnded{4, "lost " + std::to_string(ran)};
        }
        if (ran > logEnd_) {
            std::fprintf(err_, "sending again: frames %d to %d\n", logEnd_ + 1, ran);
        }
    }

    // The frames to go again, as fast as the budget allows.
    void resendSome() {
        net::Message message;
        while (link_->open() && written_.takeNext(budget_, message)) {
            link_->send(message);
        }
    }

    // Whether this side may write frame n now: a script that is over writes no further than
    // the match goes; and never faster than the relay takes messages.
    bool mayDrive(int n) {
        if (doneAt_ >= 0) {
            const int reach = endFrame_ >= 0 ? endFrame_ : otherNeeds_;
            if (n > reach) {
                return false;
            }
        }
        return !framesOwed() && budget_.take();
    }

    void runOwn(std::uint32_t n) {
        driving_ = static_cast<int>(n);
        plat::headless::setEscape(ownEscape_);
        plat::headless::addFrames(1);
    }

    // A frame the other side wrote: its input in the mouse's buffer and on disk, Escape as it
    // had it, then the frame.
    void runOthers(std::uint32_t n, const Arrived& frame) {
        net::FrameInput input;
        std::string problem;
        const bool caughtUp = !catchingUp(static_cast<int>(n) - 1);
        if (caughtUp && static_cast<int>(frame.from) != net::nextDriver()) {
            problem = "a frame from the side that does not write it";
        }
        if (problem.empty() && net::readFrameInput(frame.input, input, problem) &&
            net::applyFrameInput(input, problem)) {
            problem.clear();
        }
        if (!problem.empty()) {
            std::fprintf(err_, "frame %u from the relay refused: %s\n", n, problem.c_str());
            link_->send(net::noteMessage("desync " + std::to_string(n)));
            throw MatchEnded{5, "desync " + std::to_string(n - 1)};
        }
        if (input.escape >= 0) {
            gameEscape_ = input.escape == 1;
        }
        checkFrame_ = input.hasCheck ? static_cast<int>(n) : -1;
        expectedCheck_ = input.check;
        driving_ = -1;
        plat::headless::setEscape(gameEscape_);
        plat::headless::addFrames(1);
    }

    void playScript() {
        const kit::Command& command = commands_[next_++];
        switch (command.kind) {
            case kit::CommandKind::Frame:
                pending_ += command.a;
                if (own_ >= 0) {
                    sayNeed();
                }
                return;
            case kit::CommandKind::EscapeDown:
            case kit::CommandKind::EscapeUp:
                ownEscape_ = command.kind == kit::CommandKind::EscapeDown;
                return;
            case kit::CommandKind::Computer:
                kit::playCommand(command);
                // A new hand lets the player's records through until the next frame is over;
                // in a frame the other side writes they stay aside.
                plat::setPlayerRecordsAside(!net::drivesNextFrame());
                return;
            default:
                // Mouse records go to the buffer, which drops them while the other side writes
                // the next frame (the lockstep sets the player's records aside then).
                kit::playCommand(command);
                return;
        }
    }

    // Tells the other player how far this script goes for now: a player whose script is over
    // writes its frames only as far as that.
    void sayNeed() {
        const int reach = plat::headless::frameNumber() + pending_;
        if (reach > saidNeed_ && net::secondsSince(lastNeed_) > 0.05) {
            saidNeed_ = reach;
            lastNeed_ = Clock::now();
            lastNote_ = lastNeed_;
            link_->send(net::noteMessage("need " + std::to_string(reach)));
        }
    }

    // Waits a little for the network; says again where this side stands now and then, for a
    // player who came back or a spectator who came in since.
    void wait() {
        link_->poll(0.02);
        takeMessages();
        if (own_ >= 0 && doneAt_ < 0) {
            sayNeed();
        }
        if (own_ >= 0 && net::secondsSince(lastNote_) > kNoteSeconds) {
            lastNote_ = Clock::now();
            if (doneAt_ >= 0) {
                link_->send(net::noteMessage("done " + std::to_string(doneAt_)));
            } else {
                saidNeed_ = 0;
                sayNeed();
            }
        }
        const int ran = plat::headless::frameNumber();
        // Waiting on the other player for the next frame, while it waits on this one for the
        // same frame: the two states disagree on who writes it.
        const bool waitsOnOther = own_ >= 0 && !catchingUp(ran) && metOther_ &&
                                  !net::drivesNextFrame() && (pending_ > 0 || doneAt_ >= 0);
        if (waitsOnOther) {
            if (otherWaits_ == ran + 1) {
                link_->send(net::noteMessage("desync " + std::to_string(ran)));
                std::fprintf(err_, "both players wait for the other to write frame %d\n", ran + 1);
                throw MatchEnded{5, "desync " + std::to_string(ran)};
            }
            // Said only once the wait lasts: a side that is merely a frame behind says nothing.
            if (waitingFor_ != ran + 1) {
                waitingFor_ = ran + 1;
                lastWait_ = Clock::now();
            } else if (net::secondsSince(lastWait_) > kNoteSeconds) {
                lastWait_ = Clock::now();
                link_->send(net::noteMessage("wait " + std::to_string(ran + 1)));
            }
        }
        if (!link_->open() && !reconnect()) {
            std::fprintf(err_, "%s\n", link_->problem().c_str());
            throw MatchEnded{4, "lost " + std::to_string(ran)};
        }
        if (!otherConnected_ && net::secondsSince(otherGone_) > net::kLostSeconds) {
            std::fprintf(err_, "no player for %.0f seconds\n", net::kLostSeconds);
            throw MatchEnded{4, "lost " + std::to_string(ran)};
        }
    }

    void takeMessages() {
        link_->poll(0);
        net::Message message;
        while (link_->take(message)) {
            lastHeard_ = Clock::now();
            switch (message.type) {
                case net::Type::relayedFrame: {
                    const std::uint32_t n = message.frame.number;
                    if (logLeft_ > 0) {
                        --logLeft_;
                        logEnd_ = std::max(logEnd_, static_cast<int>(n));
                        if (logLeft_ == 0 && awaitingLog_) {
                            logIn();
                        }
                    }
                    if (static_cast<int>(n) > plat::headless::frameNumber()) {
                        received_[n] = Arrived{message.from, std::move(message.frame.input)};
                    }
                    break;
                }
                case net::Type::relayedNote:
                    heard(message.from, message.text);
                    break;
                case net::Type::peer: {
                    const int seat = static_cast<int>(message.peer.seat) & 1;
                    if (seat == own_) {
                        break;
                    }
                    seatConnected_[seat] = message.peer.connected;
                    metOther_ = metOther_ || message.peer.connected;
                    const bool was = otherConnected_;
                    // A spectator waits on both seats: someone is there while either is.
                    otherConnected_ = own_ >= 0 ? seatConnected_[own_ ^ 1]
                                                : seatConnected_[0] || seatConnected_[1];
                    if (was && !otherConnected_) {
                        otherGone_ = Clock::now();
                    }
                    break;
                }
                case net::Type::refused:
                    std::fprintf(err_, "the relay: %s %s\n",
                                 net::refusalName(message.refused.reason),
                                 message.refused.detail.c_str());
                    throw MatchEnded{4, "lost " + std::to_string(plat::headless::frameNumber())};
                default:
                    break;
            }
        }
    }

    // A NOTE from a player: "need F" (its script goes as far as frame F for now), "done F" (its
    // script is over after frame F), "wait F" (it waits for this side to write frame F), "end F"
    // (the match ended there), "desync F".
    void heard(net::Seat from, const std::string& text) {
        std::string word;
        int frame = 0;
        if (from == net::Seat::watch || !net::readNote(text, word, frame)) {
            return;
        }
        const int seat = static_cast<int>(from);
        if (word == "desync") {
            throw MatchEnded{5, "desync " + std::to_string(frame)};
        }
        if (word == "end") {
            endFrame_ = frame;
        } else if (word == "done") {
            playerDone_[seat] = frame;
            settleEnd();
        } else if (word == "wait" && seat != own_) {
            otherWaits_ = frame;
        } else if (word == "need" && seat != own_) {
            otherNeeds_ = std::max(otherNeeds_, frame);
        }
    }

    // The end frame, once both players' scripts are over: the largest frame count they reach.
    void settleEnd() {
        if (own_ >= 0 && doneAt_ >= 0) {
            playerDone_[own_] = doneAt_;
        }
        if (playerDone_[0] >= 0 && playerDone_[1] >= 0) {
            endFrame_ = std::max(playerDone_[0], playerDone_[1]);
        }
    }

    const std::vector<kit::Command>& commands_;
    const MatchOptions& options_;
    std::unique_ptr<RelayLink> link_;
    std::FILE* err_;
    std::string room_;
    std::string token_;
    net::WrittenFrames written_;
    net::SendBudget budget_;
    bool awaitingLog_ = false;  // connected again, the room's log not all in yet
    Clock::time_point lastHeard_ = Clock::now();
    std::uint64_t bytesSentBefore_ = 0;
    std::uint64_t bytesReceivedBefore_ = 0;
    int host_ = 0;
    int own_ = -1;
    std::uint32_t logLeft_ = 0;
    int logEnd_ = 0;
    Clock::time_point catchUpStart_;
    bool caughtUpTold_ = false;
    std::map<std::uint32_t, Arrived> received_;
    std::size_t next_ = 0;
    int pending_ = 0;
    int doneAt_ = -1;
    int playerDone_[2] = {-1, -1};
    int endFrame_ = -1;
    int otherNeeds_ = 0;
    int saidNeed_ = 0;
    int driving_ = -1;
    bool ownEscape_ = false;
    bool gameEscape_ = false;
    int checkFrame_ = -1;
    std::uint32_t expectedCheck_ = 0;
    int desyncAt_ = 0;
    bool otherConnected_ = true;
    bool seatConnected_[2] = {true, true};
    bool metOther_ = false;  // the other seat has been taken
    Clock::time_point otherGone_ = Clock::now();
    Clock::time_point lastNote_ = Clock::now();
    Clock::time_point lastNeed_ = Clock::now();
    Clock::time_point lastWait_ = Clock::now();
    int waitingFor_ = 0;  // the frame this side waits for the other to write
    int otherWaits_ = 0;  // the frame the other player last said it waits for
    std::uint64_t sentFrames_ = 0;
};

bool readToken(const std::string& path, std::string& token) {
    if (path.empty() || !readWholeFile(path, token)) {
        token.clear();
        return true;
    }
    while (!token.empty() && (token.back() == '\n' || token.back() == '\r')) {
        token.pop_back();
    }
    return net::isToken(token);
}

bool writeToken(const std::string& path, const std::string& token) {
    std::FILE* file = std::fopen(path.c_str(), "w");
    if (file == nullptr) {
        return false;
    }
    const bool written = std::fprintf(file, "%s\n", token.c_str()) > 0;
    return std::fclose(file) == 0 && written;
}

bool takeSeat(const MatchOptions& options, const std::string& token, RelayLink& link,
              net::Welcome& welcome, MatchEnded& ended, std::FILE* err, double seconds) {
    net::Hello hello;
    hello.gameVersion = GORVENDAL_VERSION;
    hello.assetsDigest = assetsDigest();
    hello.room = options.room;
    hello.token = options.seat == net::Seat::watch ? std::string() : token;
    if (options.create) {
        hello.action = net::Action::create;
        hello.side = options.seat;
    } else {
        hello.action = options.seat == net::Seat::watch ? net::Action::watch : net::Action::join;
        hello.side = net::Seat::watch;
    }
    link.send(net::helloMessage(hello));
    const Clock::time_point start = Clock::now();
    while (link.open() && net::secondsSince(start) < seconds) {
        link.poll(0.5);
        net::Message message;
        while (link.take(message)) {
            if (message.type == net::Type::refused) {
                std::fprintf(err, "refused: %s\n", message.refused.detail.c_str());
                ended = MatchEnded{
                    6, std::string("refused ") + net::refusalName(message.refused.reason)};
                return false;
            }
            if (message.type == net::Type::welcome) {
                welcome = message.welcome;
                // Kept first: a seat taken is this runner's, whatever comes next.
                if (!options.tokenFile.empty() && welcome.token != token &&
                    !writeToken(options.tokenFile, welcome.token)) {
                    std::fprintf(err, "cannot write the token to %s\n", options.tokenFile.c_str());
                }
                if (options.seat != net::Seat::watch && welcome.seat != options.seat) {
                    std::fprintf(err, "the relay gave the seat %s, not %s\n",
                                 net::seatName(welcome.seat), net::seatName(options.seat));
                    ended = MatchEnded{6, "refused other seat"};
                    return false;
                }
                return true;
            }
            // PEER and the rest come after WELCOME only.
        }
    }
    std::fprintf(err, "%s\n", link.open() ? "no answer from the relay" : link.problem().c_str());
    ended = MatchEnded{4, "lost 0"};
    return false;
}

}  // namespace

int runMatch(const MatchOptions& options, const std::vector<kit::Command>& commands, std::FILE* out,
             std::FILE* err) {
    namespace hl = plat::headless;
    std::string token;
    if (!readToken(options.tokenFile, token)) {
        std::fprintf(err, "error 0: %s does not hold a seat's token\n", options.tokenFile.c_str());
        return 2;
    }
    auto connection = std::make_unique<RelayLink>();
    RelayLink& link = *connection;
    MatchEnded ended{0, ""};
    net::Welcome welcome;
    if (!link.connect(options.relay)) {
        std::fprintf(err, "%s\n", link.problem().c_str());
        std::fprintf(out, "lost 0\n");
        return 4;
    }
    if (!takeSeat(options, token, link, welcome, ended, err)) {
        link.close();
        if (!ended.line.empty()) {
            std::fprintf(out, "%s\n", ended.line.c_str());
        }
        return ended.status;
    }
    std::fprintf(err, "room %s, seat %s, host %s, %u frames so far\n", welcome.room.c_str(),
                 net::seatName(welcome.seat), net::seatName(welcome.hostSide), welcome.frames);

    kit::startFreshRun(false);
    std::FILE* record =
        options.recordFile.empty() ? std::tmpfile() : std::fopen(options.recordFile.c_str(), "w");
    if (record == nullptr) {
        std::fprintf(err, "error 0: cannot write the recording %s\n", options.recordFile.c_str());
        link.close();
        return 1;
    }
    startRecordingTo(
        record, "online match in room " + welcome.room + ", seat " + net::seatName(welcome.seat));
    auto match = std::make_shared<Match>(commands, options, std::move(connection), err);
    match->welcome(welcome);
    setFrameTap([match](int frame, const std::string& lines) { match->frameEnded(frame, lines); });
    net::startLockstep(match->hostSide(), match->ownSide());
    hl::setDriver([match] { return match->next(); });
    hl::setDebugListener(
        [err](const std::string& line) { std::fprintf(err, "debug: %s\n", line.c_str()); });

    int code = 0;
    try {
        code = gameMain();
        ended = MatchEnded{0, "end " + std::to_string(hl::frameNumber())};
    } catch (const hl::ProcessExit& exit) {
        code = exit.code;
        ended = MatchEnded{0, "end " + std::to_string(hl::frameNumber())};
    } catch (const MatchEnded& end) {
        ended = end;
    } catch (const hl::RunEnded&) {
        ended = MatchEnded{0, "end " + std::to_string(hl::frameNumber())};
    } catch (const kit::OutputFailed& failure) {
        std::fprintf(err, "error %d: cannot write %s\n", failure.line, failure.path.c_str());
        ended = MatchEnded{1, ""};
    } catch (const kit::Diverged&) {
        ended = MatchEnded{3, "diverged " + std::to_string(hl::frameNumber())};
    }
    stopRecording(code);
    std::fclose(record);
    setFrameTap(nullptr);
    net::stopLockstep();
    hl::setDriver([] { return false; });
    hl::setDebugListener(nullptr);
    match->link().close();
    const double minutes = hl::frameNumber() / 3600.0;
    std::fprintf(err, "wire: %llu bytes sent, %llu received, %llu frames sent, over %d frames",
                 static_cast<unsigned long long>(match->bytesSent()),
                 static_cast<unsigned long long>(match->bytesReceived()),
                 static_cast<unsigned long long>(match->sentFrames()), hl::frameNumber());
    if (minutes > 0) {
        std::fprintf(err, " (%.0f bytes a minute of play either way)",
                     static_cast<double>(match->bytesSent() + match->bytesReceived()) / minutes);
    }
    std::fprintf(err, "\n");
    if (!ended.line.empty()) {
        std::fprintf(out, "%s\n", ended.line.c_str());
    }
    std::fflush(out);
    std::fflush(err);
    return ended.status;
}

}  // namespace online
