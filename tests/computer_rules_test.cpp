// The computer's own copy of the rules against the game's: the moves its generator finds are
// exactly the clicks the game's play section accepts, and every move it can think of, played
// through the play section, leaves the position it expected.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "arena/arena.h"
#include "computer/position.h"
#include "computer_rules_fixture.h"
#include "kit/commands.h"
#include "kit/fresh_run.h"
#include "kit/script.h"
#include "kit/work_folder.h"
#include "platform/headless/headless.h"
#include "shell/app.h"

namespace {

using computer::Action;
using computer::ActionKind;
using computer::Position;
using computer::squareIndex;

namespace hl = plat::headless;

// A position of a game: the board and state as they were.
struct Snapshot {
    Board board;
    GameState state;
    std::string where;
};

// The positions a recorded game passes through in play, each time it waits for the script's
// next command (after every click), each position once.
std::vector<Snapshot> positionsOfRecording(const std::string& text, const std::string& name) {
    std::vector<kit::Command> commands;
    kit::ScriptError error;
    EXPECT_TRUE(kit::parseScript(text, commands, error)) << name << ": " << error.message;
    std::vector<Snapshot> positions;
    std::set<std::uint64_t> seen;
    kit::startFreshRun();
    auto script = std::make_shared<kit::ScriptDriver>(commands);
    hl::setDriver([&, script] {
        if (gameState.playPhase && !gameState.menuVisible && !gameState.saveScreenActive &&
            !gameState.loadScreenActive && !gameState.gameOver) {
            Position position;
            computer::readPosition(board, gameState, sideToMove(gameState), position);
            if (seen.insert(computer::positionKey(position)).second) {
                positions.push_back(Snapshot{board, gameState,
                                             name + " frame " + std::to_string(hl::frameNumber())});
            }
        }
        return (*script)();
    });
    try {
        gameMain();
    } catch (const hl::RunEnded&) {
    } catch (const hl::ProcessExit&) {
    } catch (const kit::Diverged&) {
        ADD_FAILURE() << name << ": the recording diverged at frame " << hl::frameNumber();
    }
    hl::setDriver([] { return false; });
    return positions;
}

std::string readText(const std::filesystem::path& path) {
    std::ifstream file(path);
    EXPECT_TRUE(file.good()) << path;
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

class ComputerRules : public ComputerRulesGame {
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

// The moves in one set and not in the other, one per line.
std::string movesOnlyIn(const std::set<RulesMove>& these, const std::set<RulesMove>& those) {
    std::vector<RulesMove> only;
    std::set_difference(these.begin(), these.end(), those.begin(), those.end(),
                        std::back_inserter(only));
    std::ostringstream text;
    for (const RulesMove& move : only) {
        text << "\n  " << move;
    }
    return text.str();
}

// Both ways: every move the computer's generator finds is a click the rules accept, and every
// click the rules accept is a move it finds, in random positions and in the positions of played
// games: the scenario of a whole game (every level of piece, reinforcements) and games the arena
// records.
TEST_F(ComputerRules, ItsMovesAreExactlyTheMovesTheRulesAccept) {
    // The recordings run the whole game, in a working folder of their own.
    const kit::WorkFolder folder(GORVENDAL_GAME_DIR, "gorvendal-computer-rules-");
    ASSERT_TRUE(folder.ready());
    std::vector<Snapshot> positions;
    std::mt19937 random(20261213);
    for (int round = 0; round < 100; ++round) {
        randomPosition(random, round % 2);
        positions.push_back(Snapshot{board, gameState, "random position " + std::to_string(round)});
    }
    const std::filesystem::path source = GORVENDAL_SOURCE_DIR;
    const std::vector<Snapshot> scenario =
        positionsOfRecording(readText(source / "tests/scenarios/whole_game.txt"), "whole_game.txt");
    EXPECT_GT(scenario.size(), 10u);
    positions.insert(positions.end(), scenario.begin(), scenario.end());
    // Games recorded by the arena: one won by level 3 (a few turns of many captures), and a
    // longer one of simple players.
    const struct {
        const char* white;
        const char* black;
        int turnLimit;
    } games[] = {{"computer:3", "greedy", 100}, {"random", "greedy", 100}};
    for (const auto& game : games) {
        arena::Options options;
        ASSERT_TRUE(arena::parsePlayerChoice(game.white, options.white));
        ASSERT_TRUE(arena::parsePlayerChoice(game.black, options.black));
        options.turnLimit = game.turnLimit;
        options.recordDir = (folder.path() / "games").string();
        arena::Summary summary;
        arena::playGame(options, 0, summary);
        const std::string name = std::string(game.white) + " against " + game.black;
        const std::vector<Snapshot> played =
            positionsOfRecording(readText(folder.path() / "games" / "game-0001.txt"), name);
        EXPECT_GT(played.size(), 10u) << name;
        positions.insert(positions.end(), played.begin(), played.end());
    }

    int levelsSeen[5] = {0, 0, 0, 0, 0};  // captures found, by the level they need
    int moves = 0;
    for (const Snapshot& snapshot : positions) {
        board = snapshot.board;
        gameState = snapshot.state;
        Position position;
        computer::readPosition(board, gameState, sideToMove(gameState), position);
        const std::set<RulesMove> generated = generatedMoves(position);
        const std::set<RulesMove> accepted = movesTheRulesAccept();
        EXPECT_EQ(generated.size(), accepted.size()) << snapshot.where;
        EXPECT_EQ(movesOnlyIn(generated, accepted), "")
            << snapshot.where << ": found by the computer only";
        EXPECT_EQ(movesOnlyIn(accepted, generated), "")
            << snapshot.where << ": accepted by the rules only";
        computer::forEachCapture(position, position.side, [&](int, int rule) {
            ++levelsSeen[computer::captureRules()[rule].level];
        });
        moves += static_cast<int>(generated.size());
    }
    // The positions reach captures of every level.
    for (int level = 1; level <= 4; ++level) {
        EXPECT_GT(levelsSeen[level], 0) << "no capture of level " << level;
    }
    EXPECT_GT(moves, 1000);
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
