// The computer's hand on the mouse: it glides the cursor to a point, rests there a few frames,
// presses the left button, holds it for one frame and lets it go, all as the mouse records a
// player's mouse would put into the buffer.
#pragma once

#include <vector>

#include "platform/platform.h"

namespace computer {

struct HandPace {
    int pixelsPerFrame;  // the most the cursor moves along each axis between two frames
    int restFrames;      // frames at the point before the press
};
// The demonstration's glide, one pixel along each axis per frame, and a short rest: a player
// can follow every move.
inline constexpr HandPace kFollowablePace{1, 12};

class Hand {
  public:
    explicit Hand(HandPace pace = kFollowablePace) : pace_(pace) {}

    // The point to click next; the rest starts again when it changes.
    void aimAt(int x, int y);
    void forgetAim() { aiming_ = false; }
    bool holding() const { return holding_; }
    // Another hand pressed the button: this one lets it go with its next records.
    void takeOverPress() { holding_ = true; }

    enum class Outcome { Idle, Gliding, Resting, Pressed, Released };
    // The records for the coming frame, the cursor being where the last frame left it.
    Outcome nextRecords(int cursorX, int cursorY, std::vector<plat::MouseRecord>& out);
    // A release record for a button held by someone else when the hand takes over.
    static void release(std::vector<plat::MouseRecord>& out);

  private:
    HandPace pace_;
    bool aiming_ = false;
    bool holding_ = false;
    int targetX_ = 0;
    int targetY_ = 0;
    int rested_ = 0;
};

}  // namespace computer
