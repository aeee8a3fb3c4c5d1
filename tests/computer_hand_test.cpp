// The computer at the mouse: its records, played through the game's own frames.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "board/board.h"
#include "board_compare.h"
#include "computer/hand.h"
#include "computer/opponent.h"
#include "computer/session.h"
#include "shell/app.h"
#include "test_support.h"

namespace {

using computer::Opponent;

class ComputerHand : public StartedGame {
  protected:
    // White to move: a white piece next to a black one it can take, two black pieces far away.
    static void captureOnOffer() {
        resetGame();
        gameState.loadScreenActive = 0;  // resetGame leaves it
        placePiece(5, 5, PLAYER_WHITE, 0);
        placePiece(6, 5, PLAYER_BLACK, 0);
        placePiece(19, 0, PLAYER_BLACK, 0);
        placePiece(19, 14, PLAYER_BLACK, 0);
        gameState.onBoard[PLAYER_WHITE] = 1;
        gameState.onBoard[PLAYER_BLACK] = 3;
        gameState.playPhase = 1;
        gameState.currentPlayer = PLAYER_WHITE;
    }

    struct Played {
        int frames = 0;
        int presses = 0;
        int idlePresses = 0;
        int longestGlide = 0;  // frames of motion in a row
        bool heldOneFrame = true;
        int shortestRest = 1 << 30;
    };

    // Runs frames with the opponent's records until `done` or `limit` frames, checking the
    // hand: no glide longer than its pace's, a rest before every press, the button let go in
    // the next frame, and something done by every press.
    template <class Done>
    Played play(Opponent& opponent, int limit, Done done) {
        Played played;
        int still = 0;
        int gliding = 0;
        bool pressedLast = false;
        for (; played.frames < limit && !done(); ++played.frames) {
            std::vector<plat::MouseRecord> records;
            opponent.betweenFrames(board, gameState, false, records);
            bool moved = false;
            bool pressed = false;
            for (std::size_t i = 0; i < records.size(); ++i) {
                const plat::MouseRecord& r = records[i];
                if (r.offset == plat::kMouseOffsetX || r.offset == plat::kMouseOffsetY) {
                    moved = true;
                } else if (r.offset == plat::kMouseOffsetButton0 && (r.data & 0x80) != 0) {
                    pressed = true;
                }
            }
            if (pressedLast) {
                // The first record after a press lets the button go.
                played.heldOneFrame = played.heldOneFrame && !records.empty() &&
                                      records[0].offset == plat::kMouseOffsetButton0 &&
                                      records[0].data == 0;
            }
            if (pressed) {
                ++played.presses;
                played.shortestRest = std::min(played.shortestRest, still);
            }
            still = moved ? 0 : still + 1;
            gliding = moved ? gliding + 1 : 0;
            played.longestGlide = std::max(played.longestGlide, gliding);
            for (const plat::MouseRecord& r : records) {
                plat::headless::addMouseRecord(r.offset, r.data);
            }
            const Board before = board;
            const GameState stateBefore = gameState;
            runFrames(1);
            if (pressed && firstDifference(before, board) == kNoSquare &&
                stateBefore.selectionActive == gameState.selectionActive &&
                stateBefore.selectedX == gameState.selectedX &&
                stateBefore.selectedY == gameState.selectedY &&
                stateBefore.currentPlayer == gameState.currentPlayer) {
                ++played.idlePresses;
            }
            pressedLast = pressed;
        }
        return played;
    }
};

TEST_F(ComputerHand, PlaysAWholeTurnAtAPaceAPlayerCanFollow) {
    captureOnOffer();
    Opponent opponent(PLAYER_WHITE, 2, 1);
    const Played played =
        play(opponent, 5000, [] { return gameState.currentPlayer == PLAYER_BLACK; });
    EXPECT_EQ(gameState.currentPlayer, PLAYER_BLACK) << "the turn did not end";
    EXPECT_EQ(gameState.onBoard[PLAYER_BLACK], 2) << "the free piece was not taken";
    EXPECT_LE(played.longestGlide, computer::kNormalPace.glideFrames);
    EXPECT_TRUE(played.heldOneFrame);
    EXPECT_EQ(played.idlePresses, 0);
    // Select, capture, select again, step.
    EXPECT_EQ(played.presses, 4);
    EXPECT_GE(played.shortestRest, computer::kNormalPace.restFrames);
    // The sounds are the game's own: two selections, the capture, the step.
    std::vector<int> ids;
    for (const auto& [id, frame] : sounds()) {
        ids.push_back(id);
    }
    EXPECT_EQ(ids, (std::vector<int>{0, 2, 0, 1}));
}

// The hand alone at each pace, the cursor following its records: every glide takes the pace's
// frames whatever its length (none when the cursor is already there), eased (its first and
// last frames move less than its average), never back; then the rest, the press, the release.
TEST(ComputerHandPace, GlidesInTheFramesOfItsPaceWhateverTheDistance) {
    struct Pace {
        const char* name;
        int glide;
        int rest;
    };
    const Pace paces[] = {{"slow", 40, 24}, {"normal", 27, 15}, {"fast", 15, 7}};
    struct Glide {
        int fromX, fromY, toX, toY;
    };
    const Glide glides[] = {
        {20, 20, 770, 570},    // corner to corner
        {400, 300, 440, 300},  // one square across
        {400, 300, 403, 299},  // a few pixels
        {300, 300, 300, 300},  // already there
    };
    for (const Pace& p : paces) {
        computer::HandPace pace{};
        ASSERT_TRUE(computer::paceByName(p.name, pace)) << p.name;
        EXPECT_EQ(pace.glideFrames, p.glide) << p.name;
        EXPECT_EQ(pace.restFrames, p.rest) << p.name;
        for (const Glide& g : glides) {
            const std::string what = std::string(p.name) + " from " + std::to_string(g.fromX) +
                                     "," + std::to_string(g.fromY);
            computer::Hand hand(pace);
            hand.aimAt(g.toX, g.toY);
            int x = g.fromX;
            int y = g.fromY;
            std::vector<int> steps;  // along x, or y when x does not move
            int rested = 0;
            computer::Hand::Outcome outcome{};
            for (int frame = 0; frame < 200; ++frame) {
                std::vector<plat::MouseRecord> records;
                outcome = hand.nextRecords(x, y, records);
                int dx = 0;
                int dy = 0;
                for (const plat::MouseRecord& r : records) {
                    dx += r.offset == plat::kMouseOffsetX ? r.data : 0;
                    dy += r.offset == plat::kMouseOffsetY ? r.data : 0;
                }
                x += dx;
                y += dy;
                if (outcome == computer::Hand::Outcome::Gliding) {
                    steps.push_back(g.toX != g.fromX ? dx : dy);
                } else if (outcome == computer::Hand::Outcome::Resting) {
                    ++rested;
                } else {
                    break;
                }
            }
            EXPECT_EQ(outcome, computer::Hand::Outcome::Pressed) << what;
            EXPECT_EQ(x, g.toX) << what;
            EXPECT_EQ(y, g.toY) << what;
            const bool there = g.fromX == g.toX && g.fromY == g.toY;
            EXPECT_EQ(static_cast<int>(steps.size()), there ? 0 : p.glide) << what;
            EXPECT_EQ(rested, p.rest) << what;
            std::vector<plat::MouseRecord> records;
            EXPECT_EQ(hand.nextRecords(x, y, records), computer::Hand::Outcome::Released) << what;
            if (steps.empty()) {
                continue;
            }
            const int distance = g.toX != g.fromX ? g.toX - g.fromX : g.toY - g.fromY;
            for (const int step : steps) {
                EXPECT_GE(step * distance, 0) << what << ": a step back";
            }
            if (std::abs(distance) >= 100) {
                const int average = distance / static_cast<int>(steps.size());
                EXPECT_LT(std::abs(steps.front()), std::abs(average)) << what;
                EXPECT_LT(std::abs(steps.back()), std::abs(average)) << what;
            }
        }
    }
}

// A move of a level-1 piece (its piece, then its square) at each pace: two glides, two rests,
// two clicks and the frames it thinks; about a second and a half at the normal pace.
TEST_F(ComputerHand, MovesALevelOnePieceInTheFramesOfItsPace) {
    struct Case {
        const char* pace;
        int fewest;
        int most;
    };
    // The turn ends with the second press: its release is the next turn's first frame.
    const Case cases[] = {{"slow", 131, 134}, {"normal", 87, 90}, {"fast", 47, 50}};
    for (const Case& c : cases) {
        computer::HandPace pace{};
        ASSERT_TRUE(computer::paceByName(c.pace, pace));
        captureOnOffer();
        ::board.cells[6 * BOARD_ROWS + 5].occupied = -1;  // nothing to take: one step
        gameState.onBoard[PLAYER_BLACK] = 2;
        gameState.cursorX = 400;
        gameState.cursorY = 300;
        Opponent opponent(PLAYER_WHITE, 1, 1, pace);
        const Played played =
            play(opponent, 1000, [] { return gameState.currentPlayer == PLAYER_BLACK; });
        EXPECT_EQ(played.presses, 2) << c.pace;
        EXPECT_GE(played.frames, c.fewest) << c.pace;
        EXPECT_LE(played.frames, c.most) << c.pace;
    }
}

TEST_F(ComputerHand, LetsAHeldButtonGoBeforeAnythingElse) {
    captureOnOffer();
    gameState.leftButton = 1;
    Opponent opponent(PLAYER_WHITE, 2, 1);
    std::vector<plat::MouseRecord> records;
    opponent.betweenFrames(board, gameState, false, records);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].offset, plat::kMouseOffsetButton0);
    EXPECT_EQ(records[0].data, 0);
    EXPECT_TRUE(opponent.takesMouse());
}

// It has the turn only when the game asks its side, and never under a menu, a screen, the
// demonstration or the result picture, nor while Escape is about to open the menu.
TEST_F(ComputerHand, HasTheTurnOnlyWhenItsSideIsAsked) {
    struct Case {
        const char* what;
        void (*setUp)();
        bool escape;
        bool turn;
    };
    const Case cases[] = {
        {"its move", [] {}, false, true},
        {"the other side's move", [] { gameState.currentPlayer = PLAYER_BLACK; }, false, false},
        {"the menu", [] { gameState.menuVisible = 1; }, false, false},
        {"Escape down", [] {}, true, false},
        {"the save screen", [] { gameState.saveScreenActive = 1; }, false, false},
        {"the load screen", [] { gameState.loadScreenActive = 1; }, false, false},
        {"the demonstration", [] { gameState.demoMode = 1; }, false, false},
        {"the result picture",
         [] {
             gameState.gameOver = 1;
             gameState.playPhase = 0;
         },
         false, false},
        {"its placement",
         [] {
             gameState.playPhase = 0;
             gameState.placementPhase = 1;
         },
         false, true},
        {"its reinforcement",
         [] {
             gameState.playPhase = 0;
             gameState.placementPhase = 1;
             gameState.reinforcementPhase = 1;
             gameState.currentPlayer = PLAYER_BLACK;
             gameState.reserve[PLAYER_WHITE] = 1;
         },
         false, true},
        {"the other side's reinforcement",
         [] {
             gameState.playPhase = 0;
             gameState.placementPhase = 1;
             gameState.reinforcementPhase = 1;
             gameState.reserve[PLAYER_BLACK] = 1;
             gameState.reserve[PLAYER_WHITE] = 0;
         },
         false, false},
    };
    for (const Case& c : cases) {
        captureOnOffer();
        c.setUp();
        Opponent opponent(PLAYER_WHITE, 2, 1);
        std::vector<plat::MouseRecord> records;
        for (int i = 0; i < 3; ++i) {
            opponent.betweenFrames(board, gameState, c.escape, records);
        }
        EXPECT_EQ(computer::sideHasTurn(gameState, PLAYER_WHITE) && !c.escape, c.turn) << c.what;
        EXPECT_EQ(opponent.takesMouse(), c.turn) << c.what;
        if (!c.turn) {
            EXPECT_TRUE(records.empty()) << c.what;
        }
    }
}

// The menu opens in the middle of its turn: it stops and lets the player have the mouse; once
// the menu is closed it goes on and finishes the turn.
TEST_F(ComputerHand, StopsUnderTheMenuAndGoesOnAfterIt) {
    captureOnOffer();
    Opponent opponent(PLAYER_WHITE, 3, 1);
    play(opponent, 40, [] { return false; });
    gameState.menuVisible = 1;
    const Played underMenu = play(opponent, 200, [] { return false; });
    EXPECT_EQ(underMenu.presses, 0);
    EXPECT_EQ(gameState.onBoard[PLAYER_BLACK], 3);
    gameState.menuVisible = 0;
    const Played after =
        play(opponent, 5000, [] { return gameState.currentPlayer == PLAYER_BLACK; });
    EXPECT_EQ(gameState.currentPlayer, PLAYER_BLACK);
    EXPECT_EQ(gameState.onBoard[PLAYER_BLACK], 2);
    EXPECT_EQ(after.idlePresses, 0);
}

// Installed in a run, it puts its records down once each frame is shown, and the player's records
// are set aside while it has the turn; with level 0 they pass again.
TEST_F(ComputerHand, InARunThePlayersRecordsAreSetAsideOnItsTurn) {
    captureOnOffer();
    computer::playSide(PLAYER_WHITE, 2);
    runFrames(2);
    const int x = gameState.cursorX;
    const int y0 = gameState.cursorY;
    moveMouse(40, 40);  // the player's hand, while the computer has the turn
    runFrames(1);
    // The glide's first frames move it a few pixels; the player's 40 never reach it.
    EXPECT_LT(std::abs(gameState.cursorX - x), 20) << "only the computer's glide moves it";
    EXPECT_LT(std::abs(gameState.cursorY - y0), 20) << "only the computer's glide moves it";
    runFrames(3000);
    EXPECT_EQ(gameState.currentPlayer, PLAYER_BLACK);
    EXPECT_EQ(gameState.onBoard[PLAYER_BLACK], 2);
    // Black's turn: the player's records pass.
    const int y = gameState.cursorY;
    moveMouse(0, y > 300 ? -40 : 40);
    runFrames(1);
    EXPECT_EQ(std::abs(gameState.cursorY - y), 40);
    computer::playSide(PLAYER_WHITE, 0);
}

// The window's title says whose turn it is and the computer's level, changed only when that
// changes; stopped, the computer gives the window its own title back.
TEST_F(ComputerHand, TheWindowTitleSaysWhoseTurnItIs) {
    namespace hl = plat::headless;
    EXPECT_EQ(hl::windowTitle(), "Gorvendal");
    captureOnOffer();
    computer::playSide(PLAYER_WHITE, 3);
    const int changesBefore = hl::windowTitleChanges();
    runFrames(1);
    EXPECT_EQ(hl::windowTitle(), "Gorvendal \x96 l'ordinateur joue (niveau 3)");
    for (int frame = 0; frame < 3000 && gameState.currentPlayer == PLAYER_WHITE; ++frame) {
        runFrames(1);
    }
    runFrames(1);  // the title follows the frame that passed the turn
    EXPECT_EQ(hl::windowTitle(), "Gorvendal \x96 \xE0 vous de jouer (ordinateur niveau 3)");
    EXPECT_EQ(hl::windowTitleChanges(), changesBefore + 2) << "changed on frames that kept it";
    gameState.menuVisible = 1;
    runFrames(1);
    EXPECT_EQ(hl::windowTitle(), "Gorvendal \x96 contre l'ordinateur (niveau 3)");
    computer::playSide(PLAYER_WHITE, 0);
    EXPECT_EQ(hl::windowTitle(), "Gorvendal");
    EXPECT_EQ(hl::windowTitleChanges(), changesBefore + 4);
}

// Escape that goes down just before a frame that reads the computer's press: that frame opens
// the menu, and the press, had it reached the game, would have clicked the button under the
// cursor. It is taken back; the computer goes on once the menu is closed.
TEST_F(ComputerHand, EscapeTakesBackAPressOnItsWayToTheMenu) {
    captureOnOffer();
    computer::playSide(PLAYER_WHITE, 1);
    int pressFrame = 0;
    for (int frame = 1; frame <= 3000 && pressFrame == 0; ++frame) {
        runFrames(1);
        pressFrame = gameState.leftButton ? frame : 0;
    }
    ASSERT_GT(pressFrame, 0) << "the computer never pressed";

    restartProcess();
    ASSERT_TRUE(start());
    runFrames(1);
    captureOnOffer();
    computer::playSide(PLAYER_WHITE, 1);
    runFrames(pressFrame - 1);
    plat::headless::setEscape(true);
    EXPECT_EQ(runFrames(1), -1) << "the game must go on";
    EXPECT_EQ(gameState.menuVisible, 1);
    EXPECT_EQ(gameState.leftButton, 0) << "the press reached the menu";
    plat::headless::setEscape(false);
    runFrames(5);
    EXPECT_EQ(gameState.menuVisible, 1);
    EXPECT_EQ(gameState.onBoard[PLAYER_BLACK], 3);
    gameState.menuVisible = 0;
    runFrames(3000);
    EXPECT_EQ(gameState.currentPlayer, PLAYER_BLACK);
    EXPECT_EQ(gameState.onBoard[PLAYER_BLACK], 2);
    computer::playSide(PLAYER_WHITE, 0);
}

// The computer stopped, or handed over to the other side, between its press and its release
// (the runner's `computer SIDE 0`): its press still acts once, and the button is let go.
TEST_F(ComputerHand, AHandStoppedAfterItsPressLetsTheButtonGo) {
    captureOnOffer();
    computer::playSide(PLAYER_WHITE, 2);
    int pressFrame = 0;
    for (int frame = 1; frame <= 3000 && pressFrame == 0; ++frame) {
        runFrames(1);
        pressFrame = gameState.leftButton ? frame : 0;
    }
    ASSERT_GT(pressFrame, 0) << "the computer never pressed";
    for (const int nextSide : {-1, static_cast<int>(PLAYER_BLACK)}) {
        restartProcess();
        ASSERT_TRUE(start());
        runFrames(1);
        captureOnOffer();
        computer::playSide(PLAYER_WHITE, 2);
        runFrames(pressFrame - 1);  // the press is in the buffer, its release not yet
        computer::playSide(nextSide < 0 ? PLAYER_WHITE : nextSide, nextSide < 0 ? 0 : 2);
        runFrames(1);
        EXPECT_EQ(gameState.leftButton, 1) << "the press acts";
        runFrames(3);
        EXPECT_EQ(gameState.leftButton, 0) << "next side " << nextSide;
        computer::playSide(PLAYER_WHITE, 0);
    }
}

// The same position, level and seed give the same records, in a fresh run each time.
TEST_F(ComputerHand, SameRecordsForTheSamePositionLevelAndSeed) {
    std::vector<std::vector<int>> runs;
    for (int run = 0; run < 2; ++run) {
        restartProcess();
        ASSERT_TRUE(start());
        runFrames(1);
        captureOnOffer();
        Opponent opponent(PLAYER_WHITE, 3, 42);
        std::vector<int> seen;
        for (int frame = 0; frame < 3000 && gameState.currentPlayer == PLAYER_WHITE; ++frame) {
            std::vector<plat::MouseRecord> records;
            opponent.betweenFrames(board, gameState, false, records);
            for (const plat::MouseRecord& r : records) {
                seen.push_back(frame * 100 + static_cast<int>(r.offset) * 4 + r.data);
                plat::headless::addMouseRecord(r.offset, r.data);
            }
            runFrames(1);
        }
        runs.push_back(seen);
    }
    EXPECT_FALSE(runs[0].empty());
    EXPECT_EQ(runs[0], runs[1]);
}

}  // namespace
