// Online play's peer in the game: the driver rule on the states where it could go wrong, and the
// reading of a frame's lines from the network, which must take what a game sends and refuse
// anything else whole.
#include <gtest/gtest.h>

#include <string>

#include "board/board.h"
#include "net/peer/driver_rule.h"
#include "net/peer/frame_lines.h"
#include "record/base64.h"

// Each case starts from initialGameState with firstFrameDone set, applies its own changes, and
// checks frameDriver against the host given. Before the first frame, in the start menu, in the
// demonstration and on the result picture, the driver is the host. In placement and play it is the
// side to move, whatever the host or an open menu. In the reinforcement case white drives although
// black is the current player.
TEST(OnlineDriverRule, TheHostOutsideAGameTheSideToMoveInIt) {
    struct Case {
        const char* what;
        void (*set)(GameState&);
        int host;
        int driver;
    };
    const Case cases[] = {
        {"before the first frame", [](GameState& s) { s.firstFrameDone = 0; }, PLAYER_BLACK,
         PLAYER_BLACK},
        {"the menu at start", [](GameState& s) { s.menuVisible = 1; }, PLAYER_BLACK, PLAYER_BLACK},
        {"placement, black to place",
         [](GameState& s) {
             s.placementPhase = 1;
             s.currentPlayer = PLAYER_BLACK;
         },
         PLAYER_WHITE, PLAYER_BLACK},
        {"reinforcement earned by white (black to move next)",
         [](GameState& s) {
             s.placementPhase = 1;
             s.reinforcementPhase = 1;
             s.currentPlayer = PLAYER_BLACK;
         },
         PLAYER_BLACK, PLAYER_WHITE},
        {"play, black to move, its menu open",
         [](GameState& s) {
             s.playPhase = 1;
             s.menuVisible = 1;
             s.currentPlayer = PLAYER_BLACK;
         },
         PLAYER_WHITE, PLAYER_BLACK},
        {"the save screen during white's turn",
         [](GameState& s) {
             s.playPhase = 1;
             s.saveScreenActive = 1;
         },
         PLAYER_BLACK, PLAYER_WHITE},
        {"the demonstration, which sets the play phase",
         [](GameState& s) {
             s.demoMode = 1;
             s.playPhase = 1;
             s.currentPlayer = PLAYER_BLACK;
         },
         PLAYER_WHITE, PLAYER_WHITE},
        {"the result picture",
         [](GameState& s) {
             s.playPhase = 1;
             s.gameOver = 1;
             s.currentPlayer = PLAYER_BLACK;
         },
         PLAYER_WHITE, PLAYER_WHITE},
    };
    for (const Case& c : cases) {
        GameState state = initialGameState();
        // Set before c.set so that the first case can clear it again; otherwise every case would
        // read as "before the first frame".
        state.firstFrameDone = 1;
        c.set(state);
        EXPECT_EQ(net::frameDriver(state, c.host), c.driver) << c.what;
    }
}

namespace {

// Builds count "press" lines, each ending in "\n". The table shows that 32 are taken and 33
// refused.
std::string manyPresses(int count) {
    std::string lines;
    for (int i = 0; i < count; ++i) {
        lines += "press\n";
    }
    return lines;
}

}  // namespace

TEST(OnlineFrameLines, TakesAFramesInputAndRefusesAnythingElse) {
    struct Case {
        std::string lines;
        bool taken;
    };
    // Gives the put line below a well-formed payload, so that its refusal can come only from the
    // path rules.
    const std::string saved = encodeBase64("a saved game");
    // Each line must end in "\n" with no "\r". A move needs two integers that fit. A put path is
    // options.inf, or sauv/ followed by up to five capital letters and .SAV, with zero letters
    // taken. The payload is "-" or base64. A check may appear once, only as the last line, and
    // only with hexadecimal digits.
    const Case cases[] = {
        {"", true},
        {"move -3 40\npress\nrelease\nrpress\nrrelease\nescape down\nescape up\n", true},
        {"put options.inf -\nput sauv/ABCDE.SAV " + saved + "\nput sauv/.SAV -\n", true},
        {"move 1 1\ncheck 0123abcd\n", true},
        {"move 1\n", false},
        {"move 1 x\n", false},
        {"move 99999999999 0\n", false},
        {"press", false},  // no line end
        {"dump state.json\n", false},
        {"computer white 3\n", false},
        {"frame\n", false},
        {"escape sideways\n", false},
        {"put ../outside.SAV -\n", false},
        {"put /etc/passwd -\n", false},
        {"put sauv/ABCDEA.SAV -\n", false},
        {"put sauv/F.SAV -\n", false},
        {"put sauv/abc.SAV -\n", false},
        {"put sauv/A.SAV not*base64\n", false},
        {"check 0123abcd\ncheck 0123abcd\n", false},
        {"check 0123abcd\npress\n", false},
        {"check 0123ABCG\n", false},
        {"press\r\n", false},
        {manyPresses(33), false},  // more than the mouse's buffer holds
        {manyPresses(32), true},
    };
    for (const Case& c : cases) {
        net::FrameInput input;
        std::string problem;
        // The answer and the problem text must agree: problem is filled exactly when the lines are
        // refused.
        EXPECT_EQ(net::readFrameInput(c.lines, input, problem), c.taken)
            << "'" << c.lines << "': " << problem;
        EXPECT_EQ(problem.empty(), c.taken) << c.lines;
    }
}

TEST(OnlineFrameLines, GivesTheRecordsInOrderAndTheLastEscape) {
    net::FrameInput input;
    std::string problem;
    // Trace: "move 0 5" yields one Y record of 5 and "move -2 0" one X record of -2, so a zero
    // axis gives no record. A press gives button 0 with 0x80, which makes 3 records. Escape down
    // then up leaves the last state, 0. A "-" payload gives empty bytes, and check 0000002a reads
    // as hex 42.
    ASSERT_TRUE(net::readFrameInput(
        "move 0 5\nmove -2 0\npress\nescape down\nescape up\nput sauv/AB.SAV -\ncheck 0000002a\n",
        input, problem))
        << problem;
    ASSERT_EQ(input.records.size(), 3u);
    EXPECT_EQ(input.records[0].offset, plat::kMouseOffsetY);
    EXPECT_EQ(input.records[0].data, 5);
    EXPECT_EQ(input.records[1].offset, plat::kMouseOffsetX);
    EXPECT_EQ(input.records[1].data, -2);
    EXPECT_EQ(input.records[2].offset, plat::kMouseOffsetButton0);
    EXPECT_EQ(input.records[2].data, 0x80);
    EXPECT_EQ(input.escape, 0);
    ASSERT_EQ(input.puts.size(), 1u);
    EXPECT_EQ(input.puts[0].path, "sauv/AB.SAV");
    EXPECT_TRUE(input.puts[0].bytes.empty());
    EXPECT_TRUE(input.hasCheck);
    EXPECT_EQ(input.check, 42u);
}
