// The program's command line: the computer opponent and online play are asked for there, and
// nothing else.
#include "shell/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/board.h"

namespace {

// The command line "gorvendal ARGUMENTS..." read: whether it was taken, into `line`, with the
// words joined for the failure messages.
struct Parsed {
    bool accepted = false;
    CommandLine line;
    std::string error;
    // Each argument followed by a space, program name left out: {"--level", "4"} gives "--level 4
    // ".
    std::string words;
};

// Puts "gorvendal" ahead of the arguments as argv[0], so argc is one more than the argument count:
// {"--level", "3"} is passed as argc 3.
Parsed parse(const std::vector<const char*>& arguments) {
    std::vector<const char*> argv = {"gorvendal"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    Parsed parsed;
    for (const char* word : arguments) {
        parsed.words += std::string(word) + " ";
    }
    // argv stays alive until the call returns, so its pointers are valid throughout the parse.
    parsed.accepted =
        parseCommandLine(static_cast<int>(argv.size()), argv.data(), parsed.line, parsed.error);
    return parsed;
}

// Expected result of one line; side, level, help and pace are compared only when accepted, so
// refused cases leave them 0, and pace stays "normal" unless a case names it.
struct Case {
    std::vector<const char*> arguments;
    bool accepted;
    int side;
    int level;
    bool help;
    const char* pace = "normal";
};

// With no arguments the side is -1 and the level 2, while --level or --pace alone bring the
// computer in on black; words must match exactly, so "Black", "Fast" and "-h" are refused, as are
// levels 0, 4 and 22.
TEST(CommandLine, TakesTheComputerItsLevelAndPaceAndRefusesTheRest) {
    const Case cases[] = {
        {{}, true, -1, 2, false},
        {{"--computer", "black"}, true, PLAYER_BLACK, 2, false},
        {{"--computer", "white", "--level", "3"}, true, PLAYER_WHITE, 3, false},
        {{"--level", "1", "--computer", "white"}, true, PLAYER_WHITE, 1, false},
        {{"--level", "1"}, true, PLAYER_BLACK, 1, false},
        {{"--computer", "white", "--pace", "fast"}, true, PLAYER_WHITE, 2, false, "fast"},
        {{"--pace", "slow"}, true, PLAYER_BLACK, 2, false, "slow"},
        {{"--pace", "normal", "--level", "3"}, true, PLAYER_BLACK, 3, false},
        {{"--pace", "Fast"}, false, 0, 0, false},
        {{"--pace", "2"}, false, 0, 0, false},
        {{"--pace"}, false, 0, 0, false},
        {{"--help"}, true, -1, 2, true},
        {{"--computer"}, false, 0, 0, false},
        {{"--computer", "red"}, false, 0, 0, false},
        {{"--computer", "Black"}, false, 0, 0, false},
        {{"--level", "0"}, false, 0, 0, false},
        {{"--level", "4"}, false, 0, 0, false},
        {{"--level", "22"}, false, 0, 0, false},
        {{"--level"}, false, 0, 0, false},
        {{"-h"}, false, 0, 0, false},
        {{"black"}, false, 0, 0, false},
    };
    for (const Case& c : cases) {
        // Bound in the field order of Parsed: accepted, line, error, words.
        const auto [accepted, line, error, joined] = parse(c.arguments);
        // ASSERT stops at the first wrong answer, since the fields after it mean nothing then.
        ASSERT_EQ(accepted, c.accepted) << joined;
        if (!accepted) {
            // One line, naming the program.
            EXPECT_EQ(error.rfind("gorvendal: ", 0), 0u) << joined;
            EXPECT_EQ(error.find('\n'), std::string::npos) << joined;
            continue;
        }
        EXPECT_EQ(line.computerSide, c.side) << joined;
        EXPECT_EQ(line.computerLevel, c.level) << joined;
        EXPECT_EQ(line.help, c.help) << joined;
        EXPECT_EQ(line.computerPace, c.pace) << joined;
    }
}

// A refused case gives only its arguments and false; the defaults are what an accepted line
// without online play is expected to leave.
struct OnlineCase {
    std::vector<const char*> arguments;
    bool accepted;
    CommandLine::Online online = CommandLine::Online::none;
    const char* relay = "";
    const char* room = "";
    int hostSide = PLAYER_WHITE;
};

TEST(CommandLine, TakesOnlinePlayWithItsAddressesAndRefusesWhatDoesNotGo) {
    using Online = CommandLine::Online;
    const OnlineCase cases[] = {
        {{"--host"}, true, Online::host},
        {{"--host", "--side", "black"}, true, Online::host, "", "", PLAYER_BLACK},
        {{"--relay", "r.example:8642", "--host"}, true, Online::host, "r.example:8642"},
        {{"--join", "10.0.0.2:8642/K7Q2"}, true, Online::join, "10.0.0.2:8642", "K7Q2"},
        {{"--join", "ws://r.example:80/play/ab12"},
         true,
         Online::join,
         "ws://r.example:80/play",
         "ab12"},
        {{"--join", "wss://r.example/ab12"}, true, Online::join, "wss://r.example", "ab12"},
        {{"--watch-room", "10.0.0.2:8642/K7Q2"}, true, Online::watch, "10.0.0.2:8642", "K7Q2"},
        // The computer may play a player's own seat (the seat is checked once it is had).
        {{"--host", "--computer", "black"}, true, Online::host},
        {{"--join", "10.0.0.2:8642/K7Q2", "--level", "3"},
         true,
         Online::join,
         "10.0.0.2:8642",
         "K7Q2"},
        // No code, no address, a code the relay could not have made, an empty part.
        {{"--join", "10.0.0.2:8642"}, false},
        {{"--join", "/K7Q2"}, false},
        {{"--join", "10.0.0.2:8642/"}, false},
        {{"--join", "ws://K7Q2"}, false},
        {{"--join", "10.0.0.2:8642/K7-Q2"}, false},
        {{"--join", "10.0.0.2:8642/ABCDEFGHIJKLMNOPQ"}, false},
        {{"--join"}, false},
        // --side and --relay belong to the host; a spectator has no side for the computer.
        {{"--side", "black"}, false},
        {{"--relay", "r.example:8642"}, false},
        {{"--join", "10.0.0.2:8642/K7Q2", "--side", "black"}, false},
        {{"--host", "--side", "red"}, false},
        {{"--watch-room", "10.0.0.2:8642/K7Q2", "--computer", "white"}, false},
    };
    for (const OnlineCase& c : cases) {
        const auto [accepted, line, error, joined] = parse(c.arguments);
        // The parser's message is added here so an unexpected refusal shows its reason.
        ASSERT_EQ(accepted, c.accepted) << joined << error;
        if (!accepted) {
            // Only the prefix is checked here, unlike the first test, which also requires a single
            // line.
            EXPECT_EQ(error.rfind("gorvendal: ", 0), 0u) << joined;
            continue;
        }
        EXPECT_EQ(line.online, c.online) << joined;
        EXPECT_EQ(line.relay, c.relay) << joined;
        EXPECT_EQ(line.room, c.room) << joined;
        // Checked for join and watch too, where it is expected to stay at white.
        EXPECT_EQ(line.hostSide, c.hostSide) << joined;
    }
}

}  // namespace
