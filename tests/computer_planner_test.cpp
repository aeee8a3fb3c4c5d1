// The computer's choices in small positions where the right turn is plain. Whether a choice is
// safe is judged by the game's rules: its turn clicked through the play section, then every
// click of the other side tried (computer_rules_fixture.h).
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "computer/planner.h"
#include "computer_rules_fixture.h"

namespace {

using computer::Action;
using computer::ActionKind;
using computer::Planner;
using computer::Position;
using computer::squareIndex;

void put(Position& position, int x, int y, int side, int kills = 0) {
    computer::applyPlacement(position, squareIndex(x, y), side);
    computer::Piece& piece = position.at[squareIndex(x, y)];
    piece.kills = static_cast<std::int16_t>(kills);
    computer::applyLevelRule(piece);
    piece.movesLeft = piece.movesPerTurn;
}

computer::Plan planFor(const Position& position, int level, std::uint64_t seed = 1,
                       const computer::PositionHistory* history = nullptr) {
    Planner planner;
    planner.startTurn(position, level, seed, -1, history);
    int frames = 0;
    while (!planner.think(computer::levelSettings(level).workPerFrame)) {
        ++frames;
        EXPECT_LT(frames, 10000) << "the search does not end";
        if (frames >= 10000) {
            break;
        }
    }
    return planner.plan();
}

// The position a whole turn leaves.
Position afterPlan(Position position, const computer::Plan& plan) {
    for (const Action& action : plan.actions) {
        if (action.kind == ActionKind::Step) {
            computer::applyStep(position, action.from, action.to);
        } else {
            computer::applyCapture(position, action.from,
                                   computer::captureRuleFor(position, action.from, action.to));
        }
    }
    return position;
}

int capturesIn(const computer::Plan& plan) {
    int captures = 0;
    for (const Action& action : plan.actions) {
        captures += action.kind == ActionKind::Capture ? 1 : 0;
    }
    return captures;
}

// A position with white to move and a few black pieces far away, so that a turn can end.
Position withFarPieces() {
    Position position;
    computer::clearPosition(position);
    put(position, 19, 0, PLAYER_BLACK);
    put(position, 19, 14, PLAYER_BLACK);
    return position;
}

TEST(ComputerPlanner, EveryLevelTakesAFreePiece) {
    for (int level = 1; level <= 3; ++level) {
        Position position = withFarPieces();
        put(position, 5, 5, PLAYER_WHITE);
        put(position, 6, 5, PLAYER_BLACK);
        const computer::Plan plan = planFor(position, level);
        ASSERT_TRUE(plan.endsTurn);
        ASSERT_GE(plan.actions.size(), 2u) << "level " << level;
        EXPECT_EQ(plan.actions[0].kind, ActionKind::Capture) << "level " << level;
        EXPECT_EQ(plan.actions.back().kind, ActionKind::Step);
    }
}

// The second capture is open only once the first has emptied its landing square, so the order
// matters; two captures also earn a reinforcement.
TEST(ComputerPlanner, MakesCapturesInTheOrderThatAllowsThemAll) {
    Position position = withFarPieces();
    put(position, 5, 5, PLAYER_WHITE);  // jumps (6, 5) to (7, 5)
    put(position, 6, 5, PLAYER_BLACK);
    put(position, 5, 7, PLAYER_WHITE);  // jumps (5, 6) to (5, 5) once that is empty
    put(position, 5, 6, PLAYER_BLACK);
    for (int level = 2; level <= 3; ++level) {
        const computer::Plan plan = planFor(position, level);
        ASSERT_EQ(capturesIn(plan), 2) << "level " << level;
        EXPECT_EQ(plan.actions[0].from, squareIndex(5, 5));
        EXPECT_EQ(plan.actions[1].from, squareIndex(5, 7));
    }
}

// A level-3 piece has two moves: its extra step brings it next to an enemy it then takes.
TEST(ComputerPlanner, UsesAnExtraStepToReachACapture) {
    Position position = withFarPieces();
    put(position, 5, 5, PLAYER_WHITE, 5);
    put(position, 7, 5, PLAYER_BLACK);
    for (int level = 2; level <= 3; ++level) {
        const computer::Plan plan = planFor(position, level);
        ASSERT_EQ(capturesIn(plan), 1) << "level " << level;
        EXPECT_EQ(plan.actions[0].kind, ActionKind::Step);
        EXPECT_EQ(plan.actions[1].kind, ActionKind::Capture);
    }
}

// The rules' game, for the judgements of safety.
class ComputerPlannerSafety : public ComputerRulesGame {
  protected:
    // The captures the rules let the side to move make in the game as it stands.
    static std::vector<RulesMove> capturesOpen() {
        std::vector<RulesMove> captures;
        for (const RulesMove& move : movesTheRulesAccept()) {
            if (move.capture) {
                captures.push_back(move);
            }
        }
        return captures;
    }
};

// Stepping next to an enemy with an empty square behind loses the piece; levels 2 and 3 see it.
TEST_F(ComputerPlannerSafety, DoesNotLeaveAPieceToBeTaken) {
    Position position;
    computer::clearPosition(position);
    put(position, 0, 0, PLAYER_WHITE);
    put(position, 1, 0, PLAYER_WHITE);
    put(position, 0, 1, PLAYER_WHITE);
    put(position, 10, 7, PLAYER_WHITE);
    for (int x = 8; x <= 12; x += 2) {
        put(position, x, 10, PLAYER_BLACK);
    }
    for (int level = 2; level <= 3; ++level) {
        for (std::uint64_t seed = 1; seed <= 5; ++seed) {
            const computer::Plan plan = planFor(position, level, seed);
            showPosition(position);
            clickActions(plan.actions);
            ASSERT_EQ(sideToMove(gameState), PLAYER_BLACK) << "level " << level << " seed " << seed;
            EXPECT_EQ(capturesOpen(), std::vector<RulesMove>{})
                << "level " << level << " seed " << seed;
        }
    }
}

// None of its pieces can step nor capture: there is nothing to click, and it waits (the rules
// have no pass). A capture always frees the square next to the landing, so a side that can
// capture can also step.
TEST(ComputerPlanner, WithNoStepItWaits) {
    Position position;
    computer::clearPosition(position);
    put(position, 0, 0, PLAYER_WHITE);
    for (const auto& [x, y] :
         std::vector<std::pair<int, int>>{{1, 0}, {0, 1}, {1, 1}, {2, 0}, {0, 2}, {2, 2}}) {
        put(position, x, y, PLAYER_BLACK);
    }
    for (int level = 1; level <= 3; ++level) {
        const computer::Plan plan = planFor(position, level);
        EXPECT_FALSE(plan.endsTurn) << "level " << level;
        EXPECT_TRUE(plan.actions.empty()) << "level " << level;
    }
}

// Eleven pieces of level 4 (three moves a turn) in open space: the steps that end the turn lie
// three steps deep, beyond what the search looks at in one go at any level. It still plays the
// turn to its end, a part at a time, and never waits as if it could not step.
TEST(ComputerPlanner, WithOnlyRisenPiecesItStillEndsItsTurn) {
    for (int level = 1; level <= 3; ++level) {
        Position position = withFarPieces();
        for (int i = 0; i < 11; ++i) {
            put(position, 1 + (i % 5) * 3, 2 + (i / 5) * 4, PLAYER_WHITE, 7);
        }
        bool ended = false;
        for (int plans = 0; plans < 10 && !ended; ++plans) {
            const computer::Plan plan = planFor(position, level);
            ASSERT_TRUE(plan.endsTurn) << "level " << level << ": it waits with steps to make";
            ASSERT_FALSE(plan.actions.empty()) << "level " << level;
            for (const Action& action : plan.actions) {
                ASSERT_FALSE(ended) << "level " << level << ": an action after the turn's end";
                if (action.kind == ActionKind::Step) {
                    ended = computer::applyStep(position, action.from, action.to);
                } else {
                    computer::applyCapture(
                        position, action.from,
                        computer::captureRuleFor(position, action.from, action.to));
                }
            }
        }
        EXPECT_TRUE(ended) << "level " << level << ": the turn never ended";
    }
}

TEST(ComputerPlanner, SamePositionLevelAndSeedGiveTheSamePlan) {
    Position position = withFarPieces();
    for (int i = 0; i < 8; ++i) {
        put(position, 3 + i, 6 + (i % 3), i % 2 == 0 ? PLAYER_WHITE : PLAYER_BLACK, i);
    }
    for (int level = 1; level <= 3; ++level) {
        const computer::Plan first = planFor(position, level, 7);
        const computer::Plan second = planFor(position, level, 7);
        ASSERT_EQ(first.actions.size(), second.actions.size());
        for (std::size_t i = 0; i < first.actions.size(); ++i) {
            EXPECT_EQ(first.actions[i].from, second.actions[i].from);
            EXPECT_EQ(first.actions[i].to, second.actions[i].to);
        }
    }
}

// A placement goes on an empty square, and not where the piece is taken at once.
TEST_F(ComputerPlannerSafety, PlacesOnASafeEmptySquare) {
    Position position;
    computer::clearPosition(position);
    put(position, 5, 5, PLAYER_WHITE);
    put(position, 6, 6, PLAYER_WHITE);
    position.side = PLAYER_BLACK;
    for (int level = 1; level <= 3; ++level) {
        Planner planner;
        planner.startPlacement(position, true, level, 3);
        while (!planner.think(computer::levelSettings(level).workPerFrame)) {
        }
        ASSERT_EQ(planner.plan().actions.size(), 1u);
        const int square = planner.plan().actions[0].to;
        EXPECT_EQ(position.at[square].owner, computer::kEmpty);
        if (level >= 2) {
            Position after = position;
            computer::applyPlacement(after, square, PLAYER_BLACK);
            after.side = PLAYER_WHITE;
            showPosition(after);
            EXPECT_EQ(capturesOpen(), std::vector<RulesMove>{}) << "level " << level;
        }
    }
}

// Two pieces each, far apart: neither side can come closer without loss, and the best turn
// would be the same every time. Level 3 leaves a position it has already left before only when
// nothing else is worth as much, so the game moves on; levels 1 and 2 do not look back.
TEST(ComputerPlanner, Level3StaysAwayFromPositionsItHasLeftBefore) {
    Position position;
    computer::clearPosition(position);
    put(position, 3, 3, PLAYER_WHITE);
    put(position, 4, 4, PLAYER_WHITE);
    put(position, 15, 10, PLAYER_BLACK);
    put(position, 16, 11, PLAYER_BLACK);
    for (int level = 1; level <= 3; ++level) {
        const computer::Plan fresh = planFor(position, level);
        const std::uint64_t leftBefore = computer::positionKey(afterPlan(position, fresh));
        computer::PositionHistory history;
        for (int times = 0; times < 3; ++times) {
            history.add(leftBefore);
        }
        const computer::Plan again = planFor(position, level, 1, &history);
        const std::uint64_t leftNow = computer::positionKey(afterPlan(position, again));
        if (level == 3) {
            EXPECT_NE(leftNow, leftBefore);
        } else {
            EXPECT_EQ(leftNow, leftBefore) << "level " << level;
        }
    }
}

// Black's piece in the corner is hemmed in by white's; its other piece can be taken. Taking it
// and stepping elsewhere leaves black unable to end its turn (the rules have no pass), and the
// game stops there, won by no one: level 3 takes it and lets the corner piece out.
TEST_F(ComputerPlannerSafety, Level3LeavesTheLastPieceASquareToStepTo) {
    Position position;
    computer::clearPosition(position);
    put(position, 0, 0, PLAYER_BLACK);
    put(position, 5, 5, PLAYER_BLACK);
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{
             {1, 0}, {2, 0}, {0, 1}, {0, 2}, {1, 1}, {4, 5}, {12, 10}}) {
        put(position, x, y, PLAYER_WHITE);
    }
    for (std::uint64_t seed = 1; seed <= 5; ++seed) {
        const computer::Plan plan = planFor(position, 3, seed);
        EXPECT_EQ(capturesIn(plan), 1) << "seed " << seed;
        showPosition(position);
        clickActions(plan.actions);
        ASSERT_EQ(sideToMove(gameState), PLAYER_BLACK) << "seed " << seed;
        const std::set<RulesMove> moves = movesTheRulesAccept();
        EXPECT_TRUE(std::any_of(moves.begin(), moves.end(),
                                [](const RulesMove& move) { return !move.capture; }))
            << "seed " << seed << ": black has no step to end its turn with";
    }
}

// Black's last piece sits in the corner, where no jump can take it, but it must step out: the
// rules have no pass. White's pieces on (2, 0) and (0, 2) already cover two of its three ways
// out; one step of the third piece covers (1, 1) too. That step looks no better than others at
// first sight, and only the answers to it show that black then loses its last piece whatever
// it does: level 3 closes the net.
TEST(ComputerPlanner, Level3ClosesTheNetAroundTheLastPiece) {
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{3, 2}, {3, 1}, {2, 3}}) {
        Position position;
        computer::clearPosition(position);
        put(position, 0, 0, PLAYER_BLACK);
        for (const auto& [wx, wy] :
             std::vector<std::pair<int, int>>{{2, 0}, {0, 2}, {x, y}, {12, 9}, {15, 12}}) {
            put(position, wx, wy, PLAYER_WHITE);
        }
        for (std::uint64_t seed = 1; seed <= 5; ++seed) {
            const Position after = afterPlan(position, planFor(position, 3, seed));
            ASSERT_EQ(after.side, PLAYER_BLACK) << "(" << x << ", " << y << ") seed " << seed;
            std::vector<int> escapes;
            computer::forEachStep(after, PLAYER_BLACK, [&](int from, int to) {
                Position stepped = after;
                computer::applyStep(stepped, from, to);
                bool taken = false;
                computer::forEachCapture(stepped, PLAYER_WHITE, [&](int, int) { taken = true; });
                if (!taken) {
                    escapes.push_back(to);
                }
            });
            EXPECT_EQ(escapes, std::vector<int>{})
                << "third piece on (" << x << ", " << y << "), seed " << seed;
        }
    }
}

// White's first pieces on the bottom edge, a square of black's beside them that no jump can take.
// The squares against black's, next to white's own pieces, are worth most at first sight; but
// pieces of both sides placed against each other lock into blocks that neither side can leave
// without losing a piece, and the game ends unfinished. Level 3 places its first pieces away from
// the other's when it threatens nothing there.
TEST(ComputerPlanner, Level3PlacesItsFirstPiecesAwayFromTheOthers) {
    Position position;
    computer::clearPosition(position);
    for (const auto& [x, y] :
         std::vector<std::pair<int, int>>{{7, 12}, {8, 12}, {7, 13}, {8, 13}}) {
        put(position, x, y, PLAYER_BLACK);
    }
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{5, 14}, {7, 14}, {5, 13}}) {
        put(position, x, y, PLAYER_WHITE);
    }
    position.side = PLAYER_WHITE;
    for (std::uint64_t seed = 1; seed <= 5; ++seed) {
        Planner planner;
        planner.startPlacement(position, true, 3, seed);
        while (!planner.think(computer::levelSettings(3).workPerFrame)) {
        }
        ASSERT_EQ(planner.plan().actions.size(), 1u);
        const int square = planner.plan().actions[0].to;
        for (const int offset : computer::kNeighbourOffsets) {
            EXPECT_NE(position.at[square + offset].owner, PLAYER_BLACK)
                << "seed " << seed << ": (" << computer::columnOf(square) << ", "
                << computer::rowOf(square) << ")";
        }
    }
}

}  // namespace
