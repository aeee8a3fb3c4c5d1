#include "computer/hunt.h"

#include <algorithm>
#include <climits>

#include "computer/choice_noise.h"

namespace computer {

namespace {

// What a safe step left to the other side costs the hunter, against a square of the distances
// between each of its pieces that has a safe step and its nearest hunters (counted however far).
constexpr int kSafeStepWorth = 30;
constexpr int kApproachWorth = 10;
constexpr int kNearestHunters = 4;
// A hunter far from the fight coming closer to a piece that can still move, at the first step:
// worth more than anything the fight itself can bring short of a piece, so that the hunters come
// together before they close in.
constexpr int kComeCloserWorth = 100;
// Hunters further than this from every piece of the other side change nothing of what the two
// turns ahead can bring; their steps are only tried as the first one.
constexpr int kNearDistance = 3;
// Leaf tests per unit of work.
constexpr int kTestsPerWork = 8;
constexpr int kGlidePenalty = 1;
constexpr int kNoise = 3;

}  // namespace

void HuntSearch::start(const Position& root, std::uint64_t seed, int handSquare,
                       const PositionHistory* history, int repeatPenalty) {
    position_ = root;
    hunter_ = root.side;
    hunters_.count = 0;
    prey_.count = 0;
    for (int x = 0; x < BOARD_COLUMNS; ++x) {
        for (int y = 0; y < BOARD_ROWS; ++y) {
            const int square = squareIndex(x, y);
            const int owner = position_.at[square].owner;
            if (owner == hunter_) {
                hunters_.at[hunters_.count++] = square;
            } else if (owner == (hunter_ ^ 1)) {
                prey_.at[prey_.count++] = square;
            }
        }
    }
    // The pieces of the other side that could step somewhere safe now, which the far hunters come
    // to (to the nearest piece when none could).
    bool mobile[BOARD_CELLS];
    bool anyMobile = false;
    for (int p = 0; p < prey_.count; ++p) {
        mobile[p] = safeStepsOf(p) > 0;
        anyMobile = anyMobile || mobile[p];
    }
    moves_.clear();
    bonus_.clear();
    const std::uint64_t noiseSeed = seed ^ positionKey(root);
    forEachStep(root, hunter_, [&](int from, int to) {
        const Action step{ActionKind::Step, static_cast<std::int16_t>(from),
                          static_cast<std::int16_t>(to)};
        int bonus = static_cast<int>(choiceNoise(noiseSeed, static_cast<std::uint64_t>(from),
                                                 static_cast<std::uint64_t>(to)) %
                                     (2 * kNoise + 1)) -
                    kNoise;
        if (handSquare >= 0) {
            bonus -= kGlidePenalty * squareDistance(from, handSquare);
        }
        if (history != nullptr && repeatPenalty != 0) {
            Position after = root;
            applyStep(after, from, to);
            bonus -= repeatPenalty * history->count(positionKey(after));
        }
        int before = INT_MAX;
        int after = INT_MAX;
        int farFromAll = INT_MAX;
        for (int p = 0; p < prey_.count; ++p) {
            farFromAll = std::min(farFromAll, squareDistance(from, prey_.at[p]));
            if (mobile[p] || !anyMobile) {
                before = std::min(before, squareDistance(from, prey_.at[p]));
                after = std::min(after, squareDistance(to, prey_.at[p]));
            }
        }
        if (farFromAll > kNearDistance) {
            bonus += kComeCloserWorth * (before - after);
        }
        moves_.push_back(step);
        bonus_.push_back(bonus);
    });
    next_ = 0;
    best_ = -1;
    bestValue_ = 0;
    bestSearched_ = kLoss;
    spent_ = 0;
}

bool HuntSearch::run(int& work) {
    while (work > 0 && next_ < moves_.size()) {
        const std::size_t i = next_++;
        const long long before = spent_;
        const Action& move = moves_[i];
        int index = 0;
        while (hunters_.at[index] != move.from) {
            ++index;
        }
        step(hunters_, index, move.to);
        const int alpha = best_ >= 0 ? bestValue_ - bonus_[i] : INT_MIN;
        const int searched = preyNode(1, alpha, INT_MAX);
        const int value = searched + bonus_[i];
        step(hunters_, index, move.from);
        if (best_ < 0 || value > bestValue_) {
            best_ = static_cast<int>(i);
            bestValue_ = value;
            bestSearched_ = searched;
        }
        work -= 1 + static_cast<int>((spent_ - before) / kTestsPerWork);
    }
    return next_ >= moves_.size();
}

void HuntSearch::step(Squares& pieces, int index, int to) {
    const int from = pieces.at[index];
    position_.at[to] = position_.at[from];
    position_.at[from].owner = kEmpty;
    pieces.at[index] = to;
}

bool HuntSearch::preyCanCapture() const {
    for (int i = 0; i < prey_.count; ++i) {
        bool found = false;
        forEachCaptureOf(position_, prey_.at[i], [&](int) { found = true; });
        if (found) {
            return true;
        }
    }
    return false;
}

bool HuntSearch::hunterCanCapture() const {
    const CaptureRule* rules = captureRules();
    const int ruleCount = captureRuleCount();
    const int preySide = hunter_ ^ 1;
    for (int i = 0; i < prey_.count; ++i) {
        const int square = prey_.at[i];
        for (int r = 0; r < ruleCount; ++r) {
            const CaptureRule& rule = rules[r];
            // The piece on `square` as each of the rule's enemies in turn.
            for (int e = 0; e < rule.enemyCount; ++e) {
                const int from = square - rule.enemies[e];
                const Piece& attacker = position_.at[from];
                if (attacker.owner != hunter_ || attacker.level < rule.level ||
                    position_.at[from + rule.landing].owner != kEmpty) {
                    continue;
                }
                if (rule.enemyCount == 1 ||
                    position_.at[from + rule.enemies[e ^ 1]].owner == preySide) {
                    return true;
                }
            }
        }
    }
    return false;
}

int HuntSearch::safeStepsOf(int index) {
    const int from = prey_.at[index];
    int safe = 0;
    for (const int offset : kNeighbourOffsets) {
        const int to = from + offset;
        if (position_.at[to].owner != kEmpty) {
            continue;
        }
        step(prey_, index, to);
        ++spent_;
        safe += hunterCanCapture() ? 0 : 1;
        step(prey_, index, from);
    }
    return safe;
}

int HuntSearch::leafWorth(int safeSteps, const bool* mobile) const {
    int approach = 0;
    const int hunters = std::min(kNearestHunters, hunters_.count);
    for (int p = 0; p < prey_.count; ++p) {
        if (!mobile[p]) {
            continue;  // held where it is: its hunters are counted by the safe steps
        }
        int nearest[kNearestHunters];
        for (int h = 0; h < hunters; ++h) {
            nearest[h] = INT_MAX;
        }
        for (int i = 0; i < hunters_.count; ++i) {
            int d = squareDistance(hunters_.at[i], prey_.at[p]);
            for (int h = 0; h < hunters; ++h) {
                if (d < nearest[h]) {
                    std::swap(d, nearest[h]);
                }
            }
        }
        for (int h = 0; h < hunters; ++h) {
            approach += nearest[h];
        }
    }
    return -kSafeStepWorth * safeSteps - kApproachWorth * approach;
}

int HuntSearch::preyNode(int plies, int alpha, int beta) {
    if (preyCanCapture()) {
        return kLoss;
    }
    int legal = 0;
    int safe = 0;
    int value = INT_MAX;
    bool mobile[BOARD_CELLS];
    for (int i = 0; i < prey_.count; ++i) {
        const int from = prey_.at[i];
        mobile[i] = false;
        for (const int offset : kNeighbourOffsets) {
            const int to = from + offset;
            if (position_.at[to].owner != kEmpty) {
                continue;
            }
            ++legal;
            step(prey_, i, to);
            ++spent_;
            if (!hunterCanCapture()) {
                ++safe;
                mobile[i] = true;
                if (plies > 0) {
                    value = std::min(value, hunterNode(plies - 1, alpha, std::min(beta, value)));
                }
            }
            step(prey_, i, from);
            if (plies > 0 && value <= alpha) {
                return value;
            }
        }
    }
    if (legal == 0) {
        return kStuck;
    }
    if (safe == 0) {
        return kWin + plies;  // sooner is better
    }
    return plies == 0 ? leafWorth(safe, mobile) : value;
}

int HuntSearch::hunterNode(int plies, int alpha, int beta) {
    int value = INT_MIN;
    bool farHunterCanStep = false;
    for (int i = 0; i < hunters_.count; ++i) {
        const int from = hunters_.at[i];
        bool near = false;
        for (int p = 0; p < prey_.count && !near; ++p) {
            near = squareDistance(from, prey_.at[p]) <= kNearDistance;
        }
        for (const int offset : kNeighbourOffsets) {
            const int to = from + offset;
            if (position_.at[to].owner != kEmpty) {
                continue;
            }
            if (!near) {
                farHunterCanStep = true;
                break;
            }
            step(hunters_, i, to);
            value = std::max(value, preyNode(plies, std::max(alpha, value), beta));
            step(hunters_, i, from);
            if (value >= beta) {
                return value;
            }
        }
    }
    if (farHunterCanStep) {
        // A hunter far away steps instead, which leaves the fight here as it is.
        value = std::max(value, preyNode(plies, std::max(alpha, value), beta));
    }
    return value == INT_MIN ? kStuck : value;
}

}  // namespace computer
