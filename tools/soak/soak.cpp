/*
 * Plays the game headless in this process. The platform calls a Driver whenever the game wants
 * input, and the Driver turns the generator's script text into commands and plays them. Frames are
 * fed one at a time, so checkFrame runs after every finished frame. A failed check (Broken) or the
 * frame limit (Done) is thrown from inside the game's own loop and caught in playOneRun or run.
 * Each run starts fresh in the same working folder, and afterwards everything is released and
 * checked for leftovers.
 */
#include "soak/soak.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

#include "board/board.h"
#include "kit/commands.h"
#include "kit/fresh_run.h"
#include "kit/script.h"
#include "kit/sounds.h"
#include "kit/work_folder.h"
#include "platform/headless/headless.h"
#include "screens/main_menu.h"
#include "shell/app.h"
#include "common/timers.h"
#include "soak/generator.h"

namespace soak {
namespace {

namespace fs = std::filesystem;
namespace hl = plat::headless;

// A broken promise: the soak stops there.
struct Broken {
    // The message; checkFrame's messages start with the frame prefix.
    std::string what;
};
// Enough frames have run.
struct Done {};

// For example, at(12) gives "frame 12: ".
std::string at(long long frame) {
    return "frame " + std::to_string(frame) + ": ";
}

// Reads the global gameState, board and timerBank, and throws on the first check that fails, so
// only that check is reported.
void checkFrame(long long frame) {
    const GameState& g = gameState;
    if (!hl::debugLines().empty()) {
        throw Broken{at(frame) + "debugger output: " + hl::debugLines().front()};
    }
    // Both bounds are inclusive: x = 779 passes, x = 780 fails.
    if (g.cursorX < 1 || g.cursorX > 779 || g.cursorY < 1 || g.cursorY > 579) {
        throw Broken{at(frame) + "the cursor is at (" + std::to_string(g.cursorX) + ", " +
                     std::to_string(g.cursorY) + ")"};
    }
    if ((g.leftButton != 0 && g.leftButton != 1) || (g.rightButton != 0 && g.rightButton != 1)) {
        throw Broken{at(frame) + "a button is neither up nor down"};
    }
    if (g.currentPlayer > 1) {
        throw Broken{at(frame) + "player to move " + std::to_string(g.currentPlayer)};
    }
    if (g.selectionActive && (g.selectedX < 0 || g.selectedX >= BOARD_COLUMNS || g.selectedY < 0 ||
                              g.selectedY >= BOARD_ROWS)) {
        throw Broken{at(frame) + "the selection is off the board"};
    }
    if (g.fileNameLength < 0 || g.fileNameLength > 5) {
        throw Broken{at(frame) + "a file name of " + std::to_string(g.fileNameLength) + " letters"};
    }
    for (int i = 0; i < TIMER_COUNT; ++i) {
        if (timerBank.counters[i] < 0) {
            throw Broken{at(frame) + "timer " + std::to_string(i) + " stands at " +
                         std::to_string(timerBank.counters[i])};
        }
    }
    if (g.gameOver && g.playPhase) {
        throw Broken{at(frame) + "a finished game is still in play"};
    }
    // Left out are the first placement and the demonstration, where the counts are not kept in
    // step with the board.
    const bool counted = !g.demoMode && (g.playPhase || g.reinforcementPhase || g.gameOver);
    if (counted) {
        int held[2] = {0, 0};
        for (const Cell& cell : board.cells) {
            // A cell whose occupied field is not -1 holds a piece, and its owner must be one of
            // the two sides before it is tallied.
            if (cell.occupied != -1) {
                if (cell.owner != PLAYER_WHITE && cell.owner != PLAYER_BLACK) {
                    throw Broken{at(frame) + "a piece of owner " + std::to_string(cell.owner)};
                }
                ++held[cell.owner];
            }
        }
        for (int side = 0; side < 2; ++side) {
            if (g.onBoard[side] != held[side]) {
                throw Broken{at(frame) + "side " + std::to_string(side) + " counts " +
                             std::to_string(g.onBoard[side]) + " pieces and holds " +
                             std::to_string(held[side])};
            }
        }
    }
}

// Feeds the generator's scripts to the game one frame at a time, checking after each.
class Driver {
  public:
    // Keeps references, so the generator and the report must outlive the driver.
    Driver(ScriptGenerator& generator, Report& report, long long limit)
        : generator_(generator), report_(report), limit_(limit) {}

    // A new run of the program: its script starts afresh.
    void newRun() {
        // Resets only per-run state; the report and the generator go on. previous_ restarts at the
        // initial state so that transitions are measured within this run.
        commands_.clear();
        next_ = 0;
        framesPending_ = 0;
        lastFrame_ = 0;
        escapeDown_ = false;
        closeSent_ = false;
        script_.clear();
        previous_ = initialGameState();
    }

    // Installed by playOneRun as the headless driver and called each time the game wants input.
    // Loops until kit::playCommand accepts a command, then returns true.
    bool operator()() {
        // A frame number that has advanced since the last call means a frame finished, so it is
        // counted and checked before any new input is given.
        if (hl::frameNumber() > lastFrame_) {
            lastFrame_ = hl::frameNumber();
            frameDone();
        }
        for (;;) {
            // For example, "frame 3" sets framesPending_ to 3 and is played as three one-frame
            // commands over three calls, so each frame is checked.
            if (framesPending_ > 0) {
                --framesPending_;
                kit::Command one;
                one.kind = kit::CommandKind::Frame;
                one.a = 1;
                if (kit::playCommand(one)) {
                    return true;
                }
                framesPending_ = 0;  // inactive: `frame N` does nothing
                continue;
            }
            if (next_ >= commands_.size()) {
                // Appended to script_ before parsing, so a failing run's file also holds a line
                // that did not parse.
                const std::string text = generator_.nextAction(gameState, board);
                script_ += text;
                kit::ScriptError error;
                if (!kit::parseScript(text, commands_, error)) {
                    throw Broken{"the generator wrote a bad script line: " + error.message};
                }
                next_ = 0;
                continue;
            }
            const kit::Command& c = commands_[next_++];
            using kit::CommandKind;
            // Remembered so that checkProcessExit can tell an exit by Escape on the result
            // picture.
            if (c.kind == CommandKind::EscapeDown || c.kind == CommandKind::EscapeUp) {
                escapeDown_ = c.kind == CommandKind::EscapeDown;
            }
            switch (c.kind) {
                case CommandKind::Frame:
                    // A frame at a time, so that every frame is checked.
                    framesPending_ = c.a;
                    continue;
                case CommandKind::Dump:
                case CommandKind::Shot:
                    throw Broken{"the generator wrote a command the soak does not play"};
                case CommandKind::Close:
                    // Tells playOneRun that a normal return from gameMain was asked for.
                    closeSent_ = true;
                    break;
                default:
                    break;
            }
            if (kit::playCommand(c)) {
                return true;
            }
        }
    }

    // The frame that ended the program counts, though it did not finish.
    void countExitFrame() {
        // Counts without checking and without the limit, so Done is never thrown here.
        if (hl::frameNumber() > lastFrame_) {
            lastFrame_ = hl::frameNumber();
            ++report_.frames;
        }
    }

    bool escapeDown() const { return escapeDown_; }
    bool closeSent() const { return closeSent_; }
    const std::string& script() const { return script_; }

  private:
    // The frame count serves as the frame number in messages. Done is thrown after the checks, so
    // the limit frame is checked too.
    void frameDone() {
        ++report_.frames;
        checkFrame(report_.frames);
        const GameState& g = gameState;
        // Each counter counts a change against the previous frame. For example, gameOver going
        // from false to true counts one finished game; a save counts when the save screen closes.
        report_.gamesFinished += g.gameOver && !previous_.gameOver ? 1 : 0;
        report_.reinforcements += g.reinforcementPhase && !previous_.reinforcementPhase ? 1 : 0;
        report_.saves += !g.saveScreenActive && previous_.saveScreenActive ? 1 : 0;
        report_.loads += !g.loadScreenActive && previous_.loadScreenActive ? 1 : 0;
        // Counts one lesson each time demoState increases.
        report_.lessons += g.demoState > previous_.demoState ? 1 : 0;
        previous_ = g;
        if (report_.frames >= limit_) {
            throw Done{};
        }
    }

    ScriptGenerator& generator_;
    Report& report_;
    long long limit_;
    std::vector<kit::Command> commands_;
    std::size_t next_ = 0;
    int framesPending_ = 0;
    int lastFrame_ = 0;
    bool escapeDown_ = false;
    bool closeSent_ = false;
    std::string script_;
    GameState previous_ = initialGameState();
};

// Why the program ended by exitProcess: only the quit button or Escape on the result picture.
void checkProcessExit(const Driver& driver, int code, Report& report) {
    // A nonzero exit code fails first; then Escape held with the game over; then a left click on
    // the visible menu's quit button. Anything else is an unexpected end.
    const GameState& g = gameState;
    if (code != 0) {
        throw Broken{"the program ended with code " + std::to_string(code)};
    }
    if (driver.escapeDown() && g.gameOver) {
        ++report.escapeOnResult;
        return;
    }
    const plat::Rect quit = menuButtonBox(MENU_QUIT);
    // The box is half-open: a cursor on quit.right or quit.bottom is outside it.
    const bool onQuit = g.cursorX >= quit.left && g.cursorX < quit.right && g.cursorY >= quit.top &&
                        g.cursorY < quit.bottom;
    if (g.menuVisible && g.leftButton && onQuit) {
        ++report.quitButton;
        return;
    }
    throw Broken{"the program ended by itself at (" + std::to_string(g.cursorX) + ", " +
                 std::to_string(g.cursorY) + ")"};
}

void checkNothingLeft(const char* when) {
    // `when` leads the message and says which stage found the leftovers.
    if (plat::liveObjectCount() != 0 || plat::liveBlockCount() != 0) {
        throw Broken{std::string(when) + ": " + std::to_string(plat::liveObjectCount()) +
                     " objects and " + std::to_string(plat::liveBlockCount()) +
                     " memory blocks are left"};
    }
}

// One run of the program, from start-up to its end. False when enough frames have run.
bool playOneRun(Driver& driver, Report& report) {
    // The driver and the sound listener must be installed before gameMain, which calls them from
    // its loop.
    kit::startFreshRun();
    driver.newRun();
    hl::setDriver([&driver] { return driver(); });
    hl::setSoundListener([&report](const hl::SoundEvent& event) {
        // Sounds whose buffer has no id (negative) are not counted.
        const int id = kit::soundIdOf(event.bufferHandle);
        if (id >= 0) {
            ++report.sounds[id];
        }
    });
    ++report.runs;
    bool more = true;
    try {
        // Broken thrown by the driver passes through gameMain and this function to run; Done and
        // ProcessExit are caught below.
        const int code = gameMain();
        driver.countExitFrame();
        // A frame number still at 0 with no close command means the game never reached its first
        // frame.
        if (!driver.closeSent() && hl::frameNumber() == 0) {
            throw Broken{"start-up failed"};
        }
        // A normal return is accepted only after the close command, with code 0 and no debugger
        // output.
        if (!driver.closeSent() || code != 0 || !hl::debugLines().empty()) {
            throw Broken{
                "the program ended with code " + std::to_string(code) +
                (hl::debugLines().empty() ? std::string() : ": " + hl::debugLines().front())};
        }
        ++report.closeCommand;
        checkNothingLeft("after the close command");
    } catch (const hl::ProcessExit& exit) {
        driver.countExitFrame();
        checkProcessExit(driver, exit.code, report);
    } catch (const Done&) {
        more = false;
    }
    // What the system would reclaim from an ended process; nothing may be out of the slots.
    releaseAll();
    hl::setSoundListener(nullptr);
    hl::setDriver(nullptr);
    checkNothingLeft("after releasing everything");
    return more;
}

}  // namespace

bool run(const Options& options, Report& report) {
    // Clears any earlier report, so the counters and the failure are for this call only.
    report = Report{};
    // Resolved against the current directory now, before the working folder is set up.
    const fs::path failureScript = fs::absolute(options.failureScript);
    kit::WorkFolder folder(options.gameDir, "gorvendal-soak");
    if (!folder.ready()) {
        report.failure = "cannot make a working folder with the game's files";
        return false;
    }

    ScriptGenerator generator(options.seed);
    Driver driver(generator, report, options.frames);
    try {
        // Each pass is one program run; only Done makes playOneRun return false.
        while (playOneRun(driver, report)) {
        }
    } catch (const Broken& broken) {
        // For example, a check failing in the third run ends in "(run 3)".
        report.failure = broken.what + " (run " + std::to_string(report.runs) + ")";
        // Writes the failing run's script only, since newRun clears it. If the file cannot be
        // opened, nothing is written, but the failure is still reported.
        std::FILE* file = std::fopen(failureScript.c_str(), "w");
        if (file != nullptr) {
            std::fputs(driver.script().c_str(), file);
            std::fclose(file);
        }
        releaseAll();
        hl::setSoundListener(nullptr);
    }
    // Success means no check failed before the frame limit.
    return report.failure.empty();
}

}  // namespace soak
