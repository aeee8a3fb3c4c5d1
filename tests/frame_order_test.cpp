// The order of a frame's sections, as whole frames of the started game show it: the placement
// runs before the play section, so that the frame in which the last piece goes down already
// writes the status line of play.
#include <gtest/gtest.h>

#include <string>

#include "board/board.h"
#include "test_support.h"

namespace {

using FrameOrderTest = StartedGame;

TEST_F(FrameOrderTest, InTheFrameOfTheLastPieceWhitesStatusLineIsDrawn) {
    resetGame();
    gameState.placementPhase = 1;
    gameState.reserve[PLAYER_WHITE] = 0;
    gameState.reserve[PLAYER_BLACK] = 1;
    gameState.currentPlayer = PLAYER_BLACK;
    moveCursorTo(8 * SQUARE_SIZE + 20, 8 * SQUARE_SIZE + 20);
    pressLeft();
    runFrames(1);
    EXPECT_EQ(cellAt(8, 8).owner, PLAYER_BLACK);
    EXPECT_EQ(gameState.playPhase, 1);
    EXPECT_EQ(std::string(textBuffer), "Jouez, joueur1 (blanc), il vous reste 10 pion(s)");
}

}  // namespace
