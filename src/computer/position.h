// The computer's own copy of a position: the pieces with what the rules look at (owner, kills,
// level, moves), the side to move and the captures of its turn so far. It is read from the
// game's Board and GameState and never written back; the computer tries moves on it.
//
// Squares carry a border of three off-board squares on every side, so that the squares of every
// capture pattern can be looked at without a bounds test.
#pragma once

#include <algorithm>
#include <cstdint>

#include "board/board.h"

namespace computer {

inline constexpr int kBorder = 3;
inline constexpr int kStride = BOARD_ROWS + 2 * kBorder;
inline constexpr int kSquares = (BOARD_COLUMNS + 2 * kBorder) * kStride;
inline constexpr std::int8_t kEmpty = -1;
inline constexpr std::int8_t kOffBoard = 2;

constexpr int squareIndex(int x, int y) {
    return (x + kBorder) * kStride + y + kBorder;
}
constexpr int columnOf(int square) {
    return square / kStride - kBorder;
}
constexpr int rowOf(int square) {
    return square % kStride - kBorder;
}
// The steps between two squares (diagonal steps included).
constexpr int squareDistance(int a, int b) {
    const int dx = columnOf(a) - columnOf(b);
    const int dy = rowOf(a) - rowOf(b);
    return std::max(dx < 0 ? -dx : dx, dy < 0 ? -dy : dy);
}

// The eight neighbours of a square, as index offsets.
extern const int kNeighbourOffsets[8];

struct Piece {
    std::int8_t owner;  // PLAYER_WHITE, PLAYER_BLACK, kEmpty or kOffBoard
    std::int8_t level;
    std::int8_t movesLeft;
    std::int8_t movesPerTurn;
    std::int16_t kills;
};

struct Position {
    Piece at[kSquares];
    int count[2];       // pieces of each side on the board
    int side;           // the side to move (in a placement: the side that places)
    int captures;       // capture moves of the side to move in this turn
    int reinforcement;  // pieces the side that has just ended its turn will put down
};

// One row of the rules' capture table, as square offsets.
struct CaptureRule {
    int level;
    int landing;
    int enemyCount;
    int enemies[2];
};
// Built from the rules' own table, in its order.
const CaptureRule* captureRules();
int captureRuleCount();

// What a click of the computer does.
enum class ActionKind : std::uint8_t { Step, Capture, Place };
struct Action {
    ActionKind kind;
    std::int16_t from;  // the piece's square (a step or a capture)
    std::int16_t to;    // the target square (a step, the landing of a capture, a placement)
};

// The position as the game holds it now; `side` is the side that moves or places.
void readPosition(const Board& board, const GameState& state, int side, Position& position);
// An empty board, white to move.
void clearPosition(Position& position);

// The level and moves per turn that the game's level rule gives a piece with these kills, as
// the board drawing will have brought them up to date before the next click.
void applyLevelRule(Piece& piece);

inline bool isEnemy(const Piece& piece, int side) {
    return piece.owner == (side ^ 1);
}

// The rule of the capture table that lets the piece on `from` land on `to`, or -1.
int captureRuleFor(const Position& position, int from, int to);
// Calls visit(ruleIndex) for every capture that the piece on `square` can make.
template <class Visit>
void forEachCaptureOf(const Position& position, int square, Visit&& visit);
// Calls visit(from, ruleIndex) for every capture that `side` can make.
template <class Visit>
void forEachCapture(const Position& position, int side, Visit&& visit);

// Calls visit(from, to) for every step that `side` can make: a piece of the side to an empty
// square around it, the pieces column by column.
template <class Visit>
void forEachStep(const Position& position, int side, Visit&& visit);

// A capture by the piece on `from` with the given rule. Returns the pieces taken.
int applyCapture(Position& position, int from, int rule);
// A step of the piece on `from` to the empty neighbour `to`. True when it ended the turn
// (the turn change of the rules: moves refilled, the other side to move, reinforcements).
bool applyStep(Position& position, int from, int to);
// True when a piece of `side` has an empty square around it: the side can end its turn.
bool sideCanStep(const Position& position, int side);
// A piece put down for `side` with no kills.
void applyPlacement(Position& position, int square, int side);

// A digest of what decides the play: every piece and its fields, the side, the captures.
std::uint64_t positionKey(const Position& position);

// ---------------------------------------------------------------------------------------------

template <class Visit>
void forEachCaptureOf(const Position& position, int square, Visit&& visit) {
    const CaptureRule* rules = captureRules();
    const int ruleCount = captureRuleCount();
    const Piece& piece = position.at[square];
    for (int r = 0; r < ruleCount; ++r) {
        const CaptureRule& rule = rules[r];
        if (piece.level < rule.level || position.at[square + rule.landing].owner != kEmpty) {
            continue;
        }
        bool enemies = true;
        for (int i = 0; i < rule.enemyCount; ++i) {
            enemies = enemies && isEnemy(position.at[square + rule.enemies[i]], piece.owner);
        }
        if (enemies) {
            visit(r);
        }
    }
}

template <class Visit>
void forEachCapture(const Position& position, int side, Visit&& visit) {
    for (int square = 0; square < kSquares; ++square) {
        if (position.at[square].owner == side) {
            forEachCaptureOf(position, square, [&](int rule) { visit(square, rule); });
        }
    }
}

template <class Visit>
void forEachStep(const Position& position, int side, Visit&& visit) {
    for (int x = 0; x < BOARD_COLUMNS; ++x) {
        for (int y = 0; y < BOARD_ROWS; ++y) {
            const int square = squareIndex(x, y);
            if (position.at[square].owner != side) {
                continue;
            }
            for (const int offset : kNeighbourOffsets) {
                if (position.at[square + offset].owner == kEmpty) {
                    visit(square, square + offset);
                }
            }
        }
    }
}

}  // namespace computer
