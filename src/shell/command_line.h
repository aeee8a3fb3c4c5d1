// The program's command line: without options, the game for two players; with --computer, one
// side played by the computer.
#pragma once

#include <string>

struct CommandLine {
    bool help = false;
    int computerSide = -1;  // PLAYER_WHITE or PLAYER_BLACK; -1: no computer
    int computerLevel = 2;
    std::string computerPace = "normal";  // its hand's: slow, normal or fast
    // Online play: --host, --join ADDRESS/CODE or --watch-room ADDRESS/CODE.
    enum class Online { none, host, join, watch };
    Online online = Online::none;
    int hostSide = 0;   // --side: PLAYER_WHITE or PLAYER_BLACK
    std::string relay;  // --relay, or the ADDRESS of --join and --watch-room
    std::string room;   // the CODE of --join and --watch-room
};

// The usage text of --help.
extern const char* const kUsage;

// False with one line in `error` for an unknown option or value.
bool parseCommandLine(int argc, const char* const* argv, CommandLine& line, std::string& error);

// What the run is, for the header of its recording: the program's name without its folder
// (which may name the player), its arguments, and with --computer the side and level it plays.
std::string describeRun(int argc, const char* const* argv, const CommandLine& line);
