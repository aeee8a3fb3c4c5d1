// The computer's own copy of the rules against the game's: every move it can think of, played
// through the game's play section, leaves the position it expected.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "computer/position.h"
#include "rules_fixture.h"

namespace {

using computer::Action;
using computer::ActionKind;
using computer::Position;
using computer::squareIndex;

class ComputerRules : public RulesGame {
  protected:
    // A random position: pieces of both sides with kills from 0 to 8, each with a random number
    // of moves left within its moves per turn, and 0 to 2 captures made in the turn.
    static void randomPosition(std::mt19937& random, int side) {
        clearBoard();
        const int pieces = 8 + static_cast<int>(random() % 30);
        int count[2] = {0, 0};
        for (int i = 0; i < pieces; ++i) {
            const int x = static_cast<int>(random() % BOARD_COLUMNS);
            const int y = static_cast<int>(random() % BOARD_ROWS);
            const int owner = static_cast<int>(random() % 2);
            if (placePiece(x, y, owner, static_cast<int>(random() % 9))) {
                ++count[owner];
            }
        }
        updateLevels();
        for (Cell& cell : board.cells) {
            if (cell.occupied != -1) {
                cell.movesLeft = 1 + static_cast<int>(random() % cell.movesPerTurn);
            }
        }
        startPlay(count[PLAYER_WHITE], count[PLAYER_BLACK]);
        gameState.currentPlayer = static_cast<std::uint8_t>(side);
        gameState.capturesThisTurn = static_cast<int>(random() % 3);
        gameState.selectionActive = 0;
    }

    static std::vector<Action> everyAction(const Position& position) {
        std::vector<Action> actions;
        computer::forEachCapture(position, position.side, [&](int from, int rule) {
            const int to = from + computer::captureRules()[rule].landing;
            actions.push_back(Action{ActionKind::Capture, static_cast<std::int16_t>(from),
                                     static_cast<std::int16_t>(to)});
        });
        for (int x = 0; x < BOARD_COLUMNS; ++x) {
            for (int y = 0; y < BOARD_ROWS; ++y) {
                const int from = squareIndex(x, y);
                if (position.at[from].owner != position.side) {
                    continue;
                }
                for (const int offset : computer::kNeighbourOffsets) {
                    if (position.at[from + offset].owner == computer::kEmpty) {
                        actions.push_back(Action{ActionKind::Step, static_cast<std::int16_t>(from),
                                                 static_cast<std::int16_t>(from + offset)});
                    }
                }
            }
        }
        return actions;
    }

    static void click(int square) {
        clickSquare(computer::columnOf(square), computer::rowOf(square));
        releaseButton();
    }
};

TEST_F(ComputerRules, EveryMoveItThinksOfIsTheMoveTheGameMakes) {
    std::mt19937 random(20240611);
    int captures = 0;
    int turnEnds = 0;
    int reinforcements = 0;
    for (int round = 0; round < 300; ++round) {
        const int side = round % 2;
        randomPosition(random, side);
        Position before;
        computer::readPosition(board, gameState, side, before);
        const std::vector<Action> actions = everyAction(before);
        ASSERT_FALSE(actions.empty());
        // Captures are rarer than steps: try every one of them, and a few steps.
        for (const Action& action : actions) {
            if (action.kind == ActionKind::Step && random() % 8 != 0) {
                continue;
            }
            const Board savedBoard = board;
            const GameState savedState = gameState;
            Position expected = before;
            bool ended = false;
            if (action.kind == ActionKind::Capture) {
                computer::applyCapture(expected, action.from,
                                       computer::captureRuleFor(expected, action.from, action.to));
                ++captures;
            } else {
                ended = computer::applyStep(expected, action.from, action.to);
            }
            click(action.from);
            click(action.to);
            const int nowSide = gameState.currentPlayer;
            Position after;
            computer::readPosition(board, gameState, nowSide, after);
            ASSERT_EQ(expected.side, nowSide) << "round " << round;
            EXPECT_EQ(computer::positionKey(expected), computer::positionKey(after))
                << "round " << round;
            for (int square = 0; square < computer::kSquares; ++square) {
                const computer::Piece& e = expected.at[square];
                const computer::Piece& a = after.at[square];
                ASSERT_EQ(e.owner, a.owner) << "round " << round << " square " << square;
                if (e.owner == PLAYER_WHITE || e.owner == PLAYER_BLACK) {
                    ASSERT_EQ(e.kills, a.kills);
                    ASSERT_EQ(e.level, a.level);
                    ASSERT_EQ(e.movesLeft, a.movesLeft);
                    ASSERT_EQ(e.movesPerTurn, a.movesPerTurn);
                }
            }
            EXPECT_EQ(expected.count[0], gameState.onBoard[0]);
            EXPECT_EQ(expected.count[1], gameState.onBoard[1]);
            if (ended) {
                ++turnEnds;
                EXPECT_EQ(expected.reinforcement > 0, gameState.reinforcementPhase == 1);
                if (expected.reinforcement > 0) {
                    ++reinforcements;
                    EXPECT_EQ(expected.reinforcement, gameState.reserve[side]);
                }
            } else {
                EXPECT_EQ(expected.captures, gameState.capturesThisTurn);
            }
            board = savedBoard;
            gameState = savedState;
        }
    }
    // The random positions reach every kind of move.
    EXPECT_GT(captures, 100);
    EXPECT_GT(turnEnds, 100);
    EXPECT_GT(reinforcements, 10);
}

// A saved game may hold any number in a cell: the computer's copy of a piece compares as the
// game's does, now and after more kills, so it never plans a capture the game refuses.
TEST_F(ComputerRules, ReadsAnyNumberInACellAsTheRulesDo) {
    struct Case {
        int kills;
        int level;
        int movesLeft;
    };
    const Case cases[] = {
        {-65530, 3, 1}, {-1, -254, 1}, {-7, 300, 1}, {70000, 1, 1}, {2, 1, 5000}, {6, 1, 2},
    };
    for (const Case& c : cases) {
        clearBoard();
        ASSERT_TRUE(placePiece(5, 5, PLAYER_WHITE, 0));
        Cell& cell = board.cells[5 * BOARD_ROWS + 5];
        cell.kills = c.kills;
        cell.level = c.level;
        cell.movesLeft = c.movesLeft;
        Position position;
        computer::readPosition(board, gameState, PLAYER_WHITE, position);
        computer::Piece piece = position.at[squareIndex(5, 5)];
        Cell game = cell;
        for (int kills = 0; kills <= 20; ++kills) {
            updateCellLevel(game);
            computer::applyLevelRule(piece);
            for (int level = 0; level <= 5; ++level) {
                EXPECT_EQ(piece.level >= level, game.level >= level)
                    << "kills " << c.kills << " + " << kills << ", level " << c.level;
            }
            EXPECT_EQ(piece.movesPerTurn, game.movesPerTurn)
                << "kills " << c.kills << " + " << kills;
            ++game.kills;
            ++piece.kills;
        }
        EXPECT_EQ(position.at[squareIndex(5, 5)].movesLeft <= 1, cell.movesLeft <= 1);
    }
}

TEST_F(ComputerRules, CaptureRulesComeFromTheGamesTable) {
    ASSERT_EQ(computer::captureRuleCount(), CAPTURE_PATTERN_COUNT);
    for (int i = 0; i < CAPTURE_PATTERN_COUNT; ++i) {
        const CapturePattern& pattern = capturePatterns[i];
        const computer::CaptureRule& rule = computer::captureRules()[i];
        const int from = squareIndex(10, 7);
        EXPECT_EQ(from + rule.landing, squareIndex(10 + pattern.landingDx, 7 + pattern.landingDy));
        EXPECT_EQ(rule.level, pattern.level);
        ASSERT_EQ(rule.enemyCount, pattern.enemyCount);
        for (int e = 0; e < rule.enemyCount; ++e) {
            EXPECT_EQ(from + rule.enemies[e],
                      squareIndex(10 + pattern.enemyDx[e], 7 + pattern.enemyDy[e]));
        }
    }
}

}  // namespace
