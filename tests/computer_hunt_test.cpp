// The hunt for the other side's last pieces (computer/hunt.h), judged by the rules' own moves:
// what the other side can do after the hunter's step is worked out here from every step it can
// make, not from the search.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

#include "computer/hunt.h"

namespace {

using computer::HuntSearch;
using computer::Position;
using computer::squareIndex;

using Squares = std::vector<std::pair<int, int>>;

Position positionWith(const Squares& white, const Squares& black) {
    Position position;
    computer::clearPosition(position);
    for (const auto& [x, y] : white) {
        computer::applyPlacement(position, squareIndex(x, y), PLAYER_WHITE);
    }
    for (const auto& [x, y] : black) {
        computer::applyPlacement(position, squareIndex(x, y), PLAYER_BLACK);
    }
    position.side = PLAYER_WHITE;
    return position;
}

bool canCapture(const Position& position, int side) {
    bool found = false;
    computer::forEachCapture(position, side, [&](int, int) { found = true; });
    return found;
}

// Black to move: it has a step, it cannot take anything, and every step it has loses a piece.
bool blackLosesAPiece(const Position& position) {
    if (canCapture(position, PLAYER_BLACK)) {
        return false;
    }
    int steps = 0;
    bool lost = true;
    computer::forEachStep(position, PLAYER_BLACK, [&](int from, int to) {
        ++steps;
        Position after = position;
        computer::applyStep(after, from, to);
        lost = lost && canCapture(after, PLAYER_WHITE);
    });
    return steps > 0 && lost;
}

// True when some step of white's leaves black to lose a piece.
bool whiteWinsInOne(const Position& position) {
    bool wins = false;
    computer::forEachStep(position, PLAYER_WHITE, [&](int from, int to) {
        Position after = position;
        computer::applyStep(after, from, to);
        wins = wins || blackLosesAPiece(after);
    });
    return wins;
}

Position afterHunt(const Position& position, std::uint64_t seed, int* value = nullptr) {
    HuntSearch hunt;
    hunt.start(position, seed, -1, nullptr, 0);
    int rounds = 0;
    for (;;) {
        int work = 200;
        if (hunt.run(work)) {
            break;
        }
        EXPECT_LT(++rounds, 100000) << "the hunt does not end";
        if (rounds >= 100000) {
            break;
        }
    }
    EXPECT_TRUE(hunt.found());
    if (value != nullptr) {
        *value = hunt.bestValue();
    }
    Position after = position;
    const computer::Action step = hunt.bestStep();
    computer::applyStep(after, step.from, step.to);
    return after;
}

// The steps between each of white's pieces and (x, y), added up.
int whiteStepsTo(const Position& position, int x, int y) {
    int total = 0;
    for (int column = 0; column < BOARD_COLUMNS; ++column) {
        for (int row = 0; row < BOARD_ROWS; ++row) {
            if (position.at[squareIndex(column, row)].owner == PLAYER_WHITE) {
                total += std::max(std::abs(column - x), std::abs(row - y));
            }
        }
    }
    return total;
}

struct Case {
    const char* name;
    Squares white;
    Squares black;
};

// Lone pieces and small groups, in the open, on an edge, in a corner, with the hunters near
// them, far from them, and where a careless step gives a hunter away.
const Case kCases[] = {
    {"corner, one step from closing", {{2, 0}, {0, 2}, {3, 2}, {12, 9}}, {{0, 0}}},
    {"corner, where blocking its last square would stop the game",
     {{1, 0}, {2, 0}, {0, 1}, {0, 2}, {3, 3}, {10, 10}},
     {{0, 0}}},
    {"open board, three of the four around it", {{11, 8}, {9, 6}, {12, 6}, {7, 9}}, {{10, 7}}},
    {"open board, hunters a step from its reach", {{12, 9}, {8, 5}, {13, 7}, {6, 8}}, {{10, 7}}},
    {"edge", {{5, 2}, {9, 2}, {7, 3}, {4, 0}, {15, 12}}, {{7, 0}}},
    {"two pieces, one of them in a corner",
     {{17, 0}, {19, 2}, {17, 2}, {9, 8}, {11, 6}, {3, 3}},
     {{19, 0}, {10, 7}}},
    {"hunters where the other can jump them at the first careless step",
     {{9, 7}, {11, 10}, {12, 7}, {5, 5}},
     {{10, 9}, {13, 3}}},
    {"every hunter far away", {{0, 0}, {1, 0}, {0, 14}, {19, 0}}, {{10, 7}}},
};

TEST(ComputerHunt, NeverGivesAPieceAwayNorLeavesTheOtherWithoutAStep) {
    for (const Case& c : kCases) {
        const Position position = positionWith(c.white, c.black);
        ASSERT_FALSE(canCapture(position, PLAYER_WHITE)) << c.name << ": a capture is open";
        for (std::uint64_t seed = 1; seed <= 3; ++seed) {
            const Position after = afterHunt(position, seed);
            EXPECT_FALSE(canCapture(after, PLAYER_BLACK)) << c.name << ", seed " << seed;
            bool blackCanStep = false;
            computer::forEachStep(after, PLAYER_BLACK, [&](int, int) { blackCanStep = true; });
            EXPECT_TRUE(blackCanStep) << c.name << ", seed " << seed;
        }
    }
}

TEST(ComputerHunt, TakesAWinInOneWheneverThereIsOne) {
    int withAWin = 0;
    for (const Case& c : kCases) {
        const Position position = positionWith(c.white, c.black);
        if (!whiteWinsInOne(position)) {
            continue;
        }
        ++withAWin;
        for (std::uint64_t seed = 1; seed <= 3; ++seed) {
            int value = 0;
            const Position after = afterHunt(position, seed, &value);
            EXPECT_TRUE(blackLosesAPiece(after)) << c.name << ", seed " << seed;
            EXPECT_GE(value, HuntSearch::kWin / 2) << c.name << ", seed " << seed;
        }
    }
    EXPECT_GE(withAWin, 2) << "the cases no longer hold a win in one";
}

// A hunter far from every piece of the other side comes closer when nothing nearer is worth as
// much: otherwise the hunters near the piece follow it about for ever.
TEST(ComputerHunt, BringsFarHuntersCloser) {
    const Position position = positionWith({{0, 0}, {0, 14}, {19, 0}, {19, 14}}, {{10, 7}});
    for (std::uint64_t seed = 1; seed <= 3; ++seed) {
        EXPECT_EQ(whiteStepsTo(afterHunt(position, seed), 10, 7), whiteStepsTo(position, 10, 7) - 1)
            << "seed " << seed;
    }
}

// Pieces the hunters hold where they are (a pair on the edge that no jump can take and that
// cannot step out without being taken) need no more hunters: a far hunter goes to the piece
// that can still move, which must be caught for the others to have to step out. Otherwise the
// hunters gather round the held pieces, and the free one runs about for ever.
TEST(ComputerHunt, FarHuntersGoToThePieceThatCanStillMove) {
    const Squares guards = {{1, 14}, {2, 14}, {2, 13}, {5, 13}, {5, 14}, {6, 14}};
    Squares white = guards;
    white.push_back({8, 9});  // nearer the pair than the free piece, and further than 3 from both
    const Squares held = {{3, 14}, {4, 14}};
    const std::pair<int, int> free = {15, 5};
    Squares black = held;
    black.push_back(free);
    const Position position = positionWith(white, black);
    ASSERT_FALSE(canCapture(position, PLAYER_WHITE));
    auto heldCanStepSafely = [&](const Position& p) {
        bool safe = false;
        for (const auto& [x, y] : held) {
            computer::forEachStep(p, PLAYER_BLACK, [&](int from, int to) {
                if (from != squareIndex(x, y)) {
                    return;
                }
                Position after = p;
                computer::applyStep(after, from, to);
                safe = safe || !canCapture(after, PLAYER_WHITE);
            });
        }
        return safe;
    };
    Position blackToMove = position;
    blackToMove.side = PLAYER_BLACK;
    ASSERT_FALSE(canCapture(blackToMove, PLAYER_BLACK));
    ASSERT_FALSE(heldCanStepSafely(position)) << "the pair is not held";
    const auto [freeX, freeY] = free;
    for (std::uint64_t seed = 1; seed <= 3; ++seed) {
        const Position after = afterHunt(position, seed);
        EXPECT_EQ(whiteStepsTo(after, freeX, freeY), whiteStepsTo(position, freeX, freeY) - 1)
            << "seed " << seed;
        EXPECT_FALSE(heldCanStepSafely(after)) << "seed " << seed;
    }
}

// Level 3 hands its turns to the hunt only once its usual play has taken nothing for a while.
TEST(ComputerHunt, HistoryCountsTheTurnsThatTookNothing) {
    computer::PositionHistory history;
    history.add(1, 5);
    EXPECT_EQ(history.quietTurns(), 0);
    history.add(2, 5);
    history.add(3, 5);
    EXPECT_EQ(history.quietTurns(), 2);
    history.add(4, 4);  // a piece taken
    EXPECT_EQ(history.quietTurns(), 0);
    history.add(5, 4);
    EXPECT_EQ(history.quietTurns(), 1);
    history.clear();
    history.add(6, 4);
    EXPECT_EQ(history.quietTurns(), 0);
}

}  // namespace
