#include "shell/command_line.h"

#include "board/board.h"

const char* const kUsage =
    "Usage: gorvendal [--computer black|white [--level 1|2|3] [--pace slow|normal|fast]]\n"
    "  Without options: the game for two players on one screen.\n"
    "  --computer SIDE  the computer plays SIDE (black or white; black when only --level is\n"
    "                   given) and moves the mouse for it\n"
    "  --level N        how well it plays: 1 (a beginner beats it), 2 (the default), 3\n"
    "  --pace P         how fast its hand moves: slow, normal (the default, about a second\n"
    "                   and a half a move) or fast\n"
    "  --help           this text\n";

bool parseCommandLine(int argc, const char* const* argv, CommandLine& line, std::string& error) {
    line = CommandLine{};
    bool computerAsked = false;  // --level or --pace without --computer
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        const bool hasValue = i + 1 < argc;
        if (option == "--help") {
            line.help = true;
        } else if (option == "--computer" || option == "--level" || option == "--pace") {
            if (!hasValue) {
                error = "gorvendal: " + option + " needs a value (see --help)";
                return false;
            }
            const std::string value = argv[++i];
            if (option == "--computer" && (value == "black" || value == "white")) {
                line.computerSide = value == "black" ? PLAYER_BLACK : PLAYER_WHITE;
            } else if (option == "--level" && value.size() == 1 && value[0] >= '1' &&
                       value[0] <= '3') {
                line.computerLevel = value[0] - '0';
                computerAsked = true;
            } else if (option == "--pace" &&
                       (value == "slow" || value == "normal" || value == "fast")) {
                line.computerPace = value;
                computerAsked = true;
            } else {
                error = "gorvendal: " + option + " does not take '" + value + "' (see --help)";
                return false;
            }
        } else {
            error = "gorvendal: unknown option '" + option + "' (see --help)";
            return false;
        }
    }
    if (computerAsked && line.computerSide < 0) {
        line.computerSide = PLAYER_BLACK;
    }
    return true;
}

std::string describeRun(int argc, const char* const* argv, const CommandLine& line) {
    std::string run = "the game in its window:";
    const std::string program = argc > 0 ? argv[0] : "gorvendal";
    // Appended piece by piece: GCC 12 at -O3 takes " " + a new string for an overlapping copy
    // and warns (-Wrestrict).
    run += ' ';
    run += program.substr(program.find_last_of("/\\") + 1);
    for (int i = 1; i < argc; ++i) {
        run += ' ';
        run += argv[i];
    }
    if (line.computerSide >= 0) {
        // Its clicks are in the recording as ordinary records: it replays without it.
        run += std::string(", the computer playing ") +
               (line.computerSide == PLAYER_BLACK ? "black" : "white") + " at level " +
               std::to_string(line.computerLevel) + ", " + line.computerPace + " pace";
    }
    return run;
}
