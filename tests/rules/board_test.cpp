// The board model: the level rule, the board operations and what each leaves in a cell, and
// what a new game resets.
#include "board/board.h"

#include <gtest/gtest.h>

#include "board_compare.h"
#include "common/timers.h"

namespace {

// Resets the whole process state and then clears the board. Each test therefore starts with all
// 300 cells empty and `movesLeft` and `movesPerTurn` at 1.
class BoardTest : public ::testing::Test {
  protected:
    void SetUp() override {
        resetProcessState();
        clearBoard();
    }
};

// Checks the values before any `clearBoard`. At process start every cell has `occupied` 0 rather
// than the -1 that `clearBoard` writes, and `movesPerTurn` 0 rather than 1.
TEST(BoardStart, ProcessStartsWithZeroCellsAndTheStartValues) {
    resetProcessState();
    for (const Cell& cell : board.cells) {
        EXPECT_EQ(cell.occupied, 0);
        EXPECT_EQ(cell.movesPerTurn, 0);
    }
    EXPECT_EQ(gameState.cursorX, 390);
    EXPECT_EQ(gameState.cursorY, 290);
    EXPECT_EQ(gameState.cursorUserControlled, 1);
    EXPECT_EQ(gameState.piecesPerPlayer, 10);
    EXPECT_EQ(gameState.blinkPeriod, 25);
    EXPECT_EQ(gameState.blinkCounter, 25);
    EXPECT_EQ(gameState.reserve[PLAYER_WHITE], 10);
    EXPECT_EQ(gameState.reserve[PLAYER_BLACK], 10);
    EXPECT_EQ(gameState.onBoard[PLAYER_WHITE], 10);
    EXPECT_EQ(gameState.onBoard[PLAYER_BLACK], 10);
    EXPECT_EQ(gameState.menuVisible, 1);
    EXPECT_EQ(gameState.demoOkPromptVisible, 1);
    EXPECT_EQ(gameState.demoTargetX, -1);
    EXPECT_EQ(gameState.demoTargetY, -1);
    EXPECT_EQ(gameState.playPhase, 0);
    EXPECT_EQ(gameState.placementPhase, 0);
    EXPECT_EQ(gameState.firstFrameDone, 0);
}

// Squares are 40 pixels wide and high. (390, 290) gives 390 / 40 = 9 and 290 / 40 = 7. (779, 579)
// gives 19 and 14, the last column and row.
TEST_F(BoardTest, SquareUnderCursorIsTheCursorDividedBySquares) {
    struct Case {
        int x, y, column, row;
    };
    for (const Case c : {Case{1, 1, 0, 0}, Case{39, 39, 0, 0}, Case{40, 40, 1, 1},
                         Case{390, 290, 9, 7}, Case{779, 579, 19, 14}}) {
        gameState.cursorX = c.x;
        gameState.cursorY = c.y;
        const Square square = squareUnderCursor();
        EXPECT_EQ(square.x, c.column) << c.x;
        EXPECT_EQ(square.y, c.row) << c.y;
    }
}

// Index is x × 15 + y, so (1, 0) is 15 and (19, 14) is 285 + 14 = 299, the last of 300 cells.
TEST_F(BoardTest, CellsAreStoredColumnMajor) {
    EXPECT_EQ(&cellAt(0, 1), &board.cells[1]);
    EXPECT_EQ(&cellAt(1, 0), &board.cells[15]);
    EXPECT_EQ(&cellAt(19, 14), &board.cells[299]);
}

// `updateLevels` maps kills to levels: 0–2 gives level 1, 3–4 gives 2, 5–6 gives 3, and 7 or more
// gives 4. A piece's moves per turn stay 1 up to level 2, become 2 at level 3, and 3 at level 4.
TEST_F(BoardTest, LevelAndMovesPerTurnFollowKills) {
    struct Case {
        int kills, level, movesPerTurn;
    };
    // Starting from a piece with one move per turn.
    const Case cases[] = {{0, 1, 1}, {2, 1, 1}, {3, 2, 1}, {4, 2, 1},
                          {5, 3, 2}, {6, 3, 2}, {7, 4, 3}, {30, 4, 3}};
    for (const Case& c : cases) {
        clearBoard();
        ASSERT_TRUE(placePiece(4, 4, PLAYER_BLACK, c.kills));
        EXPECT_EQ(cellAt(4, 4).level, 0) << "a new piece has level 0 until the next pass";
        updateLevels();
        EXPECT_EQ(cellAt(4, 4).level, c.level) << "kills " << c.kills;
        EXPECT_EQ(cellAt(4, 4).movesPerTurn, c.movesPerTurn) << "kills " << c.kills;
        removePiece(4, 4);
    }
}

// `markPiece` with owner -1 keeps the owner, and the last argument sets kills. Dropping from level
// 4 to level 1 leaves `movesPerTurn` at 3. Only reaching level 3 sets it, to 2, so the level rule
// never lowers it below levels 3 and 4.
TEST_F(BoardTest, LoweringKillsKeepsTheMovesOfTheHigherLevelBelowLevelThree) {
    ASSERT_TRUE(placePiece(2, 3, PLAYER_WHITE, 7));
    updateLevels();
    ASSERT_EQ(cellAt(2, 3).movesPerTurn, 3);
    markPiece(2, 3, -1, 0, 0);
    updateLevels();
    EXPECT_EQ(cellAt(2, 3).level, 1);
    EXPECT_EQ(cellAt(2, 3).movesPerTurn, 3);
    markPiece(2, 3, -1, 0, 5);
    updateLevels();
    EXPECT_EQ(cellAt(2, 3).level, 3);
    EXPECT_EQ(cellAt(2, 3).movesPerTurn, 2);
}

// Kills of -4 match no range, so the level set by hand stays 3. The empty square is skipped even
// with 9 kills; its `movesPerTurn` keeps the 1 from `clearBoard`.
TEST_F(BoardTest, LevelRuleLeavesNegativeKillsAndEmptySquaresAlone) {
    ASSERT_TRUE(placePiece(1, 1, PLAYER_WHITE, -4));
    cellAt(1, 1).level = 3;
    Cell& empty = cellAt(2, 2);
    empty.kills = 9;
    empty.level = 1;
    updateLevels();
    EXPECT_EQ(cellAt(1, 1).level, 3);
    EXPECT_EQ(empty.level, 1);
    EXPECT_EQ(empty.movesPerTurn, 1);
}

// `placePiece` writes every cell field. It resets the stale `movesPerTurn` and the highlight, and
// takes the piece id from the piece count before incrementing it. Placing on an occupied square
// returns false and leaves both the cell and the count untouched.
TEST_F(BoardTest, PlacePieceFillsAnEmptySquareAndRefusesAnOccupiedOne) {
    Cell& cell = cellAt(6, 7);
    cell.highlighted = 1;
    cell.movesPerTurn = 3;  // left by a level-4 piece captured there
    ASSERT_TRUE(placePiece(6, 7, PLAYER_BLACK, 2));
    EXPECT_EQ(cell.owner, PLAYER_BLACK);
    EXPECT_EQ(cell.pieceId, 0);
    EXPECT_EQ(cell.occupied, 1);
    EXPECT_EQ(cell.kills, 2);
    EXPECT_EQ(cell.level, 0);
    EXPECT_EQ(cell.movesLeft, 1);
    EXPECT_EQ(cell.movesPerTurn, 1) << "a new piece starts with one move per turn";
    EXPECT_EQ(cell.highlighted, 0);
    EXPECT_EQ(gameState.pieceCount, 1);

    const Cell before = cell;
    EXPECT_FALSE(placePiece(6, 7, PLAYER_WHITE, 0));
    EXPECT_TRUE(sameCell(before, cell));
    EXPECT_EQ(gameState.pieceCount, 1);
}

// Removing a piece keeps `movesPerTurn` at 3 from the level-4 piece. This is why `placePiece` must
// reset it to 1. A second removal on the now-empty square returns false and leaves the count at 0.
TEST_F(BoardTest, RemovePieceEmptiesTheSquareButKeepsItsMovesPerTurn) {
    ASSERT_TRUE(placePiece(3, 3, PLAYER_WHITE, 7));
    updateLevels();
    cellAt(3, 3).highlighted = 1;
    ASSERT_TRUE(removePiece(3, 3));
    const Cell& cell = cellAt(3, 3);
    EXPECT_EQ(cell.owner, -1);
    EXPECT_EQ(cell.pieceId, -1);
    EXPECT_EQ(cell.occupied, -1);
    EXPECT_EQ(cell.kills, 0);
    EXPECT_EQ(cell.level, 0);
    EXPECT_EQ(cell.movesLeft, 1);
    EXPECT_EQ(cell.movesPerTurn, 3);
    EXPECT_EQ(cell.highlighted, 0);
    EXPECT_EQ(gameState.pieceCount, 0);

    EXPECT_FALSE(removePiece(3, 3));
    EXPECT_EQ(gameState.pieceCount, 0);
}

// Ids follow the piece count. With two pieces placed and one removed, the count is 1, so the new
// piece gets id 1, which is the same id as the black piece still on (1, 0).
TEST_F(BoardTest, PieceIdsRepeatOnceAPieceIsRemoved) {
    ASSERT_TRUE(placePiece(0, 0, PLAYER_WHITE, 0));
    ASSERT_TRUE(placePiece(1, 0, PLAYER_BLACK, 0));
    ASSERT_TRUE(removePiece(0, 0));
    ASSERT_TRUE(placePiece(2, 0, PLAYER_WHITE, 0));
    EXPECT_EQ(cellAt(1, 0).pieceId, 1);
    EXPECT_EQ(cellAt(2, 0).pieceId, 1);
}

// Owner -1 and kills -1 keep those fields, so the first call changes only the highlight. On an
// empty square `markPiece` returns false and changes nothing.
TEST_F(BoardTest, MarkPieceChangesOnlyWhatItIsGiven) {
    ASSERT_TRUE(placePiece(5, 5, PLAYER_WHITE, 4));
    Cell expected = cellAt(5, 5);
    ASSERT_TRUE(markPiece(5, 5, -1, 1, -1));
    expected.highlighted = 1;
    EXPECT_TRUE(sameCell(expected, cellAt(5, 5)));

    ASSERT_TRUE(markPiece(5, 5, PLAYER_BLACK, 0, 6));
    EXPECT_EQ(cellAt(5, 5).owner, PLAYER_BLACK);
    EXPECT_EQ(cellAt(5, 5).kills, 6);
    EXPECT_EQ(cellAt(5, 5).highlighted, 0);

    const Cell empty = cellAt(6, 6);
    EXPECT_FALSE(markPiece(6, 6, PLAYER_WHITE, 1, 3));
    EXPECT_TRUE(sameCell(empty, cellAt(6, 6)));
}

// `clearBoard` writes only `occupied`, `movesLeft` and `movesPerTurn`. Owner, id, kills, level and
// highlight keep their old values behind `occupied` -1, and `pieceCount` is not touched.
TEST_F(BoardTest, ClearBoardEmptiesEverySquareButLeavesStaleFields) {
    ASSERT_TRUE(placePiece(8, 9, PLAYER_BLACK, 7));
    updateLevels();
    cellAt(8, 9).highlighted = 1;
    cellAt(8, 9).movesLeft = 3;
    clearBoard();
    for (const Cell& cell : board.cells) {
        EXPECT_EQ(cell.occupied, -1);
        EXPECT_EQ(cell.movesLeft, 1);
        EXPECT_EQ(cell.movesPerTurn, 1);
    }
    const Cell& stale = cellAt(8, 9);
    EXPECT_EQ(stale.owner, PLAYER_BLACK);
    EXPECT_EQ(stale.pieceId, 0);
    EXPECT_EQ(stale.kills, 7);
    EXPECT_EQ(stale.level, 4);
    EXPECT_EQ(stale.highlighted, 1);
    EXPECT_EQ(gameState.pieceCount, 1) << "clearBoard does not count pieces";
}

// Every field gets a non-reset value, so the test shows exactly which fields `resetGame` restores.
// The second group and the timer bank must come through unchanged.
TEST_F(BoardTest, ResetGamePreparesANewGameAndLeavesTheRestAlone) {
    GameState& s = gameState;
    s.reserve[0] = 0;
    s.reserve[1] = 3;
    s.onBoard[0] = 2;
    s.onBoard[1] = 0;
    s.menuVisible = s.playPhase = s.gameOver = s.demoMode = s.selectionActive = 1;
    s.currentPlayer = PLAYER_BLACK;
    s.pieceCount = 17;
    s.capturesThisTurn = 2;
    s.victorySoundPlayed = s.reinforcementPhase = s.saveScreenActive = s.placementPhase = 1;
    s.demoState = 3;
    s.demoStep = 2;
    s.demoOkPromptVisible = 0;
    s.clickLatch = 1;
    s.demoTargetX = s.demoTargetY = 100;
    // Left as they are.
    s.selectedX = 7;
    s.selectedY = 9;
    s.blinkCounter = 4;
    s.blinkHidden = 1;
    s.loadScreenActive = 1;
    s.firstFrameDone = 1;
    s.fileNameLength = 2;
    s.demoReturnX = 11;
    s.demoReturnY = 12;
    s.demoStepArmed = 1;
    s.demoClickDone = 1;
    // A running game-end timer at 37 checks that `resetGame` leaves the timer bank alone.
    resetTimers();
    setTimer(TIMER_GAME_END, 37);
    startTimer(TIMER_GAME_END);
    // The piece placed here checks that `resetGame` also empties the board and sets the piece
    // count back to 0.
    ASSERT_TRUE(placePiece(4, 4, PLAYER_WHITE, 0));

    resetGame();

    EXPECT_EQ(s.reserve[0], 10);
    EXPECT_EQ(s.reserve[1], 10);
    EXPECT_EQ(s.onBoard[0], 10);
    EXPECT_EQ(s.onBoard[1], 10);
    EXPECT_EQ(s.menuVisible, 0);
    EXPECT_EQ(s.currentPlayer, PLAYER_WHITE);
    EXPECT_EQ(s.playPhase + s.gameOver + s.demoMode + s.selectionActive, 0);
    EXPECT_EQ(s.pieceCount, 0);
    EXPECT_EQ(s.capturesThisTurn, 0);
    EXPECT_EQ(s.victorySoundPlayed + s.reinforcementPhase + s.saveScreenActive + s.placementPhase,
              0);
    EXPECT_EQ(cellAt(4, 4).occupied, -1);
    EXPECT_EQ(s.demoState, 0);
    EXPECT_EQ(s.demoStep, 0);
    EXPECT_EQ(s.demoOkPromptVisible, 1);
    EXPECT_EQ(s.clickLatch, 0);
    EXPECT_EQ(s.demoTargetX, -1);
    EXPECT_EQ(s.demoTargetY, -1);

    EXPECT_EQ(s.selectedX, 7);
    EXPECT_EQ(s.selectedY, 9);
    EXPECT_EQ(s.blinkCounter, 4);
    EXPECT_EQ(s.blinkHidden, 1);
    EXPECT_EQ(s.loadScreenActive, 1);
    EXPECT_EQ(s.firstFrameDone, 1);
    EXPECT_EQ(s.fileNameLength, 2);
    EXPECT_EQ(s.demoReturnX, 11);
    EXPECT_EQ(s.demoReturnY, 12);
    EXPECT_EQ(s.demoStepArmed, 1);
    EXPECT_EQ(s.demoClickDone, 1);
    EXPECT_EQ(timerBank.counters[TIMER_GAME_END], 37);
    EXPECT_EQ(timerBank.running[TIMER_GAME_END], 1);
}

}  // namespace
