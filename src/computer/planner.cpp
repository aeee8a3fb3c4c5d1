/*
 * Plans the computer's turn in stages that can be spread over several calls, each given a budget
 * of work. TurnSearch builds the positions a turn can pass through, breadth-first, in a node
 * vector whose room is reserved in advance, and then scores every step that ends the turn. Planner
 * runs one TurnSearch for its own turn. It may run a second one for the opponent's answer to each
 * shortlisted candidate, and it may then hand a quiet turn to HuntSearch. A placement instead
 * scans the empty squares at one unit of work each. A start call resets the state that the
 * following think calls read, so it must come first; the plan is final once think returns true.
 */
#include "computer/planner.h"

#include <algorithm>

#include "computer/choice_noise.h"

namespace computer {

namespace {

// Work units that one node expansion costs in TurnSearch::run; scoring one candidate costs a
// single unit.
constexpr int kExpandWork = 2;
// Points per square between the cursor and the piece of a turn's first click.
constexpr int kGlidePenalty = 2;

// A value from -amplitude to +amplitude taken from choiceNoise: with amplitude 3 the span is 7, so
// a remainder of 0 to 6 minus 3 gives -3 to 3. There is no noise when the amplitude is zero or
// less.
int noiseFor(std::uint64_t seed, std::uint64_t a, std::uint64_t b, int amplitude) {
    if (amplitude <= 0) {
        return 0;
    }
    const std::uint64_t span = static_cast<std::uint64_t>(amplitude) * 2 + 1;
    return static_cast<int>(choiceNoise(seed, a, b) % span) - amplitude;
}

// Packs the node index into the high 32 bits and the step's from and to squares into the two
// 16-bit fields below it, so each candidate of one search feeds its own input to the noise.
std::uint64_t actionCode(int node, const Action& action) {
    return static_cast<std::uint64_t>(node) << 32 | static_cast<std::uint64_t>(action.from) << 16 |
           static_cast<std::uint64_t>(action.to);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// TurnSearch

void TurnSearch::start(const Position& root, const EvaluationWeights& weights, int nodeLimit,
                       int noise, std::uint64_t seed, int hunter, int handSquare,
                       const PositionHistory* history, int repeatPenalty) {
    handSquare_ = handSquare;
    hunter_ = hunter;
    history_ = history;
    repeatPenalty_ = repeatPenalty;
    weights_ = weights;
    // At least one node, so the root always fits.
    nodeLimit_ = std::max(1, nodeLimit);
    noise_ = noise;
    // Mixing in the root's key makes the same seed give different noise in different positions.
    seed_ = seed ^ positionKey(root);
    nodes_.clear();
    // Reserving the full limit means nodes_ never reallocates while expand holds a reference into
    // it; addChild stops adding at the limit.
    nodes_.reserve(static_cast<std::size_t>(nodeLimit_));
    seen_.clear();
    candidates_.clear();
    nextExpand_ = 0;
    nextScore_ = 0;
    // The root has no parent and no first piece; its action is never read, because pathTo stops
    // before index 0.
    nodes_.push_back(Node{root, -1, Action{ActionKind::Step, 0, 0}, -1});
    // Recording the root's key keeps a child equal to the root from being added.
    seen_.insert(positionKey(root));
}

void TurnSearch::addChild(int parent, const Position& position, Action action) {
    // Once the limit is reached, further children are dropped without notice; expand still adds
    // candidates, since candidates are not nodes.
    if (static_cast<int>(nodes_.size()) >= nodeLimit_) {
        return;
    }
    if (!seen_.insert(positionKey(position)).second) {
        return;  // the same position by another order: nothing new
    }
    // Children of the root begin the turn, so their own piece is the first one; deeper nodes
    // inherit it, and run reads it for the glide penalty.
    const int first = parent == 0 ? action.from : nodes_[parent].firstPiece;
    nodes_.push_back(Node{position, parent, action, first});
}

// Adds the captures of the node's position as child nodes, then its steps. A step by a piece with
// one move left or fewer ends the turn and becomes a candidate to score later; any other step is
// an extra step and becomes a child node.
void TurnSearch::expand(int index) {
    const int side = nodes_[index].position.side;
    // Captures first, so that a small limit still sees them.
    {
        struct Found {
            int from;
            int rule;
        };
        std::vector<Found> found;
        // The captures are gathered first and applied afterwards, each one on a fresh copy of the
        // node's position.
        forEachCapture(nodes_[index].position, side, [&](int from, int rule) {
            found.push_back(Found{from, rule});
        });
        for (const Found& f : found) {
            Position child = nodes_[index].position;
            applyCapture(child, f.from, f.rule);
            // The action records the landing square as its target.
            const int to = f.from + captureRules()[f.rule].landing;
            addChild(index, child,
                     Action{ActionKind::Capture, static_cast<std::int16_t>(f.from),
                            static_cast<std::int16_t>(to)});
        }
    }
    // The nodes never move: their room is reserved up to the limit (start).
    const Position& position = nodes_[index].position;
    forEachStep(position, side, [&](int square, int to) {
        const Action step{ActionKind::Step, static_cast<std::int16_t>(square),
                          static_cast<std::int16_t>(to)};
        // With one move left, this step is the turn change of applyStep, so it is kept as a
        // candidate on this node instead of being expanded.
        if (position.at[square].movesLeft <= 1) {
            candidates_.push_back(Candidate{index, step, 0});
        } else {
            Position child = position;
            applyStep(child, square, to);
            addChild(index, child, step);
        }
    });
}

// Two phases: first every node is expanded in index order, which is breadth-first because children
// are appended; only then are the candidates scored. `work` may drop below zero (an expansion
// costs 2 when 1 is left), and whatever remains stays in `work` for the caller's next stage.
bool TurnSearch::run(int& work) {
    while (work > 0 && nextExpand_ < nodes_.size()) {
        expand(static_cast<int>(nextExpand_++));
        work -= kExpandWork;
    }
    // Nodes remain to be expanded: no candidate is scored until the tree is complete.
    if (nextExpand_ < nodes_.size()) {
        return false;
    }
    while (work > 0 && nextScore_ < candidates_.size()) {
        Candidate& candidate = candidates_[nextScore_];
        Position after = nodes_[candidate.node].position;
        applyStep(after, candidate.step.from, candidate.step.to);
        // The position after the turn-ending step has the opponent to move, so its evaluation is
        // negated.
        candidate.score = -evaluate(after, weights_, hunter_) +
                          noiseFor(seed_, actionCode(candidate.node, candidate.step), 1, noise_);
        if (history_ != nullptr && repeatPenalty_ != 0) {
            // Each earlier time the history left this position takes off repeatPenalty once more.
            candidate.score -= repeatPenalty_ * history_->count(positionKey(after));
        }
        if (handSquare_ >= 0) {
            const int first =
                candidate.node == 0 ? candidate.step.from : nodes_[candidate.node].firstPiece;
            // Example: a first piece three squares from the cursor costs 6 points.
            candidate.score -= kGlidePenalty * squareDistance(first, handSquare_);
        }
        ++nextScore_;
        --work;
    }
    // Also true when there is nothing to score.
    return nextScore_ >= candidates_.size();
}

// Rebuilds the candidate's end position by replaying its step on the stored node position, since
// only nodes keep positions.
void TurnSearch::candidatePosition(int i, Position& position) const {
    position = nodes_[candidates_[i].node].position;
    applyStep(position, candidates_[i].step.from, candidates_[i].step.to);
}

void TurnSearch::pathTo(int node, std::vector<Action>& actions) const {
    std::vector<Action> reversed;
    // Follows the parent links up to the root but not including it, then reverses them, so the
    // actions come out in play order.
    for (int n = node; n > 0; n = nodes_[n].parent) {
        reversed.push_back(nodes_[n].action);
    }
    actions.assign(reversed.rbegin(), reversed.rend());
}

void TurnSearch::candidateActions(int i, std::vector<Action>& actions) const {
    pathTo(candidates_[i].node, actions);
    actions.push_back(candidates_[i].step);
}

int TurnSearch::best() const {
    int best = -1;
    // Ties keep the earliest candidate, since only a strictly higher score replaces it.
    for (int i = 0; i < candidateCount(); ++i) {
        if (best < 0 || candidates_[i].score > candidates_[best].score) {
            best = i;
        }
    }
    return best;
}

void TurnSearch::bestWaitingActions(std::vector<Action>& actions, bool mustAct) {
    // With mustAct and at least one child, the root is skipped; with only the root, the path is
    // empty. The nodes are compared by their own evaluation, not negated, because none of them has
    // ended the turn. Ties keep the earlier node.
    const std::size_t first = mustAct && nodes_.size() > 1 ? 1 : 0;
    int best = static_cast<int>(first);
    int bestScore = 0;
    for (std::size_t n = first; n < nodes_.size(); ++n) {
        const int score = evaluate(nodes_[n].position, weights_, hunter_);
        if (n == first || score > bestScore) {
            best = static_cast<int>(n);
            bestScore = score;
        }
    }
    pathTo(best, actions);
}

// ---------------------------------------------------------------------------------------------
// Planner

void Planner::startTurn(const Position& root, int level, std::uint64_t seed, int handSquare,
                        const PositionHistory* history) {
    settings_ = levelSettings(level);
    // The raw seed is kept for the reply and hunt searches; TurnSearch mixes in the root's key by
    // itself.
    seed_ = seed;
    root_ = root;
    handSquare_ = handSquare;
    history_ = history;
    plan_ = Plan{};
    shortlist_.clear();
    shortlistValue_.clear();
    nextReply_ = 0;
    replyRunning_ = false;
    // The own search plays for root.side, which is also the hunter passed to evaluate.
    own_.start(root, settings_.weights, settings_.turnNodes, settings_.noise, seed, root.side,
               handSquare, history, settings_.repeatPenalty);
    stage_ = Stage::OwnTurn;
}

void Planner::startPlacement(const Position& root, bool initialPlacement, int level,
                             std::uint64_t seed) {
    settings_ = levelSettings(level);
    // Placement has no TurnSearch, so the root's key is mixed in here for the noise in
    // placementScore.
    seed_ = seed ^ positionKey(root);
    root_ = root;
    initialPlacement_ = initialPlacement;
    plan_ = Plan{};
    nextSquare_ = 0;
    bestSquare_ = -1;
    bestSquareScore_ = 0;
    stage_ = Stage::Placement;
}

void Planner::beginReply() {
    // The most promising own turns, best first; ties keep the order they were found in.
    std::vector<int> order(static_cast<std::size_t>(own_.candidateCount()));
    for (std::size_t i = 0; i < order.size(); ++i) {
        order[i] = static_cast<int>(i);
    }
    std::stable_sort(order.begin(), order.end(), [this](int a, int b) {
        return own_.candidateScore(a) > own_.candidateScore(b);
    });
    const int mover = root_.side;
    // Near the end (the opponent down to weights.lastPieces pieces or fewer and outnumbered), the
    // level may ask for a different number of candidates; a zero there keeps the usual number.
    const bool lastPieces = root_.count[mover ^ 1] <= settings_.weights.lastPieces &&
                            root_.count[mover] > root_.count[mover ^ 1];
    const int candidates = lastPieces && settings_.lastPiecesReplyCandidates > 0
                               ? settings_.lastPiecesReplyCandidates
                               : settings_.replyCandidates;
    // When there are fewer candidates than asked for, all of them are kept.
    const std::size_t keep = std::min(order.size(), static_cast<std::size_t>(candidates));
    shortlist_.assign(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(keep));
    // Each value starts at zero; thinkReplies fills it in.
    shortlistValue_.assign(keep, 0);
    nextReply_ = 0;
    replyRunning_ = false;
}

void Planner::finishTurn() {
    int chosen = own_.best();
    // The shortlist is in own-score order, and only a strictly higher blended value replaces the
    // pick, so ties go to the better own score. Without a shortlist, the own search's best is
    // used.
    if (!shortlist_.empty()) {
        chosen = shortlist_[0];
        int value = shortlistValue_[0];
        for (std::size_t i = 1; i < shortlist_.size(); ++i) {
            if (shortlistValue_[i] > value) {
                value = shortlistValue_[i];
                chosen = shortlist_[i];
            }
        }
    }
    if (chosen >= 0) {
        own_.candidateActions(chosen, plan_.actions);
        plan_.endsTurn = true;
        // The chosen turn stays in the plan; the hunt may replace it with a single step.
        if (huntsNow()) {
            // A repeated position costs the hunt a tenth of what it costs the usual play, in
            // keeping with the hunt's own smaller values (a safe step left to the other: 30).
            hunt_.start(root_, seed_, handSquare_, history_, settings_.repeatPenalty / 10);
            stage_ = Stage::Hunt;
            return;
        }
    } else if (sideCanStep(root_, root_.side)) {
        // Its pieces have moves to spare and the turn's end lies beyond what the search saw:
        // it goes part of the way, and thinks again from there with fewer moves left.
        own_.bestWaitingActions(plan_.actions, true);
        plan_.endsTurn = true;
    } else {
        // No piece of the side can step: it plays whatever actions look best and waits, without
        // ending the turn.
        own_.bestWaitingActions(plan_.actions, false);
        plan_.endsTurn = false;
    }
    stage_ = Stage::Done;
}

bool Planner::think(int work) {
    // Runs stages until the work is used up or a stage needs more; a stage that finishes returns
    // true so that the next stage can use the work left. Idle reports false, so think does nothing
    // before a start call.
    while (work > 0) {
        bool more = false;  // the stage is over, and the next one may use the work left
        switch (stage_) {
            case Stage::Idle:
            case Stage::Done:
                return stage_ == Stage::Done;
            case Stage::OwnTurn:
                more = thinkOwnTurn(work);
                break;
            case Stage::Replies:
                more = thinkReplies(work);
                break;
            case Stage::Hunt:
                more = thinkHunt(work);
                break;
            case Stage::Placement:
                more = thinkPlacement(work);
                break;
        }
        if (!more) {
            return false;
        }
    }
    // The work ran out just as a stage finished: the plan is done only if that stage was the last
    // one.
    return stage_ == Stage::Done;
}

bool Planner::thinkOwnTurn(int& work) {
    if (!own_.run(work)) {
        return false;
    }
    // With a single candidate there is nothing to compare, so the answer search is skipped.
    if (settings_.replyCandidates > 0 && own_.candidateCount() > 1) {
        beginReply();
        stage_ = Stage::Replies;
    } else {
        finishTurn();
    }
    return true;
}

// Searches the opponent's answer to each shortlisted candidate in turn. One answer search may take
// several calls, and replyRunning_ records whether it has already been started.
bool Planner::thinkReplies(int& work) {
    if (nextReply_ >= shortlist_.size()) {
        finishTurn();
        return true;
    }
    const int candidate = shortlist_[nextReply_];
    if (!replyRunning_) {
        Position after;
        own_.candidatePosition(candidate, after);
        // Our reinforcements go down before the answer; count them as pieces.
        const int ours = after.reinforcement;
        after.reinforcement = 0;
        // Example: two reinforcements give 2 * kReinforcementWorth before the value of the answer
        // is added.
        shortlistValue_[nextReply_] = ours * kReinforcementWorth;
        // The answer search runs with no noise, no hand square and no history; its hunter stays
        // root_.side.
        reply_.start(after, settings_.weights, settings_.replyNodes, 0, seed_, root_.side);
        replyRunning_ = true;
    }
    if (!reply_.run(work)) {
        return false;
    }
    // The candidate's worth: its own score blended with what is left after the best answer.
    const int answer = reply_.best();
    const int own = own_.candidateScore(candidate);
    // reply_ scores from the answering side, so negating its best score gives the planner's side.
    // When the opponent cannot end a turn, the own score stands in.
    const int afterAnswer =
        shortlistValue_[nextReply_] + (answer >= 0 ? -reply_.candidateScore(answer) : own);
    // Example: own 200, afterAnswer 80 and replyPercent 25 give (200 * 75 + 80 * 25) / 100 = 170.
    shortlistValue_[nextReply_] =
        (own * (100 - settings_.replyPercent) + afterAnswer * settings_.replyPercent) / 100;
    replyRunning_ = false;
    ++nextReply_;
    return true;
}

bool Planner::huntsNow() const {
    // Its usual play finishes most games sooner; the hunt takes over when that play has taken
    // nothing for a while, and only for a turn without a capture.
    const int mover = root_.side;
    const int others = root_.count[mover ^ 1];
    const bool captures =
        std::any_of(plan_.actions.begin(), plan_.actions.end(),
                    [](const Action& action) { return action.kind == ActionKind::Capture; });
    // All of these must hold: the level enables the hunt, there is a history with enough quiet
    // turns, the chosen turn has no capture, and the opponent has at most huntLastPieces pieces
    // and fewer than the mover.
    return settings_.huntAfterQuietTurns > 0 && history_ != nullptr &&
           history_->quietTurns() >= settings_.huntAfterQuietTurns && !captures &&
           others <= settings_.huntLastPieces && root_.count[mover] > others;
}

bool Planner::thinkHunt(int& work) {
    if (!hunt_.run(work)) {
        return false;
    }
    // When the hunt finds nothing, the turn chosen by finishTurn stays.
    if (hunt_.found()) {
        plan_.actions.assign(1, hunt_.bestStep());
        plan_.endsTurn = true;
    }
    stage_ = Stage::Done;
    return true;
}

bool Planner::thinkPlacement(int& work) {
    // Scans every square, the border included. Occupied and off-board squares are skipped at no
    // cost, and each empty one costs one unit. Only a strictly higher score replaces the best, so
    // ties go to the lowest square index.
    while (work > 0 && nextSquare_ < kSquares) {
        const int square = nextSquare_++;
        if (root_.at[square].owner != kEmpty) {
            continue;
        }
        --work;
        const int score = placementScore(square);
        if (bestSquare_ < 0 || score > bestSquareScore_) {
            bestSquare_ = square;
            bestSquareScore_ = score;
        }
    }
    if (nextSquare_ < kSquares) {
        return false;
    }
    // With no empty square, no action is added, but the plan still ends the turn.
    if (bestSquare_ >= 0) {
        plan_.actions.push_back(
            Action{ActionKind::Place, 0, static_cast<std::int16_t>(bestSquare_)});
    }
    plan_.endsTurn = true;
    stage_ = Stage::Done;
    return true;
}

int Planner::placementScore(int square) const {
    const int side = root_.side;
    Position after = root_;
    applyPlacement(after, square, side);
    int score = 0;
    if (initialPlacement_) {
        after.side = PLAYER_WHITE;  // play opens with white
        // The result of evaluate is taken as white's score here and turned to the placing side's
        // view by negating it for black.
        const int forWhite = evaluate(after, settings_.weights, side);
        score = side == PLAYER_WHITE ? forWhite : -forWhite;
    } else {
        after.side = side ^ 1;
        // Outside the first placement the opponent moves next, so the evaluation of its position
        // is negated.
        score = -evaluate(after, settings_.weights, side);
    }
    int neighbours = 0;
    int enemies = 0;
    // Border squares carry the off-board owner, so the neighbours of an edge square need no bounds
    // test.
    for (const int offset : kNeighbourOffsets) {
        neighbours += after.at[square + offset].owner == side ? 1 : 0;
        enemies += after.at[square + offset].owner == (side ^ 1) ? 1 : 0;
    }
    if (initialPlacement_) {
        score -= settings_.enemyNeighbourPenalty * enemies;
    }
    // Only the first three friendly neighbours count: five of them give 3 * neighbourBonus.
    score += settings_.neighbourBonus * std::min(neighbours, 3);
    const int x = columnOf(square);
    const int y = rowOf(square);
    // x and y are board coordinates, so this test picks the outer ring of the playing area.
    if (x == 0 || y == 0 || x == BOARD_COLUMNS - 1 || y == BOARD_ROWS - 1) {
        score += settings_.edgeBonus;
    }
    // The second input 2 keeps this noise apart from the turn scores, which pass 1 to the same
    // function.
    return score + noiseFor(seed_, static_cast<std::uint64_t>(square), 2, settings_.noise);
}

}  // namespace computer
