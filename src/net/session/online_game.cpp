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
// disk has no hard links either (a FAT memory stick).
bool shareFolder(const std::filesystem::path& from, const std::filesystem::path& to,
                 std::error_code& error) {
    namespace fs = std::filesystem;
    fs::create_directory_symlink(from, to, error);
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
}

constexpr double kAnswerSeconds = 30;
// How a refusal of the seat starts, in takeSeat's problem.
constexpr const char* kRefusedWords = "the relay refused: ";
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
    std::string description() const {
        return "online match in room " + room_ + ", seat " + seatName(seat_);
    }

  private:
    bool catchingUp() const { return logLeft_ > 0 || ran_ < logEnd_; }
    bool runOthers(int n, const Arrived& frame);
    bool waitSome();
    void takeMessages();
    void heard(Seat from, const std::string& text);
    void stop(Stop why, int frame, const std::string& reason);
    void sayNeed(bool again);
    void showTitle();
    bool takeSeat(const OnlineSetup& setup, Welcome& welcome, std::string& problem);
    bool reconnect();
    void resendUnlogged();

    // Frames this side wrote, kept for a reconnection: far more than a connection can lose.
    static constexpr std::size_t kWrittenKept = 3600;

    std::unique_ptr<RelayLink> link_ = std::make_unique<RelayLink>();
    OnlineSetup setup_;
    std::string token_;
    std::map<int, Message> written_;
    // The connection dropped and is being made again: since when, and the last try.
    bool reconnecting_ = false;
    int reconnections_ = 0;
    Clock::time_point lostAt_ = Clock::now();
    Clock::time_point lastTry_ = Clock::now();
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

bool OnlineGame::takeSeat(const OnlineSetup& setup, Welcome& welcome, std::string& problem) {
    Hello hello;
    hello.gameVersion = GORVENDAL_VERSION;
    hello.assetsDigest = assetsDigest();
    hello.room = setup.mode == OnlineSetup::Mode::host ? std::string() : upperCase(setup.room);
    if (reconnecting_) {
        // The room this side is in, and its seat back by its token (the host's too).
        hello.room = room_;
        hello.token = token_;
    }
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
    if (!reconnecting_ && setup.mode == OnlineSetup::Mode::join && !setup.tokenFolder.empty()) {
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
                problem = kRefusedWords + std::string(refusalName(message.refused.reason));
                if (!message.refused.detail.empty()) {
                    problem += " (" + message.refused.detail + ")";
                }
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
    // While the connection is down, the game waits: nothing this side writes could reach the
    // other, so the match pauses for both.
    if (!link_->open()) {
        return waitSome();
    }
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
        link_->send(message);
        // Kept until the relay has surely logged it: a connection that drops may lose the last
        // frames sent, and they go again after the reconnection.
        written_[frame] = message;
        while (written_.size() > kWrittenKept) {
            written_.erase(written_.begin());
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

// The connection dropped with no refusal (a network fault, the relay restarted): a new one is
// tried every second for as long as the relay may stay silent, taking the seat back with its
// token (a spectator watches again). The relay then sends the room's log from its start: the
// frames already run are dropped, the rest run as a catch-up, and the frames this side wrote that
// the relay never had go again once the log is in. False when it is time to give up.
bool OnlineGame::reconnect() {
    if (!reconnecting_) {
        reconnecting_ = true;
        lostAt_ = Clock::now();
        lastTry_ = lostAt_ - std::chrono::seconds(1);
        std::fprintf(stderr, "gorvendal: connection lost after frame %d (%s): connecting again\n",
                     ran_, link_->problem().c_str());
        showTitle();
    }
    if (secondsSince(lostAt_) > kAnswerSeconds) {
        reconnecting_ = false;
        return false;
    }
    if (secondsSince(lastTry_) < 1) {
        return true;
    }
    lastTry_ = Clock::now();
    auto fresh = std::make_unique<RelayLink>();
    if (!fresh->connect(setup_.relay)) {
        return true;
    }
    std::swap(link_, fresh);
    Welcome welcome;
    std::string problem;
    if (!takeSeat(setup_, welcome, problem)) {
        if (problem.rfind(kRefusedWords, 0) == 0) {  // the seat is no longer this player's
            reconnecting_ = false;
            stop(Stop::lost, ran_, problem);
        }
        return true;
    }
    reconnecting_ = false;
    reconnections_ += 1;
    logLeft_ = welcome.frames;
    logEnd_ = 0;
    std::fprintf(stderr, "gorvendal: connected again: %u frames in the room's log\n",
                 welcome.frames);
    if (logLeft_ == 0) {
        resendUnlogged();
    }
    showTitle();
    return true;
}

// After a reconnection, once the room's log is in: the frames this side ran and wrote past the
// log's end, sent again in order.
void OnlineGame::resendUnlogged() {
    for (int n = logEnd_ + 1; n <= ran_; ++n) {
        const auto kept = written_.find(n);
        if (kept == written_.end()) {
            stop(
                Stop::lost, ran_,
                "frame " + std::to_string(n) + ", past the room's log, is not this side's to send");
            return;
        }
        link_->send(kept->second);
    }
    if (ran_ > logEnd_) {
        std::fprintf(stderr, "gorvendal: sent again: frames %d to %d\n", logEnd_ + 1, ran_);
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
        switch (message.type) {
            case Type::relayedFrame: {
                const int n = static_cast<int>(message.frame.number);
                if (logLeft_ > 0) {
                    --logLeft_;
                    logEnd_ = std::max(logEnd_, n);
                    if (logLeft_ == 0 && reconnections_ > 0) {
                        resendUnlogged();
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
