/*
 * Runs the game headless under a script and reports on the given streams the sounds it plays, how
 * it ends and whether its recording's checks held. replayMain is the entry. Any --relay argument
 * hands the whole command line to the online match path. Otherwise it reads its options and one
 * script, parses the script whole before the game starts, and optionally records the run to a file
 * around runScript. runScript installs the script driver and listeners into the headless back end,
 * calls gameMain and turns each way the game can stop into an exit status.
 */
#include "replay/runner.h"

#include <memory>
#include <string>

#include "kit/commands.h"
#ifdef GORVENDAL_ONLINE
#include "online/match.h"
#endif
#include "kit/fresh_run.h"
#include "kit/sounds.h"
#include "platform/headless/headless.h"
#include "record/recorder.h"
#include "record/recording_files.h"
#include "shell/app.h"

namespace replay {

int runScript(const std::vector<kit::Command>& commands, std::FILE* out, std::FILE* err,
              bool onScreen) {
    namespace hl = plat::headless;
    kit::startFreshRun(onScreen);
    // The back end may copy the driver: every copy shares the one script position.
    auto driver = std::make_shared<kit::ScriptDriver>(commands);
    // The shared_ptr keeps the driver alive for every copy the back end makes, and lets checkLeft
    // be asked of it after the game stops.
    hl::setDriver([driver] { return (*driver)(); });
    hl::setSoundListener([out](const hl::SoundEvent& event) {
        // Only buffers that soundIdOf knows give a line; a negative id is skipped.
        const int id = kit::soundIdOf(event.bufferHandle);
        if (id >= 0) {
            // Each line is "sound", the frame number, then the sound's name.
            std::fprintf(out, "sound %d %s\n", event.frame, kit::soundName(id));
        }
    });
    hl::setDebugListener(
        [err](const std::string& line) { std::fprintf(err, "debug: %s\n", line.c_str()); });

    // Status stays 0 for a return, a ProcessExit and a script that runs out; 1 for a failed write;
    // 3 for a divergence.
    int status = 0;
    bool ended = false;
    try {
        const int code = gameMain();
        std::fprintf(out, "exit %d %d\n", hl::frameNumber(), code);
        ended = true;
    } catch (const hl::ProcessExit& exit) {
        std::fprintf(out, "exit %d %d\n", hl::frameNumber(), exit.code);
        ended = true;
    } catch (const hl::RunEnded&) {
        // The script is over without an exit: nothing more to write.
    } catch (const kit::OutputFailed& failure) {
        std::fprintf(err, "error %d: cannot write %s\n", failure.line, failure.path.c_str());
        status = 1;
    } catch (const kit::Diverged&) {
        std::fprintf(out, "diverged %d\n", hl::frameNumber());
        status = 3;
    }
    // A game that ended before a check of its recording took another road as well (a sound
    // that did not load ends the start-up): that is told, never passed over.
    if (ended && driver->checkLeft()) {
        std::fprintf(out, "diverged %d\n", hl::frameNumber());
        status = 3;
    }
    // Cleared so that later sound and debug events no longer write to the streams this run was
    // given.
    hl::setSoundListener(nullptr);
    hl::setDebugListener(nullptr);
    // Flushed so the run's lines are out before the caller writes more or exits.
    std::fflush(out);
    std::fflush(err);
    return status;
}

}  // namespace replay

namespace {

// Parses the whole script before anything runs; a failure prints an error line to stderr with its
// script line, 0 when the file itself cannot be read.
bool readScript(const char* path, std::vector<kit::Command>& commands) {
    std::string text;
    if (!readWholeFile(path, text)) {
        std::fprintf(stderr, "error 0: cannot read the script %s\n", path);
        return false;
    }
    kit::ScriptError error;
    if (!kit::parseScript(text, commands, error)) {
        std::fprintf(stderr, "error %d: %s\n", error.line, error.message.c_str());
        return false;
    }
    return true;
}

// gorvendal-replay --relay ADDRESS --room CODE --seat SIDE [--create] [--token FILE]
// [--record FILE] SCRIPT: one side of an online match.
int matchMain(int argc, char** argv) {
#ifdef GORVENDAL_ONLINE
    online::MatchOptions options;
    std::string problem;
    // Status 2 marks a usage or script problem found before any game runs.
    if (!online::parseMatchOptions(argc, argv, options, problem)) {
        std::fprintf(stderr, "error 0: %s\n", problem.c_str());
        return 2;
    }
    std::vector<kit::Command> commands;
    if (!readScript(options.script.c_str(), commands)) {
        return 2;
    }
    kit::ScriptError error;
    // The script is checked against the chosen seat and against whether this side creates the
    // room, before any connection.
    if (!online::checkMatchScript(commands, options.seat, options.create, error)) {
        std::fprintf(stderr, "error %d: %s\n", error.line, error.message.c_str());
        return 2;
    }
    return online::runMatch(options, commands, stdout, stderr);
#else
    (void)argc;
    (void)argv;
    std::fprintf(stderr, "error 0: this build of gorvendal-replay has no online play\n");
    return 2;
#endif
}

}  // namespace

int replayMain(int argc, char** argv) {
    // Scanned first because --relay changes the whole command line: parseMatchOptions reads it
    // then, not the loop below.
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--relay") {
            return matchMain(argc, argv);
        }
    }
    bool watch = false;
    const char* recordPath = nullptr;
    const char* path = nullptr;
    // Takes --watch, --record FILE and exactly one script path in any order. A second path, an
    // unknown option, or --record as the last word clears path and stops, so usage is printed:
    // "--record out.txt a.txt b.txt" fails on b.txt.
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        if (word == "--watch") {
            watch = true;
        } else if (word == "--record" && i + 1 < argc) {
            recordPath = argv[++i];
        } else if (path == nullptr && word.rfind("--", 0) != 0) {
            path = argv[i];
        } else {
            path = nullptr;
            break;
        }
    }
    if (path == nullptr) {
        std::fprintf(stderr, "error 0: usage: gorvendal-replay [--watch] [--record FILE] SCRIPT\n");
        return 2;
    }
    std::vector<kit::Command> commands;
    if (!readScript(path, commands)) {
        return 2;
    }
    if (recordPath == nullptr) {
        return replay::runScript(commands, stdout, stderr, watch);
    }
    // The run recorded as the game records itself: the same lines as its script's input.
    std::FILE* record = std::fopen(recordPath, "w");
    // Opened before the run, so an unwritable path returns 2 without starting the game.
    if (record == nullptr) {
        std::fprintf(stderr, "error 0: cannot write the recording %s\n", recordPath);
        return 2;
    }
    // Started with a header naming the script; it is stopped and the file closed after runScript
    // returns, whatever its status.
    startRecordingTo(record, std::string("gorvendal-replay ") + path);
    const int status = replay::runScript(commands, stdout, stderr, watch);
    stopRecording(0);
    std::fclose(record);
    return status;
}
