/*
 * Implements the computer's position model. It builds flat capture rules once from the game's
 * pattern table, reads the game's board into a bordered array, and applies captures, steps and
 * placements to that array by the game's rules. Lookups work through offsets, not coordinates: a
 * column step is kStride squares and a row step is one, so pattern, neighbour and landing squares
 * are plain index sums. positionKey reduces a position to a 64-bit digest that the searches use to
 * recognise repeated positions.
 */
#include "computer/position.h"

#include <algorithm>

#include "board/play.h"

namespace computer {

// squareIndex puts y in the low part, so a column step is kStride squares and a row step is one;
// the list holds the four straight neighbours, then the four diagonals.
const int kNeighbourOffsets[8] = {
    +kStride, -kStride, +1, -1, -kStride - 1, +kStride + 1, -kStride + 1, +kStride - 1,
};

namespace {

struct RuleTable {
    CaptureRule rules[CAPTURE_PATTERN_COUNT];
    // Each pattern's dx and dy become one flat offset, dx * kStride + dy; both enemy slots are
    // converted whatever enemyCount says.
    RuleTable() {
        for (int i = 0; i < CAPTURE_PATTERN_COUNT; ++i) {
            const CapturePattern& pattern = capturePatterns[i];
            CaptureRule& rule = rules[i];
            rule.level = pattern.level;
            rule.landing = pattern.landingDx * kStride + pattern.landingDy;
            rule.enemyCount = pattern.enemyCount;
            for (int e = 0; e < 2; ++e) {
                rule.enemies[e] = pattern.enemyDx[e] * kStride + pattern.enemyDy[e];
            }
        }
    }
};

const RuleTable& ruleTable() {
    // Built on first use and shared after that; a function-local static is initialised only once.
    static const RuleTable table;
    return table;
}

// Scrambles a 64-bit value so that inputs differing in a few bits give unrelated outputs;
// positionKey sums these values over the pieces.
std::uint64_t mix(std::uint64_t value) {
    value += 0x9E3779B97F4A7C15ull;
    value = (value ^ (value >> 30)) * 0xBF58476D1CE4E5B9ull;
    value = (value ^ (value >> 27)) * 0x94D049BB133111EBull;
    return value ^ (value >> 31);
}

}  // namespace

const CaptureRule* captureRules() {
    return ruleTable().rules;
}

int captureRuleCount() {
    return CAPTURE_PATTERN_COUNT;
}

void applyLevelRule(Piece& piece) {
    // The game's own rule, on a cell that holds this piece's fields.
    Cell cell{};
    cell.occupied = 1;
    cell.kills = piece.kills;
    cell.level = piece.level;
    cell.movesPerTurn = piece.movesPerTurn;
    updateCellLevel(cell);
    piece.level = static_cast<std::int8_t>(cell.level);
    piece.movesPerTurn = static_cast<std::int8_t>(cell.movesPerTurn);
}

void clearPosition(Position& position) {
    for (int square = 0; square < kSquares; ++square) {
        const int x = columnOf(square);
        const int y = rowOf(square);
        const bool onBoard = x >= 0 && x < BOARD_COLUMNS && y >= 0 && y < BOARD_ROWS;
        // Every border square is marked off-board and every board square empty, with level 0, one
        // move left and one move per turn.
        position.at[square] = Piece{onBoard ? kEmpty : kOffBoard, 0, 1, 1, 0};
    }
    position.count[0] = position.count[1] = 0;
    position.side = PLAYER_WHITE;
    position.captures = 0;
    position.reinforcement = 0;
}

void readPosition(const Board& board, const GameState& state, int side, Position& position) {
    clearPosition(position);
    for (int x = 0; x < BOARD_COLUMNS; ++x) {
        for (int y = 0; y < BOARD_ROWS; ++y) {
            // The game stores its cells column by column.
            const Cell& cell = board.cells[x * BOARD_ROWS + y];
            // Cells whose occupied is -1, or whose owner is neither player, are left empty.
            if (cell.occupied == -1 || (cell.owner != PLAYER_WHITE && cell.owner != PLAYER_BLACK)) {
                continue;
            }
            // A piece put down in the last frame has not had its level yet; it will have it
            // before the next click. The rule runs on the game's own values: a saved game may
            // hold any number, and the narrower copy below keeps what the rules compare (levels
            // 1 to 4, moves from 1, and kills far enough from the level rule's bounds that the
            // kills of a turn cannot cross one the game's value would not).
            Cell ruled = cell;
            updateCellLevel(ruled);
            Piece piece{static_cast<std::int8_t>(cell.owner),
                        static_cast<std::int8_t>(std::clamp(ruled.level, -1, 5)),
                        static_cast<std::int8_t>(std::clamp(cell.movesLeft, -1, 100)),
                        static_cast<std::int8_t>(std::clamp(ruled.movesPerTurn, -1, 100)),
                        static_cast<std::int16_t>(std::clamp(cell.kills, -1000, 1000))};
            position.at[squareIndex(x, y)] = piece;
            ++position.count[cell.owner];
        }
    }
    position.side = side;
    // Captures already made in this turn count only during play.
    position.captures = state.playPhase ? state.capturesThisTurn : 0;
    position.reinforcement = 0;
}

int captureRuleFor(const Position& position, int from, int to) {
    const Piece& piece = position.at[from];
    const int side = piece.owner;
    // Only a player's piece can capture, and only onto an empty square.
    if ((side != PLAYER_WHITE && side != PLAYER_BLACK) || position.at[to].owner != kEmpty) {
        return -1;
    }
    const CaptureRule* rules = captureRules();
    for (int r = 0; r < captureRuleCount(); ++r) {
        const CaptureRule& rule = rules[r];
        // The first rule with this landing decides: if its level or its enemies do not match, the
        // result is -1, and later rules with the same landing are not tried.
        if (from + rule.landing != to) {
            continue;
        }
        if (piece.level < rule.level) {
            return -1;
        }
        for (int i = 0; i < rule.enemyCount; ++i) {
            if (!isEnemy(position.at[from + rule.enemies[i]], side)) {
                return -1;
            }
        }
        return r;
    }
    return -1;
}

int applyCapture(Position& position, int from, int rule) {
    const CaptureRule& r = captureRules()[rule];
    Piece& landing = position.at[from + r.landing];
    // The mover is copied before its square is cleared. Clearing sets only the owner to empty, so
    // the emptied squares keep their other fields.
    landing = position.at[from];
    position.at[from].owner = kEmpty;
    for (int i = 0; i < r.enemyCount; ++i) {
        position.at[from + r.enemies[i]].owner = kEmpty;
    }
    // The pieces taken belong to the side opposite the capturer, and its kills rise by the same
    // number. The level rule may then raise its level and its moves per turn; a capture uses no
    // move.
    position.count[landing.owner ^ 1] -= r.enemyCount;
    landing.kills = static_cast<std::int16_t>(landing.kills + r.enemyCount);
    applyLevelRule(landing);
    ++position.captures;
    return r.enemyCount;
}

bool applyStep(Position& position, int from, int to) {
    Piece& piece = position.at[from];
    bool ended = false;
    if (piece.movesLeft <= 1) {
        // The turn change: every piece gets its moves back, the mover too, before it moves.
        ended = true;
        // One reinforcement for every two captures, rounded down: 1 capture gives none, 3 give 1
        // and 4 give 2.
        position.reinforcement = position.captures >= 2 ? position.captures / 2 : 0;
        position.captures = 0;
        position.side ^= 1;
        for (int x = 0; x < BOARD_COLUMNS; ++x) {
            // A column's squares are consecutive, so each column is walked through a pointer to
            // its row 0.
            Piece* column = &position.at[squareIndex(x, 0)];
            for (int y = 0; y < BOARD_ROWS; ++y) {
                // The mover is still on `from` at this point, so it is refilled too before it is
                // copied to `to`.
                if (column[y].owner == PLAYER_WHITE || column[y].owner == PLAYER_BLACK) {
                    column[y].movesLeft = column[y].movesPerTurn;
                }
            }
        }
    } else {
        --piece.movesLeft;
    }
    // `to` receives the moved piece with all its fields; `from` loses only its owner.
    position.at[to] = piece;
    piece.owner = kEmpty;
    return ended;
}

bool sideCanStep(const Position& position, int side) {
    for (int square = 0; square < kSquares; ++square) {
        // Border squares hold kOffBoard, which is never a side, so only board squares are tried.
        if (position.at[square].owner != side) {
            continue;
        }
        for (const int offset : kNeighbourOffsets) {
            if (position.at[square + offset].owner == kEmpty) {
                return true;
            }
        }
    }
    return false;
}

void applyPlacement(Position& position, int square, int side) {
    // Level 1 with one move, without running the level rule; the side to move does not change.
    position.at[square] = Piece{static_cast<std::int8_t>(side), 1, 1, 1, 0};
    ++position.count[side];
}

std::uint64_t positionKey(const Position& position) {
    // The side and the captures form the starting value; side * 64 keeps the two apart as long as
    // captures stay below 64.
    std::uint64_t key = mix(static_cast<std::uint64_t>(position.side * 64 + position.captures));
    for (int x = 0; x < BOARD_COLUMNS; ++x) {
        for (int y = 0; y < BOARD_ROWS; ++y) {
            const int square = squareIndex(x, y);
            const Piece& piece = position.at[square];
            if (piece.owner == kEmpty) {
                continue;
            }
            // The square fills the low 10 bits and the owner starts at bit 10. The low three bits
            // of movesLeft fill bits 12 to 14, and kills, masked to 16 bits, fill bits 16 to 31.
            // Level and moves per turn are not part of the key.
            const std::uint64_t fields = static_cast<std::uint64_t>(square) |
                                         static_cast<std::uint64_t>(piece.owner) << 10 |
                                         static_cast<std::uint64_t>(piece.movesLeft & 7) << 12 |
                                         static_cast<std::uint64_t>(piece.kills & 0xFFFF) << 16;
            // Adding up the per-piece values makes the key independent of the order in which the
            // pieces are visited.
            key += mix(fields);
        }
    }
    return key;
}

}  // namespace computer
