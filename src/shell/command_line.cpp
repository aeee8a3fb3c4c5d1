/*
 * Turns the program's arguments into a CommandLine and describes a run for its recording's header.
 * parseCommandLine starts from the defaults and reads options left to right, taking the next
 * argument as the value of options that need one. It stops at the first bad option or value with a
 * one-line error, then gives the computer a side and checks that the options fit together.
 * splitRoomAddress serves --join and --watch-room, writing the address and code into the line.
 * describeRun reads the same arguments and the parsed line afterwards.
 */
#include "shell/command_line.h"

#include "board/board.h"

namespace {

// ADDRESS/CODE, split at the last '/': both parts there, CODE 1 to 16 letters and digits.
bool splitRoomAddress(const std::string& text, std::string& relay, std::string& room) {
    const std::size_t slash = text.find_last_of('/');
    if (slash == std::string::npos || slash == 0 || slash + 1 >= text.size() ||
        text[slash - 1] == '/' || text.size() - slash - 1 > 16) {
        return false;
    }
    // Only ASCII letters and digits pass; any other character, '-' or '_' included, rejects the
    // whole value.
    for (std::size_t i = slash + 1; i < text.size(); ++i) {
        const char c = text[i];
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) {
            return false;
        }
    }
    // Both outputs are written only on success, so a rejected value leaves the line's earlier
    // relay and room untouched.
    relay = text.substr(0, slash);
    room = text.substr(slash + 1);
    return true;
}

}  // namespace

const char* const kUsage =
    "Usage: gorvendal [--computer black|white [--level 1|2|3] [--pace slow|normal|fast]]\n"
    "       gorvendal --host [--side white|black] [--relay ADDRESS]\n"
    "       gorvendal --join ADDRESS/CODE | --watch-room ADDRESS/CODE\n"
    "  Without options: the game for two players on one screen.\n"
    "  --computer SIDE  the computer plays SIDE (black or white; black when only --level is\n"
    "                   given) and moves the mouse for it\n"
    "  --level N        how well it plays: 1 (a beginner beats it), 2 (the default), 3\n"
    "  --pace P         how fast its hand moves: slow, normal (the default, about a second\n"
    "                   and a half a move) or fast\n"
    "  --host           play online: make a room and print its code and the command for your\n"
    "                   friend; the game runs the relay itself on port 8642 (for a LAN or a\n"
    "                   forwarded port), or uses the one at --relay ADDRESS (HOST:PORT,\n"
    "                   ws://HOST[:PORT] or wss://HOST[:PORT])\n"
    "  --side SIDE      the host's side: white (the default) or black\n"
    "  --join A/CODE    take the other seat of room CODE on the relay at A; the same command\n"
    "                   again takes the seat back after a cut or a restart\n"
    "  --watch-room A/CODE  watch room CODE, from its start, with no input\n"
#ifndef GORVENDAL_ONLINE
    "                   (online play is not part of this build: the desktop game for Linux\n"
    "                   has it)\n"
#endif
#if defined(GORVENDAL_ONLINE) && !defined(GORVENDAL_BUILT_IN_RELAY)
    "                   (this build cannot run the relay itself: --host needs --relay)\n"
#endif
    "  --help           this text\n"
    "  A wss:// relay's certificate must be one the system trusts, or be in the file\n"
    "  that the environment variable GORVENDAL_RELAY_CA names (a relay's own,\n"
    "  self-signed certificate, for one).\n";

bool parseCommandLine(int argc, const char* const* argv, CommandLine& line, std::string& error) {
    // Reset first, so nothing from an earlier parse into the same CommandLine survives.
    line = CommandLine{};
    bool computerAsked = false;  // --level or --pace without --computer
    bool sideAsked = false;
    bool relayAsked = false;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        // Checked before argv[++i]: the increment consumes the value so the loop does not read it
        // again as an option.
        const bool hasValue = i + 1 < argc;
        if (option == "--help") {
            line.help = true;
        } else if (option == "--computer" || option == "--level" || option == "--pace") {
            if (!hasValue) {
                error = "gorvendal: " + option + " needs a value (see --help)";
                return false;
            }
            const std::string value = argv[++i];
            // Each option accepts only its own values; anything else, or a value of the wrong form
            // such as "--level 4" or "--level 12", falls to the error below.
            if (option == "--computer" && (value == "black" || value == "white")) {
                line.computerSide = value == "black" ? PLAYER_BLACK : PLAYER_WHITE;
            } else if (option == "--level" && value.size() == 1 && value[0] >= '1' &&
                       value[0] <= '3') {
                // One digit from '1' to '3', so "3" gives level 3.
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
        } else if (option == "--host") {
            // --host, --join and --watch-room all set line.online, so the last of them given wins.
            line.online = CommandLine::Online::host;
        } else if (option == "--side" || option == "--relay" || option == "--join" ||
                   option == "--watch-room") {
            if (!hasValue) {
                error = "gorvendal: " + option + " needs a value (see --help)";
                return false;
            }
            const std::string value = argv[++i];
            if (option == "--side" && (value == "black" || value == "white")) {
                line.hostSide = value == "black" ? PLAYER_BLACK : PLAYER_WHITE;
                sideAsked = true;
            } else if (option == "--relay" && !value.empty()) {
                line.relay = value;
                relayAsked = true;
            } else if ((option == "--join" || option == "--watch-room") &&
                       splitRoomAddress(value, line.relay, line.room)) {
                line.online =
                    option == "--join" ? CommandLine::Online::join : CommandLine::Online::watch;
            } else {
                error = "gorvendal: " + option + " does not take '" + value + "' (see --help)";
                return false;
            }
        } else {
            error = "gorvendal: unknown option '" + option + "' (see --help)";
            return false;
        }
    }
    // Only when no --computer set a side: "--level 3" alone plays black at level 3, while
    // "--computer white --level 3" stays white.
    if (computerAsked && line.computerSide < 0) {
        line.computerSide = PLAYER_BLACK;
    }
    const bool hosting = line.online == CommandLine::Online::host;
    // Checked after the loop, so the order of the options does not matter: "--side black --host"
    // is accepted.
    if ((sideAsked || relayAsked) && !hosting) {
        error = "gorvendal: --side and --relay go with --host (see --help)";
        return false;
    }
    // Online, the computer plays this player's own seat (checked once the seat is had).
    if (line.online == CommandLine::Online::watch && line.computerSide >= 0) {
        error = "gorvendal: a spectator has no side for --computer";
        return false;
    }
    return true;
}

std::string describeRun(int argc, const char* const* argv, const CommandLine& line) {
    std::string run = "the game in its window:";
    // With argc 0 there is no argv[0], so the plain name stands in.
    const std::string program = argc > 0 ? argv[0] : "gorvendal";
    // Appended piece by piece: GCC 12 at -O3 takes " " + a new string for an overlapping copy
    // and warns (-Wrestrict).
    run += ' ';
    // With no '/' or '\\' in the name, find_last_of gives npos and npos + 1 wraps to 0, keeping
    // the whole name; "/usr/bin/gorvendal" gives "gorvendal".
    run += program.substr(program.find_last_of("/\\") + 1);
    for (int i = 1; i < argc; ++i) {
        run += ' ';
        run += argv[i];
    }
    // Uses the parsed line, so a side given only through --level or --pace is named here too.
    if (line.computerSide >= 0) {
        // Its clicks are in the recording as ordinary records: it replays without it.
        run += std::string(", the computer playing ") +
               (line.computerSide == PLAYER_BLACK ? "black" : "white") + " at level " +
               std::to_string(line.computerLevel) + ", " + line.computerPace + " pace";
    }
    return run;
}
