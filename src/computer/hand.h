// The computer's hand on the mouse: it glides the cursor to a point (in the same number of frames
// whatever the distance, eased), rests there a few frames, presses the left button, holds it for
// one frame and lets it go, all as the mouse records a player's mouse would put into the buffer.
#pragma once

#include <vector>

#include "computer/pace.h"
#include "platform/platform.h"

namespace computer {

class Hand {
  public:
    explicit Hand(HandPace pace = kNormalPace) : pace_(pace) {}

    // The point to click next; the glide and the rest start again when it changes.
    void aimAt(int x, int y);
    void forgetAim() {
        aiming_ = false;
        gliding_ = false;
    }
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
    bool gliding_ = false;
    int glideFromX_ = 0;  // where the cursor was when the glide began
    int glideFromY_ = 0;
    int glided_ = 0;  // frames of the glide so far
    int rested_ = 0;
};

}  // namespace computer
