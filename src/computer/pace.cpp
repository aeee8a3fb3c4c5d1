#include "computer/pace.h"

#include <cstdint>

namespace computer {

bool paceByName(const std::string& name, HandPace& pace) {
    if (name == "slow") {
        pace = kSlowPace;
    } else if (name == "normal") {
        pace = kNormalPace;
    } else if (name == "fast") {
        pace = kFastPace;
    } else {
        return false;
    }
    return true;
}

int glideOffset(int distance, int frame, int glideFrames) {
    if (glideFrames <= 0 || frame >= glideFrames) {
        return distance;
    }
    if (frame <= 0) {
        return 0;
    }
    // distance * t * t * (3 - 2t) with t = frame / glideFrames, in whole numbers (the same on
    // every machine), rounded to the nearest pixel.
    const std::int64_t n = glideFrames;
    const std::int64_t k = frame;
    const std::int64_t scale = n * n * n;
    const std::int64_t product = static_cast<std::int64_t>(distance) * k * k * (3 * n - 2 * k);
    const std::int64_t rounded = product >= 0 ? (2 * product + scale) / (2 * scale)
                                              : -((-2 * product + scale) / (2 * scale));
    return static_cast<int>(rounded);
}

}  // namespace computer
