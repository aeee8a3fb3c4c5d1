#include "net/session/online_game.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <system_error>

#include "common/windows1252_text.h"
#include "net/link/relay_link.h"
#include "net/messages.h"
#include "net/peer/assets_digest.h"
#include "net/peer/frame_end.h"
#include "net/peer/lockstep.h"
#include "net/peer/match_clock.h"
#include "net/peer/written_frames.h"
#include "platform/frame_gate.h"
#include "platform/mouse_hand.h"
#include "platform/platform.h"
#include "record/recorder.h"
#include "record/recording_files.h"
#include "record/state_checksum.h"

#ifndef GORVENDAL_VERSION
#define GORVENDAL_VERSION "unknown"
#endif

namespace net {

namespace {

// Makes `to` show the files of the folder `from`: a link to it where links can be made; else
// (Windows lets few users make them) a folder of hard links to its files, or of copies where the
// disk has no hard links either (a FAT memory stick). The page's file system always makes links,
// so the page is not burdened with the walk of the folder.
bool shareFolder(const std::filesystem::path& from, const std::filesystem::path& to,
                 std::error_code& error) {
    namespace fs = std::filesystem;
    fs::create_directory_symlink(from, to, error);
#ifdef __EMSCRIPTEN__
    return !error;
#else
    if (!error) {
        return true;
    }
    error.clear();
    fs::create_directories(to, error);
    fs::recursive_directory_iterator entry(from, error);
    for (; !error && entry != fs::recursive_directory_iterator(); entry.increment(error)) {
        const fs::path target = to / entry->path().lexically_relative(from);
        if (entry->is_directory(error)) {
            fs::create_directories(target, error);
        } else if (!error) {
            fs::create_hard_link(entry->path(), target, error);
            if (error) {
                error.clear();
                fs::copy_file(entry->path(), target, fs::copy_options::overwrite_existing, error);
            }
        }
    }
    return !error;
#endif
}

constexpr double kAnswerSeconds = 30;
std::string refusalText(const Refused& refused) {
    std::string text = std::string("the relay refused: ") + refusalName(refused.reason);
    if (!refused.detail.empty()) {
        text += " (" + refused.detail + ")";
    }
    return text;
}
// How far ahead of this side the other may write its frames: a headless player whose script is
// over writes only as far as it is told this side needs.
constexpr int kNeedAhead = 60;
// Frames of the other side's waiting to run beyond which this side runs them unseen, as fast as
// they go (a headless player writes its idle frames faster than a window shows them).
constexpr std::size_t kBehindFrames = 30;

std::string upperCase(std::string text) {
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return text;
}

struct Arrived {
    Seat from = Seat::white;
    std::string input;
};

enum class Stop { none, desync, lost };

class OnlineGame {
  public:
    bool start(const OnlineSetup& setup, std::string& problem);
    bool gate();
    void frameEnded(int frame, const std::string& lines);
    int finish(int exitCode);
    const std::string& room() const { return room_; }
    int seat() const { return own_; }
    std::string description() const {
        return "online match in room " + room_ + ", seat " + seatName(seat_);
    }

  private:
    bool catchingUp() const { return logLeft_ > 0 || ran_ < logEnd_; }
    // After a reconnection, frames this side wrote that the relay may lack are still to go.
    bool framesOwed() const { return awaitingLog_ || written_.resending(); }
    bool runOthers(int n, const Arrived& frame);
    bool waitSome();
    void takeMessages();
    void heard(Seat from, const std::string& text);
    void stop(Stop why, int frame, const std::string& reason);
    void sayNeed(bool again);
    void showTitle();
    bool takeSeat(const OnlineSetup& setup, Welcome& welcome, std::string& problem);
    Hello helloAgain() const;
    bool reconnect();
    bool seatBack();
    void logIn();
    void resendSome();

    std::unique_ptr<RelayLink> link_ = std::make_unique<RelayLink>();
    OnlineSetup setup_;
    std::string token_;
    WrittenFrames written_;
    SendBudget budget_;
    // The connection dropped and is being made again: the new one, once it has said HELLO and
    // until the relay answers; when it said it, and the last try.
    bool reconnecting_ = false;
    std::unique_ptr<RelayLink> next_;
    Clock::time_point helloAt_ = Clock::now();
    Clock::time_point lastTry_ = Clock::now();
    Clock::time_point lastHeard_ = Clock::now();  // the last message from the relay
    bool awaitingLog_ = false;                    // connected again, the log not all in yet
    std::string relay_;
    std::string room_;
    std::string tokenPath_;
    Seat seat_ = Seat::watch;
    int host_ = 0;
    int own_ = -1;
    int ran_ = 0;        // the last frame run
    int readyFor_ = -1;  // the frame whose input is in place, not yet run
    int driving_ = -1;   // the frame this side writes, while it runs
    std::uint32_t logLeft_ = 0;
    int logEnd_ = 0;
    bool fast_ = false;
    Clock::time_point catchUpStart_ = Clock::now();
    std::map<int, Arrived> received_;
    bool gameEscape_ = false;
    int checkFrame_ = -1;
    std::uint32_t expectedCheck_ = 0;
    bool metOther_ = false;
    bool seatConnected_[2] = {false, false};
    int otherEnded_ = -1;
    int saidNeed_ = 0;
    Clock::time_point lastNote_ = Clock::now();
    int waitingFor_ = 0;
    int otherWaits_ = 0;
    Clock::time_point waitStart_ = Clock::now();
    Stop stopped_ = Stop::none;
    std::string title_;
};

// The HELLO that takes this side's seat back after a dropped connection: "join" with the seat's
// token, the host's too, so that a room the relay no longer holds is refused as unknown rather
// than made anew; a spectator watches again.
Hello OnlineGame::helloAgain() const {
    Hello hello;
    hello.gameVersion = GORVENDAL_VERSION;
    hello.assetsDigest = assetsDigest();
    hello.room = room_;
    hello.action = own_ >= 0 ? Action::join : Action::watch;
    hello.side = Seat::watch;
    hello.token = own_ >= 0 ? token_ : std::string();
    return hello;
}

bool OnlineGame::takeSeat(const OnlineSetup& setup, Welcome& welcome, std::string& problem) {
    Hello hello;
    hello.gameVersion = GORVENDAL_VERSION;
    hello.assetsDigest = assetsDigest();
    hello.room = setup.mode == OnlineSetup::Mode::host ? std::string() : upperCase(setup.room);
    switch (setup.mode) {
        case OnlineSetup::Mode::host:
            hello.action = Action::create;
            hello.side = setup.hostSide != 0 ? Seat::black : Seat::white;
            break;
        case OnlineSetup::Mode::join:
            hello.action = Action::join;
            hello.side = Seat::watch;
            break;
        case OnlineSetup::Mode::watch:
            hello.action = Action::watch;
            hello.side = Seat::watch;
            break;
    }
    // A seat taken before in this room, from this folder: its token takes it back.
    if (setup.mode == OnlineSetup::Mode::join && !setup.tokenFolder.empty()) {
        tokenPath_ = setup.tokenFolder + "/online-" + hello.room + ".token";
        std::string token;
        if (readWholeFile(tokenPath_, token)) {
            while (!token.empty() && (token.back() == '\n' || token.back() == '\r')) {
                token.pop_back();
            }
            if (isToken(token)) {
                hello.token = token;
            }
        }
    }
    link_->send(helloMessage(hello));
    const Clock::time_point start = Clock::now();
    while (link_->open() && secondsSince(start) < kAnswerSeconds) {
        link_->poll(0.5);
        Message message;
        while (link_->take(message)) {
            if (message.type == Type::refused) {
                problem = refusalText(message.refused);
                return false;
            }
            if (message.type == Type::welcome) {
                welcome = message.welcome;
                return true;
            }
        }
    }
    problem = link_->open() ? "no answer from the relay" : link_->problem();
    return false;
}

bool OnlineGame::start(const OnlineSetup& setup, std::string& problem) {
    setup_ = setup;
    relay_ = setup.shareAddress.empty() ? setup.relay : setup.shareAddress;
    if (!link_->connect(setup.relay)) {
        problem = link_->problem();
        return false;
    }
    Welcome welcome;
    if (!takeSeat(setup, welcome, problem)) {
        link_->close();
        return false;
    }
    room_ = welcome.room;
    seat_ = welcome.seat;
    host_ = static_cast<int>(welcome.hostSide);
    own_ = welcome.seat == Seat::watch ? -1 : static_cast<int>(welcome.seat);
    logLeft_ = welcome.frames;
    token_ = welcome.token;
    // Kept first: a seat taken is this player's, whatever comes next.
    if (own_ >= 0 && !setup.tokenFolder.empty()) {
        std::error_code error;
        std::filesystem::create_directories(setup.tokenFolder, error);
        tokenPath_ = setup.tokenFolder + "/online-" + room_ + ".token";
        std::FILE* file = std::fopen(tokenPath_.c_str(), "w");
        const bool written =
            file != nullptr && std::fprintf(file, "%s\n", welcome.token.c_str()) > 0;
        if (file == nullptr || std::fclose(file) != 0 || !written) {
            std::fprintf(stderr, "gorvendal: cannot keep the seat's token in %s\n",
                         tokenPath_.c_str());
        }
    }
    const std::string where = relay_ + "/" + room_;
    if (setup.mode == OnlineSetup::Mode::host) {
        std::printf("Room %s on %s, you play %s.\nYour friend joins with: gorvendal --join %s\n",
                    room_.c_str(), relay_.c_str(), seatName(seat_), where.c_str());
    } else if (own_ >= 0) {
        std::printf("Room %s on %s, you play %s.\n", room_.c_str(), relay_.c_str(),
                    seatName(seat_));
    } else {
        std::printf("Room %s on %s, watching.\n", room_.c_str(), relay_.c_str());
    }
    if (own_ >= 0) {
        std::printf("After a cut, the same seat comes back with: gorvendal --join %s\n",
                    where.c_str());
    }
    std::fflush(stdout);
    if (logLeft_ > 0) {
        // The log first, as fast as it runs, with none of this side's own input.
        holdOwnInput(true);
        fast_ = true;
        plat::setFastForward(true);
        catchUpStart_ = Clock::now();
    }
    startLockstep(host_, own_);
    return true;
}

bool OnlineGame::gate() {
    takeMessages();
    if (stopped_ != Stop::none) {
        showTitle();
        return false;
    }
    // While the connection is down, the game waits (and connects again): nothing this side
    // writes could reach the other, so the match pauses for both. A side that writes its own
    // frames hears of a lost relay here too, not only while waiting.
    if (!link_->open()) {
        return waitSome();
    }
    resendSome();
    const int n = ran_ + 1;
    if (readyFor_ == n) {
        return true;
    }
    const auto arrived = received_.find(n);
    if (catchingUp()) {
        if (arrived != received_.end()) {
            return runOthers(n, arrived->second);
        }
        return waitSome();
    }
    if (fast_) {
        fast_ = false;
        plat::setFastForward(false);
        holdOwnInput(false);
        const double took = secondsSince(catchUpStart_);
        std::fprintf(stderr, "caught up: %d frames in %.3f s (%.0f frames a second)\n", ran_, took,
                     took > 0 ? ran_ / took : 0.0);
    }
    if (own_ >= 0 && !metOther_) {
        return waitSome();
    }
    if (own_ >= 0 && drivesNextFrame() && framesOwed()) {
        return waitSome();  // this side's frames the relay lost go first
    }
    if (own_ >= 0 && drivesNextFrame()) {
        driving_ = n;
        readyFor_ = n;
        plat::setEscapeOverride(-1);
        plat::setFastForward(false);
        sayNeed(false);
        showTitle();
        return true;
    }
    if (arrived != received_.end()) {
        return runOthers(n, arrived->second);
    }
    return waitSome();
}

// A frame that the other side wrote (or, catching up, any frame of the log): its input in the
// mouse's buffer and its files on disk, Escape as that side had it.
bool OnlineGame::runOthers(int n, const Arrived& frame) {
    FrameInput input;
    std::string problem;
    if (!catchingUp() && static_cast<int>(frame.from) != nextDriver()) {
        problem = "a frame from the side that does not write it";
    }
    if (problem.empty() && readFrameInput(frame.input, input, problem) &&
        applyFrameInput(input, problem)) {
        problem.clear();
    }
    if (!problem.empty()) {
        std::fprintf(stderr, "gorvendal: frame %d from the relay refused: %s\n", n,
                     problem.c_str());
        stop(Stop::desync, n - 1, "");
        return false;
    }
    if (input.escape >= 0) {
        gameEscape_ = input.escape == 1;
    }
    if (!fast_) {
        plat::setFastForward(received_.size() > kBehindFrames);
    }
    checkFrame_ = input.hasCheck ? n : -1;
    expectedCheck_ = input.check;
    driving_ = -1;
    readyFor_ = n;
    plat::setEscapeOverride(gameEscape_ ? 1 : 0);
    received_.erase(n);
    sayNeed(false);
    showTitle();
    return true;
}

void OnlineGame::frameEnded(int frame, const std::string& lines) {
    ran_ = frame;
    readyFor_ = -1;
    gameEscape_ = escapeAfterFrame(lines, gameEscape_);
    if (frame == driving_) {
        const Message message = drivenFrameMessage(frame, lines);
        written_.keep(frame, message);
        if (!link_->open() || framesOwed()) {
            written_.queue(frame);  // it goes after the frames the relay lost
        } else {
            link_->send(message);
        }
        driving_ = -1;
        return;
    }
    if (frame == checkFrame_ && stateChecksum() != expectedCheck_) {
        std::fprintf(stderr,
                     "gorvendal: the game's state differs from the other side's at frame %d\n",
                     frame);
        stop(Stop::desync, frame, "");
    }
}

// Waits on the other side: says where this side stands now and then, and tells a match in
// which both sides wait on the other for the same frame (a desync) from one merely behind.
bool OnlineGame::waitSome() {
    const int n = ran_ + 1;
    if (own_ >= 0 && secondsSince(lastNote_) > kNoteSeconds) {
        sayNeed(true);
    }
    const bool waitsOnOther = own_ >= 0 && !catchingUp() && metOther_ && !drivesNextFrame();
    if (waitsOnOther) {
        if (otherWaits_ == n) {
            std::fprintf(stderr, "gorvendal: both players wait for the other to write frame %d\n",
                         n);
            stop(Stop::desync, ran_, "");
            return false;
        }
        if (waitingFor_ != n) {
            waitingFor_ = n;
            waitStart_ = Clock::now();
        } else if (secondsSince(waitStart_) > kNoteSeconds) {
            waitStart_ = Clock::now();
            link_->send(noteMessage("wait " + std::to_string(n)));
        }
    }
    if (!link_->open() && !reconnect()) {
        stop(Stop::lost, ran_, link_->problem());
        return false;
    }
    showTitle();
    return false;
}

// The connection dropped with no refusal (a network fault): while the relay has been silent for
// less than kLostSeconds, a new connection is tried every second and takes the seat back
// (helloAgain). Nothing here waits for the relay's answer: the window stays responsive, and the
// answer is looked for at each call (seatBack). The relay then sends the room's log from its
// start: the frames already run are dropped, the rest run as a catch-up, and the frames this side
// wrote that the relay never had go again once the log is in (WrittenFrames). False when it is
// time to give up.
bool OnlineGame::reconnect() {
    if (!reconnecting_) {
        reconnecting_ = true;
        lastTry_ = Clock::now() - std::chrono::seconds(1);
        std::fprintf(stderr, "gorvendal: connection lost after frame %d (%s): connecting again\n",
                     ran_, link_->problem().c_str());
        showTitle();
    }
    if (next_) {
        return seatBack();
    }
    if (secondsSince(lastHeard_) > kLostSeconds) {
        reconnecting_ = false;
        return false;
    }
    if (secondsSince(lastTry_) < 1) {
        return true;
    }
    lastTry_ = Clock::now();
    // The connection itself is made at once: refused at once when the relay is not there.
    auto fresh = std::make_unique<RelayLink>();
    if (fresh->connect(setup_.relay)) {
        fresh->send(helloMessage(helloAgain()));
        helloAt_ = Clock::now();
        next_ = std::move(fresh);
    }
    return true;
}

// The relay's answer on the new connection, if it has come: WELCOME puts the connection in
// place, REFUSED ends the match (the seat or the room is no longer there), nothing after a
// while (or the connection gone) drops it for the next try.
bool OnlineGame::seatBack() {
    next_->poll(0);
    Message message;
    while (next_->take(message)) {
        if (message.type == Type::refused) {
            reconnecting_ = false;
            next_.reset();
            stop(Stop::lost, ran_, refusalText(message.refused));
            return true;
        }
        if (message.type == Type::welcome) {
            std::swap(link_, next_);
            next_.reset();
            reconnecting_ = false;
            lastHeard_ = Clock::now();
            logLeft_ = message.welcome.frames;
            logEnd_ = 0;
            awaitingLog_ = true;
            std::fprintf(stderr, "gorvendal: connected again: %u frames in the room's log\n",
                         message.welcome.frames);
            if (logLeft_ == 0) {
                logIn();
            }
            showTitle();
            return true;
        }
    }
    if (!next_->open() || secondsSince(helloAt_) > 10) {
        next_.reset();
    }
    return secondsSince(lastHeard_) <= kLostSeconds;
}

// After a reconnection, the room's log in: the frames this side ran past its end go again.
void OnlineGame::logIn() {
    awaitingLog_ = false;
    if (!written_.resendPast(logEnd_, ran_)) {
        stop(Stop::lost, ran_,
             "a frame past the room's log (" + std::to_string(logEnd_) +
                 ") is not this side's to send");
        return;
    }
    if (ran_ > logEnd_) {
        std::fprintf(stderr, "gorvendal: sending again: frames %d to %d\n", logEnd_ + 1, ran_);
    }
}

// The frames to go again, as fast as the budget allows.
void OnlineGame::resendSome() {
    Message message;
    while (link_->open() && written_.takeNext(budget_, message)) {
        link_->send(message);
    }
}

void OnlineGame::sayNeed(bool again) {
    if (own_ < 0) {
        return;
    }
    const int reach = ran_ + kNeedAhead;
    if (again || reach >= saidNeed_ + kNeedAhead / 2) {
        saidNeed_ = reach;
        lastNote_ = Clock::now();
        link_->send(noteMessage("need " + std::to_string(reach)));
    }
}

void OnlineGame::stop(Stop why, int frame, const std::string& reason) {
    if (stopped_ != Stop::none) {
        return;
    }
    stopped_ = why;
    if (why == Stop::desync) {
        link_->send(noteMessage("desync " + std::to_string(frame)));
        std::printf("desync %d\n", frame);
    } else {
        if (!reason.empty()) {
            std::fprintf(stderr, "gorvendal: %s\n", reason.c_str());
        }
        std::printf("lost %d\n", frame);
    }
    std::fflush(stdout);
    // Nothing more runs: the picture stays as it was, the title says why.
    plat::setFastForward(false);
    showTitle();
}

void OnlineGame::takeMessages() {
    link_->poll(0);
    Message message;
    while (link_->take(message)) {
        lastHeard_ = Clock::now();
        switch (message.type) {
            case Type::relayedFrame: {
                const int n = static_cast<int>(message.frame.number);
                if (logLeft_ > 0) {
                    --logLeft_;
                    logEnd_ = std::max(logEnd_, n);
                    if (logLeft_ == 0 && awaitingLog_) {
                        logIn();
                    }
                }
                if (n > ran_) {
                    received_[n] = Arrived{message.from, std::move(message.frame.input)};
                }
                break;
            }
            case Type::relayedNote:
                heard(message.from, message.text);
                break;
            case Type::peer: {
                const int seat = static_cast<int>(message.peer.seat) & 1;
                seatConnected_[seat] = message.peer.connected;
                if (seat != own_ && message.peer.connected) {
                    metOther_ = true;
                }
                break;
            }
            case Type::refused:
                stop(Stop::lost, ran_,
                     std::string("the relay: ") + refusalName(message.refused.reason) + " " +
                         message.refused.detail);
                break;
            default:
                break;
        }
    }
}

void OnlineGame::heard(Seat from, const std::string& text) {
    std::string word;
    int frame = 0;
    if (from == Seat::watch || static_cast<int>(from) == own_ || !readNote(text, word, frame)) {
        return;
    }
    if (word == "desync") {
        std::fprintf(stderr, "gorvendal: the other side found the games differ at frame %d\n",
                     frame);
        stop(Stop::desync, frame, "");
    } else if (word == "end") {
        otherEnded_ = frame;
    } else if (word == "wait") {
        otherWaits_ = frame;
    }
}

void OnlineGame::showTitle() {
    std::string title = "Gorvendal – en ligne, salle "_cp1252 + room_ + " : ";
    const bool otherHere =
        own_ < 0 ? seatConnected_[0] || seatConnected_[1] : seatConnected_[own_ ^ 1];
    if (stopped_ == Stop::desync) {
        title += "désynchronisé, partie arrêtée"_cp1252;
    } else if (stopped_ == Stop::lost) {
        title += "connexion perdue, partie arrêtée"_cp1252;
    } else if (reconnecting_) {
        title += "connexion coupée, reconnexion en cours"_cp1252;
    } else if (catchingUp()) {
        title += "rattrapage de la partie";
    } else if (own_ >= 0 && !metOther_) {
        title += "en attente de l'autre joueur (gorvendal --join " + relay_ + "/" + room_ + ")";
    } else if (otherEnded_ >= 0 && !otherHere) {
        title += "l'autre joueur a quitté la partie"_cp1252;
    } else if (!otherHere) {
        title += "l'autre joueur est déconnecté, en attente"_cp1252;
    } else if (own_ < 0) {
        title += "connecté, spectateur"_cp1252;
    } else {
        title += "connecté, "_cp1252;
        title += drivesNextFrame() ? "à vous"_cp1252 : "à l'autre joueur"_cp1252;
    }
    if (title != title_) {
        title_ = title;
        plat::setWindowTitle(title_.c_str());
    }
}

int OnlineGame::finish(int exitCode) {
    // Frames the relay lost that have not gone again yet go now, at the pace it takes them.
    const Clock::time_point start = Clock::now();
    while (link_->open() && written_.resending() && secondsSince(start) < kLostSeconds) {
        resendSome();
        link_->poll(0.01);
    }
    if (own_ >= 0 && link_->open()) {
        link_->send(noteMessage("end " + std::to_string(ran_)));
    }
    link_->close();
    plat::setFastForward(false);
    switch (stopped_) {
        case Stop::desync:
            return 5;
        case Stop::lost:
            return 4;
        case Stop::none:
            break;
    }
    return exitCode;
}

std::unique_ptr<OnlineGame>& current() {
    static std::unique_ptr<OnlineGame> game;
    return game;
}

}  // namespace

bool startOnlineGame(const OnlineSetup& setup, std::string& problem) {
    auto game = std::make_unique<OnlineGame>();
    if (!game->start(setup, problem)) {
        return false;
    }
    OnlineGame* raw = game.get();
    current() = std::move(game);
    setFrameTap([raw](int frame, const std::string& lines) { raw->frameEnded(frame, lines); });
    plat::setFrameGate([raw] { return raw->gate(); });
    return true;
}

bool enterMatchFolder(std::string& problem) {
    namespace fs = std::filesystem;
    if (!current()) {
        problem = "no match";
        return false;
    }
    std::error_code error;
    const fs::path home = fs::current_path(error);
    const fs::path folder = home / "online" / current()->room();
    fs::create_directories(folder / "sauv", error);
    if (error) {
        problem = "cannot make " + folder.string() + ": " + error.message();
        return false;
    }
    for (const char* shared : {"bitmaps", "waves", "fonts"}) {
        const fs::path link = folder / shared;
        if (fs::exists(home / shared, error) && !fs::exists(fs::symlink_status(link, error))) {
            if (!shareFolder(home / shared, link, error)) {
                problem = "cannot link " + link.string() + ": " + error.message();
                return false;
            }
        }
    }
    fs::current_path(folder, error);
    if (error) {
        problem = "cannot enter " + folder.string() + ": " + error.message();
        return false;
    }
    return true;
}

int onlineSeat() {
    return current() ? current()->seat() : -1;
}

std::string onlineRunDescription() {
    return current() ? current()->description() : std::string();
}

int stopOnlineGame(int exitCode) {
    if (!current()) {
        return exitCode;
    }
    plat::setFrameGate(nullptr);
    setFrameTap(nullptr);
    stopLockstep();
    plat::setEscapeOverride(-1);
    const int status = current()->finish(exitCode);
    current().reset();
    return status;
}

}  // namespace net
