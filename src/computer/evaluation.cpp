#include "computer/evaluation.h"

#include <algorithm>
#include <cstdlib>

namespace computer {

namespace {

constexpr int kLevelWorth[5] = {0, 0, 150, 400, 550};

// Everything a capture changes, to take it back.
struct CaptureUndo {
    int squares[4];
    Piece pieces[4];
    int used;
    int count[2];
    int captures;
};

void saveForCapture(const Position& position, int from, const CaptureRule& rule,
                    CaptureUndo& undo) {
    undo.used = 0;
    auto keep = [&](int square) {
        undo.squares[undo.used] = square;
        undo.pieces[undo.used] = position.at[square];
        ++undo.used;
    };
    keep(from);
    keep(from + rule.landing);
    for (int i = 0; i < rule.enemyCount; ++i) {
        keep(from + rule.enemies[i]);
    }
    undo.count[0] = position.count[0];
    undo.count[1] = position.count[1];
    undo.captures = position.captures;
}

void restore(Position& position, const CaptureUndo& undo) {
    for (int i = undo.used - 1; i >= 0; --i) {
        position.at[undo.squares[i]] = undo.pieces[i];
    }
    position.count[0] = undo.count[0];
    position.count[1] = undo.count[1];
    position.captures = undo.captures;
}

int reinforcementFor(int captures) {
    return captures >= 2 ? captures / 2 : 0;
}

bool nextToEnemy(const Position& position, int square, int side) {
    for (const int offset : kNeighbourOffsets) {
        if (isEnemy(position.at[square + offset], side)) {
            return true;
        }
    }
    return false;
}

// Every capture sequence of one side, depth first, on the position itself (each capture taken
// back after its sequences are tried). The side's pieces are kept in a list that follows them.
struct GainSearch {
    Position& position;
    int side;
    int nodes;
    int pieces[BOARD_CELLS];
    int pieceCount = 0;

    int run(int capturesSoFar) {
        struct Found {
            int piece;  // index in pieces
            int rule;
        };
        Found found[48];
        int count = 0;
        for (int i = 0; i < pieceCount && count < 48; ++i) {
            const int from = pieces[i];
            if (!nextToEnemy(position, from, side)) {
                continue;
            }
            forEachCaptureOf(position, from, [&](int rule) {
                if (count < 48) {
                    found[count++] = Found{i, rule};
                }
            });
        }
        int best = 0;
        for (int i = 0; i < count && nodes > 0; ++i) {
            --nodes;
            const int from = pieces[found[i].piece];
            const CaptureRule& rule = captureRules()[found[i].rule];
            CaptureUndo undo;
            saveForCapture(position, from, rule, undo);
            int gain = -pieceWorth(position.at[from]);
            for (int e = 0; e < rule.enemyCount; ++e) {
                gain += pieceWorth(position.at[from + rule.enemies[e]]);
            }
            applyCapture(position, from, found[i].rule);
            gain += pieceWorth(position.at[from + rule.landing]);
            const int captures = capturesSoFar + 1;
            gain += (reinforcementFor(captures) - reinforcementFor(capturesSoFar)) *
                    kReinforcementWorth;
            pieces[found[i].piece] = from + rule.landing;
            gain += run(captures);
            pieces[found[i].piece] = from;
            restore(position, undo);
            best = std::max(best, gain);
        }
        return best;
    }
};

struct Spot {
    int x;
    int y;
};

bool canCapture(const Position& position, int side) {
    bool found = false;
    forEachCapture(position, side, [&](int, int) { found = true; });
    return found;
}

}  // namespace

int pieceWorth(const Piece& piece) {
    const int level = std::clamp<int>(piece.level, 0, 4);
    return 1000 + kLevelWorth[level] + 25 * std::min<int>(piece.kills, 8);
}

int bestCaptureGain(Position& position, int side, int nodes) {
    GainSearch search{position, side, nodes, {}, 0};
    for (int x = 0; x < BOARD_COLUMNS; ++x) {
        for (int y = 0; y < BOARD_ROWS; ++y) {
            if (position.at[squareIndex(x, y)].owner == side) {
                search.pieces[search.pieceCount++] = squareIndex(x, y);
            }
        }
    }
    const int captures = side == position.side ? position.captures : 0;
    return search.run(captures);
}

int evaluate(Position& position, const EvaluationWeights& weights, int hunter) {
    const int mover = position.side;
    if (weights.stuckIsDraw && position.count[mover] > 0 && !sideCanStep(position, mover) &&
        !canCapture(position, mover)) {
        return 0;
    }
    int score = 0;
    Spot spots[2][BOARD_CELLS];
    int spotCount[2] = {0, 0};
    for (int x = 0; x < BOARD_COLUMNS; ++x) {
        for (int y = 0; y < BOARD_ROWS; ++y) {
            const Piece& piece = position.at[squareIndex(x, y)];
            if (piece.owner != PLAYER_WHITE && piece.owner != PLAYER_BLACK) {
                continue;
            }
            const int worth = pieceWorth(piece);
            score += piece.owner == mover ? worth : -worth;
            spots[piece.owner][spotCount[piece.owner]++] = Spot{x, y};
        }
    }
    if (weights.approach != 0) {
        // The side with more pieces goes after the other's, a few hunters for each of them, so
        // that the others do not crowd the squares a capture lands on; so does the hunter when
        // neither side is ahead (or, with chaseBehind, whenever it is not ahead). A side that
        // is not hunting has nothing to gain by coming closer (and since the distance between
        // two pieces is the same both ways, a pull on both sides would cancel out).
        for (int side = 0; side < 2; ++side) {
            const int ahead = spotCount[side] - spotCount[side ^ 1];
            const bool hunts = side == hunter && (ahead == 0 || weights.chaseBehind);
            const int drive = ahead > 0 ? 2 : hunts ? weights.huntDrive : 0;
            if (drive == 0) {
                continue;
            }
            int pull = 0;
            for (int e = 0; e < spotCount[side ^ 1]; ++e) {
                const Spot& prey = spots[side ^ 1][e];
                // The distances of the nearest hunters, smallest first.
                int nearest[8];
                const bool lastPieces = side == hunter && weights.lastPiecesHunters > 0 &&
                                        spotCount[side ^ 1] <= weights.lastPieces && ahead > 0;
                const int hunters =
                    std::clamp(lastPieces ? weights.lastPiecesHunters : weights.hunters, 1, 8);
                for (int h = 0; h < hunters; ++h) {
                    nearest[h] = 12;
                }
                for (int i = 0; i < spotCount[side]; ++i) {
                    int distance = std::max(std::abs(spots[side][i].x - prey.x),
                                            std::abs(spots[side][i].y - prey.y));
                    for (int h = 0; h < hunters; ++h) {
                        if (distance < nearest[h]) {
                            std::swap(distance, nearest[h]);
                        }
                    }
                }
                for (int h = 0; h < hunters; ++h) {
                    pull += nearest[h];
                }
            }
            pull *= drive * weights.approach;
            score += side == mover ? -pull : pull;
        }
    }

    // The side that has just ended its turn will put its reinforcements down.
    score -= position.reinforcement * kReinforcementWorth;
    if (weights.lookAtCaptures) {
        const int own = bestCaptureGain(position, mover, weights.gainNodes);
        const int threat = bestCaptureGain(position, mover ^ 1, weights.gainNodes);
        score += own * weights.ownGainPercent / 100 - threat * weights.threatPercent / 100;
    }
    return score;
}

}  // namespace computer
