#include "computer/hand.h"

namespace computer {

void Hand::aimAt(int x, int y) {
    if (!aiming_ || x != targetX_ || y != targetY_) {
        gliding_ = false;
        rested_ = 0;
    }
    aiming_ = true;
    targetX_ = x;
    targetY_ = y;
}

void Hand::release(std::vector<plat::MouseRecord>& out) {
    out.push_back(plat::MouseRecord{plat::kMouseOffsetButton0, 0});
}

Hand::Outcome Hand::nextRecords(int cursorX, int cursorY, std::vector<plat::MouseRecord>& out) {
    if (holding_) {
        // Held for the one frame that took the click.
        release(out);
        holding_ = false;
        return Outcome::Released;
    }
    if (!aiming_) {
        return Outcome::Idle;
    }
    // A glide runs its frames to the end, even when the rounding brings it there early.
    const bool away = cursorX != targetX_ || cursorY != targetY_;
    if (away || (gliding_ && glided_ < pace_.glideFrames)) {
        if (!gliding_) {
            gliding_ = true;
            glideFromX_ = cursorX;
            glideFromY_ = cursorY;
            glided_ = 0;
        }
        // From where the cursor is to where the glide puts it in this frame (the target once its
        // frames have run): a frame whose share rounds to nothing still counts.
        ++glided_;
        const int dx =
            glideFromX_ + glideOffset(targetX_ - glideFromX_, glided_, pace_.glideFrames) - cursorX;
        const int dy =
            glideFromY_ + glideOffset(targetY_ - glideFromY_, glided_, pace_.glideFrames) - cursorY;
        if (dx != 0) {
            out.push_back(plat::MouseRecord{plat::kMouseOffsetX, dx});
        }
        if (dy != 0) {
            out.push_back(plat::MouseRecord{plat::kMouseOffsetY, dy});
        }
        rested_ = 0;
        return Outcome::Gliding;
    }
    gliding_ = false;
    if (rested_ < pace_.restFrames) {
        ++rested_;
        return Outcome::Resting;
    }
    out.push_back(plat::MouseRecord{plat::kMouseOffsetButton0, 0x80});
    holding_ = true;
    aiming_ = false;
    rested_ = 0;
    return Outcome::Pressed;
}

}  // namespace computer
