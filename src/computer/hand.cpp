#include "computer/hand.h"

#include <algorithm>

namespace computer {

void Hand::aimAt(int x, int y) {
    if (!aiming_ || x != targetX_ || y != targetY_) {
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
    const int dx = std::clamp(targetX_ - cursorX, -pace_.pixelsPerFrame, pace_.pixelsPerFrame);
    const int dy = std::clamp(targetY_ - cursorY, -pace_.pixelsPerFrame, pace_.pixelsPerFrame);
    if (dx != 0 || dy != 0) {
        if (dx != 0) {
            out.push_back(plat::MouseRecord{plat::kMouseOffsetX, dx});
        }
        if (dy != 0) {
            out.push_back(plat::MouseRecord{plat::kMouseOffsetY, dy});
        }
        rested_ = 0;
        return Outcome::Gliding;
    }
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
