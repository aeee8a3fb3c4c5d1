// The initial placement and the reinforcements: who places, the prompts, the counters, and the
// hand-over to play.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "rules_calls.h"
#include "rules_fixture.h"

namespace {

// After the base setup, the fixture drops any recorded sounds, starts a new game and opens the
// placement phase. White therefore places first, with 10 in reserve.
class PlacementTest : public RulesGame {
  protected:
    void SetUp() override {
        RulesGame::SetUp();
        forgetSounds();
        resetGame();
        gameState.placementPhase = 1;
    }

    // One simulated frame with the button held over a square. A second update over the same square
    // places nothing, while each update over a different empty square places one piece.
    static void placeAt(int x, int y) {
        holdOver(x, y);
        updatePlacement();
    }
};

TEST_F(PlacementTest, TheSidesPlaceInTurnWhiteFirstAndThePromptNamesTheNextOne) {
    placeAt(3, 3);
    EXPECT_EQ(cellAt(3, 3).owner, PLAYER_WHITE);
    EXPECT_EQ(cellAt(3, 3).kills, 0);
    EXPECT_EQ(gameState.reserve[PLAYER_WHITE], 9);
    EXPECT_EQ(gameState.currentPlayer, PLAYER_BLACK);
    // The prompt names the side to place next and that side's reserve, here black's untouched 10.
    EXPECT_EQ(text(), "Joueur2 (noir), placez un pion (il vous en reste 10)");

    // The button still held over the same square places nothing more.
    placeAt(3, 3);
    EXPECT_EQ(gameState.reserve[PLAYER_BLACK], 10);
    EXPECT_EQ(gameState.currentPlayer, PLAYER_BLACK);
    EXPECT_EQ(text(), "Joueur2 (noir), placez un pion (il vous en reste 10)");

    // Dragging across empty squares puts one piece down per frame, alternately.
    placeAt(4, 3);
    placeAt(5, 3);
    placeAt(6, 3);
    EXPECT_EQ(cellAt(4, 3).owner, PLAYER_BLACK);
    EXPECT_EQ(cellAt(5, 3).owner, PLAYER_WHITE);
    EXPECT_EQ(cellAt(6, 3).owner, PLAYER_BLACK);
    EXPECT_EQ(text(), "Joueur1 (blanc), placez un pion (il vous en reste 8)");

    // With the button up the prompt stays.
    releaseButton();
    updatePlacement();
    EXPECT_EQ(text(), "Joueur1 (blanc), placez un pion (il vous en reste 8)");
    EXPECT_EQ(gameState.pieceCount, 4);
    EXPECT_TRUE(soundIds().empty()) << "placing makes no sound";
}

// `onBoard` is preset to other values to show it is written only when placement ends. The first 19
// pieces fill columns 0–18 of row 2. The twentieth, at (19, 2), is black's tenth because white
// starts.
TEST_F(PlacementTest, BlacksTenthPieceOpensPlayForWhite) {
    gameState.onBoard[PLAYER_WHITE] = 3;
    gameState.onBoard[PLAYER_BLACK] = 4;
    for (int i = 0; i < 19; ++i) {
        placeAt(i % BOARD_COLUMNS, 2 + i / BOARD_COLUMNS);
        EXPECT_EQ(gameState.placementPhase, 1) << i;
        EXPECT_EQ(gameState.onBoard[PLAYER_WHITE], 3) << "counts are set only at the end";
    }
    placeAt(19, 2);
    EXPECT_EQ(gameState.reserve[PLAYER_WHITE], 0);
    EXPECT_EQ(gameState.reserve[PLAYER_BLACK], 0);
    EXPECT_EQ(gameState.placementPhase, 0);
    EXPECT_EQ(gameState.playPhase, 1);
    EXPECT_EQ(gameState.currentPlayer, PLAYER_WHITE);
    EXPECT_EQ(gameState.onBoard[PLAYER_WHITE], 10);
    EXPECT_EQ(gameState.onBoard[PLAYER_BLACK], 10);
}

// Runs for each side in turn. The reinforcing side holds 2 pieces while `currentPlayer` is already
// its opponent. The reinforcing side still places them, `onBoard` rises by one per piece, and when
// its reserve reaches 0 play resumes with the opponent to move.
TEST_F(PlacementTest, AReinforcementIsPlacedByTheSideThatHasJustPlayed) {
    struct Case {
        int reinforcing;
        const char* prompt;  // with %d for the reserve
    };
    const Case cases[] = {
        {PLAYER_WHITE, "Joueur1 (blanc), ajoutez un pion (il vous en reste %d)"},
        {PLAYER_BLACK, "Joueur2 (noir), ajoutez un pion (il vous en reste %d)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reinforcing);
        const int next = c.reinforcing == PLAYER_WHITE ? PLAYER_BLACK : PLAYER_WHITE;
        resetGame();
        ASSERT_TRUE(placePiece(1, 1, next, 0));
        gameState.placementPhase = 1;
        gameState.reinforcementPhase = 1;
        gameState.currentPlayer = static_cast<std::uint8_t>(next);
        gameState.reserve[c.reinforcing] = 2;
        gameState.reserve[next] = 0;
        gameState.onBoard[c.reinforcing] = 4;
        gameState.onBoard[next] = 6;
        // Formats the case's prompt with the given reserve, so the text can be compared after each
        // placement.
        auto prompt = [&](int reserve) {
            char expected[128];
            std::snprintf(expected, sizeof expected, c.prompt, reserve);
            return std::string(expected);
        };

        // (1, 1) holds the opponent's piece, so the placement is refused and the prompt still
        // shows a reserve of 2.
        placeAt(1, 1);  // occupied: refused
        EXPECT_EQ(gameState.reserve[c.reinforcing], 2);
        EXPECT_EQ(text(), prompt(2));
        placeAt(2, 2);
        EXPECT_EQ(cellAt(2, 2).owner, c.reinforcing);
        EXPECT_EQ(gameState.reserve[c.reinforcing], 1);
        EXPECT_EQ(gameState.onBoard[c.reinforcing], 5);
        EXPECT_EQ(text(), prompt(1));
        EXPECT_EQ(gameState.placementPhase, 1);
        placeAt(3, 3);
        EXPECT_EQ(cellAt(3, 3).owner, c.reinforcing);
        EXPECT_EQ(gameState.onBoard[c.reinforcing], 6);
        EXPECT_EQ(text(), prompt(0));
        EXPECT_EQ(gameState.placementPhase, 0);
        EXPECT_EQ(gameState.reinforcementPhase, 0);
        EXPECT_EQ(gameState.playPhase, 1);
        EXPECT_EQ(gameState.currentPlayer, next) << "the opponent moves next";
        // The opponent's `onBoard` keeps its 6, unlike at the end of initial placement, where both
        // counts are set to 10.
        EXPECT_EQ(gameState.onBoard[next], 6);
    }
    EXPECT_TRUE(soundIds().empty());
}

}  // namespace
