// The play phase: the capture table, steps, the turn change with its refills and
// reinforcements, the selection and its click sound, the status line, and no move from a square
// that its piece has left.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board_compare.h"
#include "common/sound_id.h"
#include "rules_calls.h"
#include "rules_fixture.h"

namespace {

// Kills that give each level (index = level).
constexpr int kKillsFor[5] = {0, 0, 3, 5, 7};

// The jumps in the order the game tries them: the level they need, their direction, and how
// far they land (2: over one enemy, 3: over two).
struct Jump {
    int level;
    int dx;
    int dy;
    // Enemies stand at (dx*k, dy*k) for k from 1 to distance - 1, and the landing square is at
    // (dx*distance, dy*distance). For example, {3, -1, 0, 3} passes (-1, 0) and (-2, 0) and lands
    // on (-3, 0).
    int distance;
};
// There are four rows per level, in level order: level 1 jumps one enemy orthogonally, level 2 one
// enemy diagonally, level 3 two enemies orthogonally and level 4 two enemies diagonally. Each
// group repeats the direction order (-1, 0), (+1, 0), (0, +1), (0, -1), or (-1, -1), (+1, +1),
// (-1, +1), (+1, -1) for the diagonals.
constexpr Jump kJumps[CAPTURE_PATTERN_COUNT] = {
    {1, -1, 0, 2},  {1, +1, 0, 2},  {1, 0, +1, 2},  {1, 0, -1, 2},  {2, -1, -1, 2}, {2, +1, +1, 2},
    {2, -1, +1, 2}, {2, +1, -1, 2}, {3, -1, 0, 3},  {3, +1, 0, 3},  {3, 0, +1, 3},  {3, 0, -1, 3},
    {4, -1, -1, 3}, {4, +1, +1, 3}, {4, -1, +1, 3}, {4, +1, -1, 3},
};

// This is the mover's square in the jump and step tests. Three squares away in any direction gives
// columns 7 to 13 and rows 4 to 10, so every landing square of the table stays on the board.
constexpr Square kS{10, 7};

// Any value other than PLAYER_WHITE maps to white, so it gives the opposing side only when it is
// handed one of the two side constants.
int other(int side) {
    return side == PLAYER_WHITE ? PLAYER_BLACK : PLAYER_WHITE;
}

// Each test starts in the play phase, with white to move, ten pieces a side on the on-board
// counters, the board cleared by RulesGame and the sound log empty.
class PlayTest : public RulesGame {
  protected:
    void SetUp() override {
        RulesGame::SetUp();
        // The sound log is one static list shared by every test in the process. Emptying it here
        // means soundIds() then holds only this test's sounds.
        forgetSounds();
        startPlay();
    }

    // Places a piece and gives it the level and moves of its kills at once.
    static void put(int x, int y, int owner, int kills = 0) {
        // In gtest, a failed ASSERT inside a helper returns from put only, and the calling test
        // goes on without the piece.
        ASSERT_TRUE(placePiece(x, y, owner, kills));
        updateCellLevel(cellAt(x, y));
    }

    // Hands the turn over twice, so that every piece has its full moves for the turn.
    static void refillMoves() {
        endTurn();
        endTurn();
    }

    std::size_t soundCount() const { return soundIds().size(); }
    // Copies the whole log and keeps the part from start onwards. start must come from
    // soundCount() on the same log, so it is never past its end. With a log {CLICK, MOVE, ATTACK}
    // and start 2, it returns {ATTACK}.
    std::vector<int> soundsSince(std::size_t start) const {
        const std::vector<int> all = soundIds();
        return std::vector<int>(all.begin() + static_cast<long>(start), all.end());
    }
};

// Each row of capturePatterns is checked against kJumps: its landing offset is direction times
// distance, its enemy count is distance - 1, and its k-th enemy offset is direction times k + 1.
// Row 13, {4, -1, -1, 3}, must land on (-3, -3) over (-1, -1) and (-2, -2).
TEST_F(PlayTest, CaptureTableHoldsTheSixteenJumpsInOrder) {
    for (int i = 0; i < CAPTURE_PATTERN_COUNT; ++i) {
        const CapturePattern& row = capturePatterns[i];
        const Jump& jump = kJumps[i];
        // Failure messages count rows from 1.
        SCOPED_TRACE(i + 1);
        EXPECT_EQ(row.level, jump.level);
        EXPECT_EQ(row.landingDx, jump.dx * jump.distance);
        EXPECT_EQ(row.landingDy, jump.dy * jump.distance);
        // ASSERT rather than EXPECT: the inner loop is bounded by row.enemyCount, so a wrong count
        // stops the test here instead of comparing offsets of the wrong length.
        ASSERT_EQ(row.enemyCount, jump.distance - 1);
        for (int k = 0; k < row.enemyCount; ++k) {
            EXPECT_EQ(row.enemyDx[k], jump.dx * (k + 1));
            EXPECT_EQ(row.enemyDy[k], jump.dy * (k + 1));
        }
    }
}

// What stands between the mover and the landing square in one case of the table test.
enum class Between { Enemies, OwnPiece, EmptySquare };

struct JumpCase {
    int row;
    int side;
    int level;
    Between between;
    int odd;  // which square in between holds the own piece or is empty
};

// The array follows the order of Between, which the static_cast relies on. Row and odd are shown
// counting from 1.
std::string describe(const JumpCase& c) {
    const char* between[] = {"enemies", "own piece", "empty square"};
    return "row " + std::to_string(c.row + 1) + (c.side == PLAYER_WHITE ? ", white" : ", black") +
           ", level " + std::to_string(c.level) + ", " + between[static_cast<int>(c.between)] +
           " at " + std::to_string(c.odd + 1);
}

// For every row and both sides there are four kinds of case: a mover at exactly the row's level
// over enemies, one a level below, and, for each square in between, an own piece there or the
// square left empty. The last two use level 4, so the level alone would allow the jump. A
// distance-2 row gives 4 cases a side and a distance-3 row 6, 160 in all. The 8 level-0 cases from
// the level-1 rows are skipped.
TEST_F(PlayTest, EachJumpCapturesFromItsLevelOnlyOverEnemies) {
    std::vector<JumpCase> cases;
    for (int row = 0; row < CAPTURE_PATTERN_COUNT; ++row) {
        for (int side : {PLAYER_WHITE, PLAYER_BLACK}) {
            const Jump& jump = kJumps[row];
            cases.push_back({row, side, jump.level, Between::Enemies, 0});
            cases.push_back({row, side, jump.level - 1, Between::Enemies, 0});
            for (int odd = 0; odd < jump.distance - 1; ++odd) {
                cases.push_back({row, side, 4, Between::OwnPiece, odd});
                cases.push_back({row, side, 4, Between::EmptySquare, odd});
            }
        }
    }
    for (const JumpCase& c : cases) {
        SCOPED_TRACE(describe(c));
        const Jump& jump = kJumps[c.row];
        const int enemy = other(c.side);
        clearBoard();
        // Undoes what the previous case left: its selection, the side to move, its capture count,
        // and the on-board counts that the check of 10 - taken reads.
        gameState.selectionActive = 0;
        gameState.currentPlayer = static_cast<std::uint8_t>(c.side);
        gameState.capturesThisTurn = 0;
        gameState.onBoard[PLAYER_WHITE] = gameState.onBoard[PLAYER_BLACK] = 10;
        // Level 0 only comes from the "one below" case of a level-1 row.
        if (c.level > 0) {
            put(kS.x, kS.y, c.side, kKillsFor[c.level]);
        } else {
            continue;  // there is no level below 1
        }
        // Square k in between holds an enemy, except the odd one (index k - 1), which holds an own
        // piece or is left empty by clearBoard. With distance 3 and odd 1, k = 1 is an enemy and k
        // = 2 is the odd square.
        for (int k = 1; k < jump.distance; ++k) {
            const int x = kS.x + jump.dx * k;
            const int y = kS.y + jump.dy * k;
            if (c.between == Between::Enemies || k - 1 != c.odd) {
                put(x, y, enemy);
            } else if (c.between == Between::OwnPiece) {
                put(x, y, c.side);
            }
        }
        const Square target{kS.x + jump.dx * jump.distance, kS.y + jump.dy * jump.distance};
        // The first click selects the mover. mover is copied after it, once that frame has also
        // brought the levels up to date.
        clickSquare(kS.x, kS.y);
        const Cell mover = cellAt(kS.x, kS.y);
        // The board copy lets firstDifference tell whether the second click changed any square.
        // soundCount marks where that click's sounds start.
        const Board before = board;
        const std::size_t start = soundCount();

        clickSquare(target.x, target.y);

        // A capture is expected only when every square in between holds an enemy and the mover has
        // at least the row's level. Row 5, {2, -1, -1, 2}, with a level-1 mover expects nothing.
        const bool captures = c.between == Between::Enemies && c.level >= jump.level;
        if (!captures) {
            EXPECT_EQ(firstDifference(before, board), kNoSquare);
            EXPECT_TRUE(soundsSince(start).empty());
            EXPECT_EQ(gameState.onBoard[enemy], 10);
            EXPECT_EQ(gameState.capturesThisTurn, 0);
            continue;
        }
        // Enemies taken equal the squares in between: 1 for distance 2, 2 for distance 3.
        const int taken = jump.distance - 1;
        const Cell& landed = cellAt(target.x, target.y);
        EXPECT_EQ(landed.occupied, 1);
        EXPECT_EQ(landed.owner, c.side);
        // A level-3 mover placed with 5 kills that jumps two enemies lands with 7.
        EXPECT_EQ(landed.kills, mover.kills + taken);
        EXPECT_EQ(landed.movesLeft, mover.movesLeft) << "a capture costs no move";
        // The squares left behind are only emptied: they keep what stood there.
        EXPECT_EQ(cellAt(kS.x, kS.y).occupied, -1);
        EXPECT_EQ(cellAt(kS.x, kS.y).owner, c.side);
        EXPECT_EQ(cellAt(kS.x, kS.y).level, mover.level);
        for (int k = 1; k < jump.distance; ++k) {
            const Cell& jumped = cellAt(kS.x + jump.dx * k, kS.y + jump.dy * k);
            EXPECT_EQ(jumped.occupied, -1);
            EXPECT_EQ(jumped.owner, enemy);
        }
        EXPECT_EQ(gameState.onBoard[enemy], 10 - taken);
        EXPECT_EQ(gameState.onBoard[c.side], 10);
        EXPECT_EQ(gameState.capturesThisTurn, 1) << "a double capture counts once";
        EXPECT_EQ(gameState.currentPlayer, c.side) << "a capture does not end the turn";
        // The selection stays active after a capture, unlike after a step that ends the turn.
        EXPECT_EQ(gameState.selectionActive, 1);
        EXPECT_EQ(soundsSince(start), std::vector<int>{SOUND_ATTACK});
    }
}

// With 2 kills, below kKillsFor[2], the piece is level 1 with one move. Any neighbour step spends
// that last move and hands the turn to black.
TEST_F(PlayTest, APieceStepsToAnyOfItsEightNeighboursAndItsLastMoveEndsTheTurn) {
    const Square neighbours[] = {{+1, 0},  {-1, 0},  {0, +1},  {0, -1},
                                 {-1, -1}, {+1, +1}, {-1, +1}, {+1, -1}};
    for (const Square offset : neighbours) {
        SCOPED_TRACE(::testing::Message() << "offset " << offset);
        clearBoard();
        // Each offset gets a fresh game, because the previous step moved the piece and handed the
        // turn to black.
        resetGame();
        startPlay();
        put(kS.x, kS.y, PLAYER_WHITE, 2);
        const int pieceCount = gameState.pieceCount;
        clickSquare(kS.x, kS.y);
        const Cell mover = cellAt(kS.x, kS.y);
        const std::size_t start = soundCount();

        clickSquare(kS.x + offset.x, kS.y + offset.y);

        const Cell& moved = cellAt(kS.x + offset.x, kS.y + offset.y);
        EXPECT_TRUE(sameCell(moved, mover)) << "the whole piece goes along";
        const Cell& left = cellAt(kS.x, kS.y);
        EXPECT_EQ(left.occupied, -1);
        // A step, unlike a capture, also clears the owner of the square it left.
        EXPECT_EQ(left.owner, -1);
        EXPECT_EQ(gameState.pieceCount, pieceCount - 1);
        EXPECT_EQ(gameState.currentPlayer, PLAYER_BLACK);
        EXPECT_EQ(gameState.selectionActive, 0);
        EXPECT_EQ(soundsSince(start), std::vector<int>{SOUND_MOVE});
    }
}

// White level 1 stands at kS, with black at (+1, 0), (0, +1), (0, +2) and (-1, +1) from it, and a
// white level-3 piece at (-1, -1).
TEST_F(PlayTest, ClicksThatFitNoRuleChangeNothing) {
    put(kS.x, kS.y, PLAYER_WHITE);
    put(kS.x + 1, kS.y, PLAYER_BLACK);
    put(kS.x, kS.y + 1, PLAYER_BLACK);
    put(kS.x, kS.y + 2, PLAYER_BLACK);
    put(kS.x - 1, kS.y + 1, PLAYER_BLACK);
    put(kS.x - 1, kS.y - 1, PLAYER_WHITE, 5);
    // With nothing selected: an enemy piece, an empty square.
    for (const Square click : {Square{kS.x + 1, kS.y}, Square{kS.x - 1, kS.y}}) {
        const Board before = board;
        clickSquare(click.x, click.y);
        EXPECT_EQ(firstDifference(before, board), kNoSquare) << click;
        EXPECT_EQ(gameState.selectionActive, 0);
    }
    // Selects the level-1 white piece. start is taken afterwards, so its click sound is not
    // counted.
    clickSquare(kS.x, kS.y);
    const std::size_t start = soundCount();
    // With a level-1 piece selected: an enemy piece, an empty square two away over nothing, a
    // two-enemy jump and a diagonal jump it has not the level for, a knight's move, a far square.
    const Square clicks[] = {{kS.x + 1, kS.y},     {kS.x - 2, kS.y},     {kS.x, kS.y + 3},
                             {kS.x - 2, kS.y + 2}, {kS.x + 1, kS.y + 2}, {kS.x + 5, kS.y + 5}};
    // Against the pieces placed above: (0, +3) passes the two black pieces at (0, +1) and (0, +2),
    // which needs level 3, and (-2, +2) passes the black one at (-1, +1), which needs level 2.
    for (const Square click : clicks) {
        const Board before = board;
        clickSquare(click.x, click.y);
        EXPECT_EQ(firstDifference(before, board), kNoSquare) << click;
        // A refused click keeps the same piece selected and the turn with white.
        EXPECT_EQ(gameState.selectionActive, 1);
        EXPECT_EQ(gameState.selectedX, kS.x);
        EXPECT_EQ(gameState.selectedY, kS.y);
        EXPECT_EQ(gameState.currentPlayer, PLAYER_WHITE);
    }
    EXPECT_TRUE(soundsSince(start).empty());
}

// 7 kills equals kKillsFor[4], so the piece is level 4 and gets three moves per turn.
TEST_F(PlayTest, ALevelFourPieceStepsThreeTimesAndIsPickedUpAgainUnderTheHeldButton) {
    put(5, 5, PLAYER_WHITE, 7);
    put(15, 10, PLAYER_BLACK);
    refillMoves();
    ASSERT_EQ(cellAt(5, 5).movesLeft, 3);
    const std::size_t start = soundCount();

    clickSquare(5, 5);
    clickSquare(6, 5);  // first step
    EXPECT_EQ(gameState.currentPlayer, PLAYER_WHITE);
    EXPECT_EQ(cellAt(6, 5).movesLeft, 2);
    clickSquare(6, 5);  // the held button picks the piece up on its new square
    EXPECT_EQ(gameState.selectedX, 6);
    // The status line is written from the state the frame began with, so the piece picked up on
    // the last frame only shows on this one. Its square is already the selected one, so this click
    // plays no sound.
    clickSquare(6, 5);  // the status line now shows it
    EXPECT_NE(text().find("[2 mouvement(s)]"), std::string::npos) << text();
    clickSquare(7, 5);  // second step
    clickSquare(7, 5);
    clickSquare(8, 5);  // the third ends the turn
    EXPECT_EQ(gameState.currentPlayer, PLAYER_BLACK);
    EXPECT_EQ(gameState.selectionActive, 0);
    EXPECT_EQ(cellAt(8, 5).movesLeft, 3) << "refilled at the turn change";
    // Seven clicks give six sounds: a click for each new selection and a move for each step. The
    // click on the already selected square plays nothing.
    EXPECT_EQ(soundsSince(start), (std::vector<int>{SOUND_CLICK, SOUND_MOVE, SOUND_CLICK,
                                                    SOUND_MOVE, SOUND_CLICK, SOUND_MOVE}));
}

TEST_F(PlayTest, AStepOnAnyPiecesLastMoveEndsTheTurnAndRefillsEveryPiece) {
    put(3, 3, PLAYER_WHITE, 5);   // level 3: two moves
    put(9, 9, PLAYER_WHITE);      // level 1
    put(14, 4, PLAYER_BLACK, 5);  // level 3, one move spent
    refillMoves();
    // Set after the refill, so that reading 2 again at the end shows the turn change refilled
    // black's piece too.
    cellAt(14, 4).movesLeft = 1;

    clickSquare(3, 3);
    // (4, 4) is diagonal to (3, 3). The level-3 piece keeps one of its two moves, and white keeps
    // the turn.
    clickSquare(4, 4);  // an extra step
    EXPECT_EQ(gameState.currentPlayer, PLAYER_WHITE);
    EXPECT_EQ(cellAt(4, 4).movesLeft, 1);
    releaseButton();
    playFrame();
    clickSquare(9, 9);
    // The turn ends on this piece's last move even though (4, 4) still had one left. After the
    // change, every piece of both sides has its full moves again.
    clickSquare(9, 10);  // the level-1 piece's only move
    EXPECT_EQ(gameState.currentPlayer, PLAYER_BLACK);
    EXPECT_EQ(cellAt(4, 4).movesLeft, 2);
    EXPECT_EQ(cellAt(9, 10).movesLeft, 1);
    EXPECT_EQ(cellAt(14, 4).movesLeft, 2);
}

// The level-1 white piece jumps (3, 2) orthogonally, is picked up on its landing square, then
// jumps (4, 3) the same way; both are level-1 jumps.
TEST_F(PlayTest, CapturesAreFreeAndTwoOfThemEarnAReinforcementAfterTheStep) {
    put(2, 2, PLAYER_WHITE);
    put(3, 2, PLAYER_BLACK);
    put(4, 3, PLAYER_BLACK);
    put(12, 12, PLAYER_BLACK);

    clickSquare(2, 2);
    clickSquare(4, 2);  // over (3, 2)
    clickSquare(4, 2);  // picked up again
    clickSquare(4, 4);  // over (4, 3)
    EXPECT_EQ(gameState.capturesThisTurn, 2);
    EXPECT_EQ(gameState.currentPlayer, PLAYER_WHITE);
    // Neither capture spent the level-1 piece's single move.
    EXPECT_EQ(cellAt(4, 4).movesLeft, 1);
    // 10 from startPlay, minus the two taken.
    EXPECT_EQ(gameState.onBoard[PLAYER_BLACK], 8);
    clickSquare(4, 4);
    // This step spends the last move. The turn passes to black, and two captures make a
    // reinforcement of 2 / 2 = 1 for white, so play gives way to a placement.
    clickSquare(5, 5);  // the step ends the turn
    EXPECT_EQ(gameState.currentPlayer, PLAYER_BLACK);
    EXPECT_EQ(gameState.playPhase, 0);
    EXPECT_EQ(gameState.placementPhase, 1);
    EXPECT_EQ(gameState.reinforcementPhase, 1);
    // The reinforcement goes to the side that captured, although the side to move is already
    // black.
    EXPECT_EQ(gameState.reserve[PLAYER_WHITE], 1);
    EXPECT_EQ(gameState.capturesThisTurn, 0);

    // White puts the new piece down, then black moves.
    clickSquare(5, 5);  // still held over the piece: nothing placed
    // Placement runs as its own section here, without playFrame. With the cursor over the occupied
    // (5, 5), it places nothing.
    updatePlacement();
    EXPECT_EQ(gameState.reserve[PLAYER_WHITE], 1);
    // Over the empty (0, 14), the reserve piece goes down. White's count goes from 10 to 11, and
    // play resumes with black to move.
    holdOver(0, 14);
    updatePlacement();
    EXPECT_EQ(cellAt(0, 14).owner, PLAYER_WHITE);
    EXPECT_EQ(gameState.onBoard[PLAYER_WHITE], 11);
    EXPECT_EQ(gameState.playPhase, 1);
    EXPECT_EQ(gameState.placementPhase, 0);
    EXPECT_EQ(gameState.reinforcementPhase, 0);
    EXPECT_EQ(gameState.currentPlayer, PLAYER_BLACK);
}

// The reinforcement is the turn's captures halved and rounded down: 7 gives 3, and 1 gives 0,
// which lets play go straight on.
TEST_F(PlayTest, ReinforcementIsHalfTheCapturesOfTheTurnForTheSideThatPlayed) {
    struct Case {
        int side;
        int captures;
        int reinforcement;  // 0: none, play goes on
    };
    const Case cases[] = {{PLAYER_WHITE, 0, 0}, {PLAYER_WHITE, 1, 0}, {PLAYER_WHITE, 2, 1},
                          {PLAYER_WHITE, 3, 1}, {PLAYER_WHITE, 4, 2}, {PLAYER_WHITE, 5, 2},
                          {PLAYER_WHITE, 6, 3}, {PLAYER_WHITE, 7, 3}, {PLAYER_BLACK, 4, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "side " << c.side << ", captures " << c.captures);
        clearBoard();
        resetGame();
        startPlay();
        gameState.currentPlayer = static_cast<std::uint8_t>(c.side);
        // Both reserves start at 5. A reserve of c.reinforcement afterwards shows the value is
        // stored rather than added, and the other side's 5 shows it is left alone.
        gameState.reserve[PLAYER_WHITE] = gameState.reserve[PLAYER_BLACK] = 5;
        put(7, 7, c.side);
        clickSquare(7, 7);
        // Set between the selecting click and the step, the frame that ends the turn and reads it.
        gameState.capturesThisTurn = c.captures;
        // (8, 8) is a diagonal neighbour, and the level-1 piece's only move ends the turn.
        clickSquare(8, 8);
        EXPECT_EQ(gameState.currentPlayer, other(c.side));
        EXPECT_EQ(gameState.capturesThisTurn, 0);
        if (c.reinforcement == 0) {
            EXPECT_EQ(gameState.playPhase, 1);
            EXPECT_EQ(gameState.placementPhase, 0);
            EXPECT_EQ(gameState.reserve[c.side], 5);
        } else {
            EXPECT_EQ(gameState.playPhase, 0);
            EXPECT_EQ(gameState.placementPhase, 1);
            EXPECT_EQ(gameState.reinforcementPhase, 1);
            EXPECT_EQ(gameState.reserve[c.side], c.reinforcement) << "stored, not added";
        }
        EXPECT_EQ(gameState.reserve[other(c.side)], 5);
    }
}

TEST_F(PlayTest, NothingMovesFromTheSquareAPieceHasJustLeftByAStep) {
    // 5 kills give level 3, with two moves after the refill.
    put(5, 5, PLAYER_WHITE, 5);
    put(15, 5, PLAYER_BLACK);
    refillMoves();
    clickSquare(5, 5);
    clickSquare(5, 6);  // an extra step: one move left, the selection still names (5, 5)
    releaseButton();
    playFrame();
    const Board before = board;
    const std::size_t start = soundCount();

    // (4, 4) is next to (5, 5) but two rows from (5, 6), so only a move from the vacated square
    // could reach it.
    clickSquare(4, 4);  // an empty neighbour of the vacated square

    EXPECT_EQ(firstDifference(before, board), kNoSquare);
    EXPECT_TRUE(soundsSince(start).empty());
    EXPECT_EQ(gameState.currentPlayer, PLAYER_WHITE) << "no turn ends without a piece moving";
    EXPECT_EQ(gameState.selectionActive, 1);
}

TEST_F(PlayTest, NothingMovesFromTheSquareAPieceHasJustLeftByACapture) {
    put(5, 5, PLAYER_WHITE, 3);  // level 2
    put(6, 5, PLAYER_BLACK);
    put(4, 4, PLAYER_BLACK);
    clickSquare(5, 5);
    clickSquare(7, 5);  // capture: (5, 5) is emptied but keeps the capturer's level and moves
    releaseButton();
    playFrame();
    const Board before = board;
    const int blackOnBoard = gameState.onBoard[PLAYER_BLACK];
    const std::size_t start = soundCount();

    // From (5, 5), this would be a level-2 diagonal jump over the black (4, 4). From (7, 5), where
    // the piece stands, (3, 3) is four columns away.
    clickSquare(3, 3);  // a diagonal jump over (4, 4) from the vacated square
    // (5, 4) is next to (5, 5) but two columns from (7, 5).
    clickSquare(5, 4);  // a step from it

    EXPECT_EQ(firstDifference(before, board), kNoSquare);
    EXPECT_EQ(gameState.onBoard[PLAYER_BLACK], blackOnBoard);
    // Still the one capture made before these two clicks.
    EXPECT_EQ(gameState.capturesThisTurn, 1);
    EXPECT_EQ(gameState.currentPlayer, PLAYER_WHITE);
    EXPECT_TRUE(soundsSince(start).empty());
}

TEST_F(PlayTest, TheClickSoundPlaysOnlyWhenANewSquareIsSelected) {
    put(2, 2, PLAYER_WHITE);
    put(6, 6, PLAYER_WHITE);
    // Distinct blink values, so any change to them can be seen.
    gameState.blinkPeriod = 25;
    gameState.blinkCounter = 7;

    clickSquare(2, 2);
    EXPECT_EQ(gameState.blinkCounter, 7) << "a first selection leaves the blink running";
    for (int frame = 0; frame < 5; ++frame) {
        gameState.blinkCounter = 3;
        // A click on the square already selected resets blinkCounter to blinkPeriod on every
        // frame.
        clickSquare(2, 2);  // held: the blink starts over, no new sound
        EXPECT_EQ(gameState.blinkCounter, 25);
    }
    EXPECT_EQ(cellAt(2, 2).highlighted, 0) << "re-selecting the same square clears its mark";
    // A new square moves the mark and plays a click.
    clickSquare(6, 6);
    EXPECT_EQ(cellAt(2, 2).highlighted, 0);
    EXPECT_EQ(cellAt(6, 6).highlighted, 1);
    clickSquare(2, 2);
    // One click sound each for (2, 2), (6, 6) and (2, 2) again; the five held frames played none.
    EXPECT_EQ(soundIds(), (std::vector<int>{SOUND_CLICK, SOUND_CLICK, SOUND_CLICK}));
}

TEST_F(PlayTest, SelectingTheLastRecordedSquareAgainIsSilent) {
    // At the start of a game the recorded square is (0, 0) (or the previous game's).
    put(0, 0, PLAYER_WHITE);
    // The sound follows a change of the recorded square, not selectionActive. With (0, 0) recorded
    // and nothing selected, the click selects (0, 0) silently.
    gameState.selectedX = gameState.selectedY = 0;
    clickSquare(0, 0);
    EXPECT_EQ(gameState.selectionActive, 1);
    EXPECT_TRUE(soundIds().empty());
}

TEST_F(PlayTest, AnEmptySquareIsNeverSelectedWhateverItsStaleOwner) {
    put(4, 4, PLAYER_WHITE);
    // Removing the piece and then setting the owner leaves an empty square with an owner, as a
    // capture leaves the squares it empties.
    ASSERT_TRUE(removePiece(4, 4));
    cellAt(4, 4).owner = PLAYER_WHITE;
    clickSquare(4, 4);
    EXPECT_EQ(gameState.selectionActive, 0);
    EXPECT_TRUE(soundIds().empty());
}

// startPlay(7, 4) sets the on-board count the line shows for the side to move. 6 kills make the
// piece level 3 (kKillsFor[3] is 5, kKillsFor[4] is 7), with two moves after the refill. The
// selected part therefore shows 2 moves, level 3 and 6 kills.
TEST_F(PlayTest, TheStatusLineNamesThePlayerAndTheSelectedPiece) {
    struct Case {
        int side;
        bool selected;
        const char* text;
    };
    const Case cases[] = {
        {PLAYER_WHITE, false, "Jouez, joueur1 (blanc), il vous reste 7 pion(s)"},
        {PLAYER_WHITE, true,
         "Jouez, joueur1 (blanc), il vous reste 7 pion(s) [2 mouvement(s)] Pion s\xE9"
         "lectionn\xE9"
         " : Niveau3, Tu\xE9"
         "s6"},
        {PLAYER_BLACK, false, "Jouez, joueur2 (noir), il vous reste 4 pion(s)"},
        {PLAYER_BLACK, true,
         "Jouez, joueur2 (noir), il vous reste 4 pion(s) [2 mouvement(s)] Pion s\xE9"
         "lectionn\xE9"
         " : Niveau3, Tu\xE9"
         "s6"},
    };
    for (const Case& c : cases) {
        clearBoard();
        startPlay(7, 4);
        gameState.currentPlayer = static_cast<std::uint8_t>(c.side);
        // The previous case may have left a piece selected.
        gameState.selectionActive = 0;
        put(9, 9, c.side, 6);
        refillMoves();
        if (c.selected) {
            clickSquare(9, 9);
        }
        // One more frame with the button up: the line shows the state the frame started with, and
        // that state now holds the selection.
        releaseButton();
        playFrame();
        EXPECT_EQ(text(), c.text);
    }
}

// The line this frame writes has no piece part, because it shows the state from before this click
// selected the piece.
TEST_F(PlayTest, TheStatusLineShowsTheStateTheFrameFound) {
    put(9, 9, PLAYER_WHITE);
    clickSquare(9, 9);
    EXPECT_EQ(text(), "Jouez, joueur1 (blanc), il vous reste 10 pion(s)");
}

// Each flag is raised on its own. textBuffer is emptied first, so an empty text proves the frame
// wrote nothing. After the loop, the play phase itself is switched off with no flag raised.
TEST_F(PlayTest, NothingHappensOutsideThePlayPhaseOrUnderAMenuOrScreen) {
    put(9, 9, PLAYER_WHITE);
    std::uint8_t* flags[] = {&gameState.menuVisible, &gameState.saveScreenActive,
                             &gameState.loadScreenActive};
    for (std::uint8_t* flag : flags) {
        *flag = 1;
        textBuffer[0] = '\0';
        clickSquare(9, 9);
        EXPECT_EQ(text(), "");
        EXPECT_EQ(gameState.selectionActive, 0);
        *flag = 0;
    }
    gameState.playPhase = 0;
    clickSquare(9, 9);
    EXPECT_EQ(text(), "");
    EXPECT_EQ(gameState.selectionActive, 0);
}

}  // namespace
