#include "replay/runner.h"

#include <memory>
#include <string>

#include "kit/commands.h"
#include "kit/fresh_run.h"
#include "kit/sounds.h"
#include "platform/headless/headless.h"
#include "record/recording_files.h"
#include "shell/app.h"

namespace replay {

int runScript(const std::vector<kit::Command>& commands, std::FILE* out, std::FILE* err,
              bool onScreen) {
    namespace hl = plat::headless;
    kit::startFreshRun(onScreen);
    // The back end may copy the driver: every copy shares the one script position.
    auto driver = std::make_shared<kit::ScriptDriver>(commands);
    hl::setDriver([driver] { return (*driver)(); });
    hl::setSoundListener([out](const hl::SoundEvent& event) {
        const int id = kit::soundIdOf(event.bufferHandle);
        if (id >= 0) {
            std::fprintf(out, "sound %d %s\n", event.frame, kit::soundName(id));
        }
    });
    hl::setDebugListener(
        [err](const std::string& line) { std::fprintf(err, "debug: %s\n", line.c_str()); });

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
    hl::setSoundListener(nullptr);
    hl::setDebugListener(nullptr);
    std::fflush(out);
    std::fflush(err);
    return status;
}

}  // namespace replay

int replayMain(int argc, char** argv) {
    const bool watch = argc == 3 && std::string(argv[1]) == "--watch";
    if (argc != 2 && !watch) {
        std::fprintf(stderr, "error 0: usage: gorvendal-replay [--watch] SCRIPT\n");
        return 2;
    }
    const char* path = argv[argc - 1];
    std::string text;
    if (!readWholeFile(path, text)) {
        std::fprintf(stderr, "error 0: cannot read the script %s\n", path);
        return 2;
    }
    std::vector<kit::Command> commands;
    kit::ScriptError error;
    if (!kit::parseScript(text, commands, error)) {
        std::fprintf(stderr, "error %d: %s\n", error.line, error.message.c_str());
        return 2;
    }
    return replay::runScript(commands, stdout, stderr, watch);
}
