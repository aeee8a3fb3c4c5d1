// The computer's thinking: the best turn of the side to move, or the best square for a piece
// it puts down. The search is cut into pieces of fixed work, so that it can be spread over
// several frames; the same position, level, seed and history always give the same plan.
#pragma once

#include <cstdint>
#include <unordered_set>
#include <vector>

#include "computer/history.h"
#include "computer/hunt.h"
#include "computer/levels.h"
#include "computer/position.h"

namespace computer {

struct Plan {
    std::vector<Action> actions;
    // False when no piece of the side can make the step that ends a turn: after its actions
    // (captures, extra steps) it waits, since the rules have no pass. True otherwise: the last
    // action ends the turn or, when the search did not reach that far (pieces with three moves
    // a turn), it thinks again after the last one.
    bool endsTurn = true;
};

// Every turn the side to move can play: its captures in every order that leads to a different
// position, the extra steps of its pieces with moves to spare, then the step that ends the
// turn; each end weighed from the opponent's side.
class TurnSearch {
  public:
    // `handSquare`: where the cursor is; among turns of nearly the same worth, the one whose
    // first click is nearer wins, which keeps the glides short (-1: no preference).
    // `hunter` as for evaluate. A turn that leaves a position of `history` loses
    // `repeatPenalty` for each time it was left before.
    void start(const Position& root, const EvaluationWeights& weights, int nodeLimit, int noise,
               std::uint64_t seed, int hunter, int handSquare = -1,
               const PositionHistory* history = nullptr, int repeatPenalty = 0);
    // Does up to `work` units; true once the search is over.
    bool run(int& work);

    int candidateCount() const { return static_cast<int>(candidates_.size()); }
    int candidateScore(int i) const { return candidates_[i].score; }
    void candidatePosition(int i, Position& position) const;
    void candidateActions(int i, std::vector<Action>& actions) const;
    // The best candidate, or -1 when no turn can end.
    int best() const;
    // When no turn was found to end: the best place to stop at (its actions); with
    // `mustAct`, one at least an action away from the start.
    void bestWaitingActions(std::vector<Action>& actions, bool mustAct);

  private:
    struct Node {
        Position position;
        int parent;
        Action action;
        int firstPiece;  // the square of the piece of the turn's first action (-1 at the root)
    };
    struct Candidate {
        int node;
        Action step;
        int score;
    };
    void expand(int index);
    void addChild(int parent, const Position& position, Action action);
    void pathTo(int node, std::vector<Action>& actions) const;

    EvaluationWeights weights_{};
    int nodeLimit_ = 0;
    int noise_ = 0;
    std::uint64_t seed_ = 0;
    int handSquare_ = -1;
    int hunter_ = -1;
    const PositionHistory* history_ = nullptr;
    int repeatPenalty_ = 0;
    std::vector<Node> nodes_;
    std::unordered_set<std::uint64_t> seen_;
    std::vector<Candidate> candidates_;
    std::size_t nextExpand_ = 0;
    std::size_t nextScore_ = 0;
};

class Planner {
  public:
    // A turn of play for root.side; `handSquare` as for TurnSearch::start. `history`: the
    // positions its earlier turns in this game have left (null: none); it must outlive the
    // thinking.
    void startTurn(const Position& root, int level, std::uint64_t seed, int handSquare = -1,
                   const PositionHistory* history = nullptr);
    // One piece for root.side: in the first placement (play then opens with white) or in a
    // reinforcement (its opponent moves next).
    void startPlacement(const Position& root, bool initialPlacement, int level, std::uint64_t seed);
    // Thinks for up to `work` units; true once the plan is ready.
    bool think(int work);
    const Plan& plan() const { return plan_; }

  private:
    enum class Stage { Idle, OwnTurn, Replies, Hunt, Placement, Done };
    void beginReply();
    void finishTurn();
    // The stages of think: each uses what it needs of `work` and says whether its step is over
    // (false: out of work, to go on at the next call).
    bool thinkOwnTurn(int& work);
    bool thinkReplies(int& work);
    // Whether the turn just chosen gives way to the hunt (hunt.h).
    bool huntsNow() const;
    bool thinkHunt(int& work);
    bool thinkPlacement(int& work);
    // A placement's worth on `square` for the side to place.
    int placementScore(int square) const;

    Stage stage_ = Stage::Idle;
    LevelSettings settings_{};
    std::uint64_t seed_ = 0;
    Position root_{};
    bool initialPlacement_ = false;
    TurnSearch own_;
    TurnSearch reply_;
    HuntSearch hunt_;
    int handSquare_ = -1;
    const PositionHistory* history_ = nullptr;
    std::vector<int> shortlist_;
    std::vector<int> shortlistValue_;
    std::size_t nextReply_ = 0;
    bool replyRunning_ = false;
    int nextSquare_ = 0;
    int bestSquare_ = -1;
    int bestSquareScore_ = 0;
    Plan plan_;
};

}  // namespace computer
