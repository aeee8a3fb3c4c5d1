// The computer opponent: one side of the game played through the mouse. Between two frames it
// looks at the Board and the GameState (never writing them), thinks, and hands back the mouse
// records that its hand adds to the mouse device's buffer for the next frame.
//
// It has the turn when the first placement asks its side for a piece, when a reinforcement is
// its side's, and when its side is to move in play; and only while no menu, save or load
// screen, demonstration or result picture is shown. While it has the turn (and while its hand
// still holds the button it pressed) the player's own mouse records are to be set aside.
#pragma once

#include <cstdint>
#include <vector>

#include "board/board.h"
#include "computer/hand.h"
#include "computer/history.h"
#include "computer/planner.h"
#include "platform/platform.h"

namespace computer {

// The point the hand clicks in a square: its centre, kept where the cursor can go (the centres
// of the last column and row lie just beyond).
int clickX(int square);
int clickY(int square);

// True when the game asks `side` for a click now.
bool sideHasTurn(const GameState& state, int side);

class Opponent {
  public:
    Opponent(int side, int level, std::uint64_t seed, HandPace pace = kNormalPace);

    int side() const { return side_; }
    int level() const { return level_; }

    // Between two frames. `escapeDown`: the Escape key as the next frame will read it (the menu
    // opens in that frame, so the hand presses nothing). Appends the hand's records to `out`.
    void betweenFrames(const Board& board, const GameState& state, bool escapeDown,
                       std::vector<plat::MouseRecord>& out);
    // True when the player's mouse records must not reach the game in the coming frame.
    bool takesMouse() const { return takesMouse_; }
    // True when the last betweenFrames did search work.
    bool thoughtLastFrame() const { return thought_; }
    // True while the button it pressed is still to be let go.
    bool holdsButton() const { return hand_.holding(); }
    // It takes over from a hand whose press is still to be let go: its first record releases.
    void takeOverHeldButton() { hand_.takeOverPress(); }

  private:
    void startThinking(const Position& now, const GameState& state);
    void adoptPlan(const Position& now, std::uint64_t key);
    int aimFor(const GameState& state) const;

    int side_;
    int level_;
    std::uint64_t seed_;
    Hand hand_;
    Planner planner_;
    bool thinking_ = false;
    std::uint64_t thinkingKey_ = 0;
    bool planReady_ = false;
    Plan plan_;
    std::vector<std::uint64_t> expectedKeys_;  // before each action, then after the last
    std::uint64_t leftKey_ = 0;                // the position the plan's turn leaves
    int leftOtherPieces_ = 0;                  // the other side's pieces in that position
    bool planEndsTurn_ = false;                // its last action ends the turn
    PositionHistory history_;
    std::size_t next_ = 0;
    bool takesMouse_ = false;
    bool thought_ = false;
};

}  // namespace computer
