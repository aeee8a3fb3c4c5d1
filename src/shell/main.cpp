// The entry point of the real game: the command line, the SDL back end, the recorder, then the
// game's own start-up and loop. With --computer, the computer opponent is the mouse's second
// hand. Each run is recorded into replays/ of the working folder.
#include <cstdio>
#include <string>

#include "computer/session.h"
#include "platform/platform.h"
#include "record/recorder.h"
#include "shell/app.h"
#include "shell/command_line.h"

int main(int argc, char** argv) {
    CommandLine line;
    std::string error;
    if (!parseCommandLine(argc, argv, line, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    if (line.help) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    plat::selectSdlBackend();
    if (line.computerSide >= 0) {
        computer::HandPace pace = computer::kNormalPace;
        computer::paceByName(line.computerPace, pace);
        computer::playSide(line.computerSide, line.computerLevel, pace);
    }
    RecordingSetup recording;
    recording.run = describeRun(argc, argv, line);
    startRecording(recording);
    const int code = gameMain();
    stopRecording(code);
    return code;
}
