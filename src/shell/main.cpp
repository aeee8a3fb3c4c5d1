// The entry point of the real game: the command line, the SDL back end, the recorder, then the
// game's own start-up and loop. With --computer, the computer opponent is the mouse's second
// hand. Each run is recorded into replays/ of the working folder.
#include <cstdio>
#include <string>

#include "board/board.h"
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
    recording.run = "the game in its window:";
    // The program's own name without its folder (which may name the player), then its arguments.
    const std::string program = argc > 0 ? argv[0] : "gorvendal";
    // Appended piece by piece: GCC 12 at -O3 takes " " + a new string for an overlapping copy
    // and warns (-Wrestrict).
    recording.run += ' ';
    recording.run += program.substr(program.find_last_of("/\\") + 1);
    for (int i = 1; i < argc; ++i) {
        recording.run += ' ';
        recording.run += argv[i];
    }
    if (line.computerSide >= 0) {
        // Its clicks are in the recording as ordinary records: it replays without it.
        recording.run += std::string(", the computer playing ") +
                         (line.computerSide == PLAYER_BLACK ? "black" : "white") + " at level " +
                         std::to_string(line.computerLevel) + ", " + line.computerPace + " pace";
    }
    startRecording(recording);
    const int code = gameMain();
    stopRecording(code);
    return code;
}
