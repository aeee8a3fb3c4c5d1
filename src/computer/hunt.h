// The hunt for the other side's last pieces. With few pieces left, the other side has one step to
// find each turn among a handful of pieces, and keeps out of reach as long as one of its steps
// lands where no piece can jump it; corners cannot be jumped at all, edges only along the edge.
// Taking such a piece needs several hunters placed so that every step it can make is covered at
// once, and placed while it keeps moving: a plan over more than one turn, which weighing single
// turns does not find. This search looks two turns of each side ahead, over single steps: the
// hunter's step, every reply that does not give a piece away, the hunter's next step, and then
// how many safe steps the other side has left. Fewer is better; none at all is a piece won.
// A piece with no safe step of its own (held in a corner or in a block by the hunters around it)
// needs no more hunters: the others go to the pieces that can still move, for once these cannot
// either, the held ones must step out and be taken.
#pragma once

#include <cstdint>
#include <vector>

#include "computer/history.h"
#include "computer/position.h"

namespace computer {

class HuntSearch {
  public:
    // The hunter is root.side. `handSquare` and `history` as for TurnSearch::start.
    void start(const Position& root, std::uint64_t seed, int handSquare,
               const PositionHistory* history, int repeatPenalty);
    // Does up to `work` units; true once the search is over.
    bool run(int& work);
    // The best first step, when one was found that gives no piece away and leaves the other side
    // a step.
    bool found() const { return best_ >= 0 && bestSearched_ > kStuck; }
    Action bestStep() const { return moves_[static_cast<std::size_t>(best_)]; }
    int bestValue() const { return bestValue_; }

    // What the values mean, for the hunter.
    static constexpr int kWin = 100000;    // the other side cannot step without losing a piece
    static constexpr int kLoss = -100000;  // the other side can take a hunter
    static constexpr int kStuck = -50000;  // the other side cannot step at all: a drawn game

  private:
    struct Squares {
        int at[BOARD_CELLS];
        int count = 0;
    };
    int preyNode(int plies, int alpha, int beta);
    int hunterNode(int plies, int alpha, int beta);
    int safeStepsOf(int index);
    int leafWorth(int safeSteps, const bool* mobile) const;
    bool preyCanCapture() const;
    bool hunterCanCapture() const;
    void step(Squares& pieces, int index, int to);

    Position position_{};
    int hunter_ = 0;
    Squares hunters_;
    Squares prey_;
    std::vector<Action> moves_;
    std::vector<int> bonus_;  // each first step's noise, glide, repetition and approach from far
    std::size_t next_ = 0;
    int best_ = -1;
    int bestValue_ = 0;     // with its bonus
    int bestSearched_ = 0;  // what the search alone found
    long long spent_ = 0;   // leaf tests made, the search's work
};

}  // namespace computer
