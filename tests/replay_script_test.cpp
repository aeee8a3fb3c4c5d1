// The runner's script: what it accepts and the errors it reports before running anything.
#include <gtest/gtest.h>

#include "kit/script.h"

using kit::Command;
using kit::CommandKind;
using kit::parseScript;
using kit::ScriptError;

TEST(ReplayScript, AcceptsEveryCommandWithBlankLinesCommentsAndCarriageReturns) {
    const char* text =
        "# a comment\r\n"
        "\n"
        "   \t  \n"
        "move 3 -4\r\n"
        "press\nrelease\nrpress\nrrelease\n"
        "escape down\nescape up\n"
        "frame\nframe 0\n\tframe\t12  \n"
        "focus out\nfocus in\nclose\nlose-surfaces\n"
        "dump out/s.json\nshot s.bmp";
    std::vector<Command> commands;
    ScriptError error;
    ASSERT_TRUE(parseScript(text, commands, error)) << error.line << ": " << error.message;
    // The 16 are: move, four buttons, two escapes, three frames, two focus commands, close,
    // lose-surfaces, dump and shot.
    ASSERT_EQ(commands.size(), 16u);
    EXPECT_EQ(commands[0].kind, CommandKind::Move);
    EXPECT_EQ(commands[0].a, 3);
    EXPECT_EQ(commands[0].b, -4);
    EXPECT_EQ(commands[0].line, 4);
    EXPECT_EQ(commands[7].kind, CommandKind::Frame);
    // A bare `frame` means one frame. `frame 0` is accepted and keeps 0.
    EXPECT_EQ(commands[7].a, 1);
    EXPECT_EQ(commands[8].a, 0);
    EXPECT_EQ(commands[9].a, 12);
    EXPECT_EQ(commands[14].path, "out/s.json");
    EXPECT_EQ(commands[15].kind, CommandKind::Shot);
}

// `computer` stores the side in `a`, with white as 0 and black as 1, and the level in `b`.
TEST(ReplayScript, TheComputerCommandNamesASideAndALevel) {
    std::vector<Command> commands;
    ScriptError error;
    ASSERT_TRUE(parseScript("computer white 3\ncomputer black 0\n", commands, error));
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(commands[0].kind, CommandKind::Computer);
    EXPECT_EQ(commands[0].a, 0);
    EXPECT_EQ(commands[0].b, 3);
    EXPECT_EQ(commands[1].a, 1);
    EXPECT_EQ(commands[1].b, 0);
    // A take-back needs the computer playing a side.
    ASSERT_TRUE(parseScript("computer black 2\nframe\ntakeback\n", commands, error));
    EXPECT_EQ(commands[2].kind, CommandKind::TakeBack);
}

// Both limits of a signed 32-bit integer are accepted, as are a leading `+` and `-0`.
TEST(ReplayScript, NumbersAreSigned32BitIntegers) {
    std::vector<Command> commands;
    ScriptError error;
    ASSERT_TRUE(parseScript("move 2147483647 -2147483648\nmove +5 -0\n", commands, error));
    EXPECT_EQ(commands[0].a, 2147483647);
    // Written as -2147483647 - 1 because the literal 2147483648 does not fit in an int.
    EXPECT_EQ(commands[0].b, -2147483647 - 1);
    EXPECT_EQ(commands[1].a, 5);
}

// Each bad script must fail, report the line of its first bad command, and give a message
// containing the listed fragment. Command names are case-sensitive, as `FRAME` shows. `takeback`
// is checked against the computer setting in force at its own line: a later `computer` does not
// help, and `computer white 0` turns the computer off again.
TEST(ReplayScript, ReportsTheFirstBadLine) {
    struct Case {
        const char* text;
        int line;
        const char* messagePart;
    };
    const Case cases[] = {
        {"frame\njump 3\n", 2, "unknown command"},
        {"move 1\n", 1, "missing"},
        {"move 1 2 3\n", 1, "extra"},
        {"move 1 x\n", 1, "integers"},
        {"move 2147483648 0\n", 1, "integers"},
        {"move -2147483649 0\n", 1, "integers"},
        {"move 1.5 0\n", 1, "integers"},
        {"move - 0\n", 1, "integers"},
        {"frame -1\n", 1, "0 or more"},
        {"frame 2 3\n", 1, "extra"},
        {"press now\n", 1, "extra"},
        {"escape\n", 1, "missing"},
        {"escape sideways\n", 1, "expected down or up"},
        {"focus\tlost\n", 1, "expected out or in"},
        {"dump\n", 1, "missing"},
        {"shot a b\n", 1, "extra"},
        {"# fine\n\nFRAME\n", 3, "unknown command"},
        {"computer red 2\n", 1, "white or black"},
        {"computer black 4\n", 1, "0, 1, 2 or 3"},
        {"computer black -1\n", 1, "0, 1, 2 or 3"},
        {"computer white\n", 1, "missing"},
        {"computer white 1 2\n", 1, "extra"},
        {"frame\ntakeback\n", 2, "no computer"},
        {"takeback\ncomputer white 1\n", 1, "no computer"},
        {"computer black 2\nframe\ncomputer white 0\ntakeback\n", 4, "no computer"},
        {"computer white 1\ntakeback now\n", 2, "extra"},
    };
    for (const Case& c : cases) {
        std::vector<Command> commands;
        ScriptError error;
        EXPECT_FALSE(parseScript(c.text, commands, error)) << c.text;
        EXPECT_EQ(error.line, c.line) << c.text;
        EXPECT_NE(error.message.find(c.messagePart), std::string::npos)
            << c.text << " gave: " << error.message;
    }
}
