// The clock of a match, the same for the game's side and the runner's: how long since a moment,
// how often a waiting side speaks, how fast a side may send.
#pragma once

#include <algorithm>
#include <chrono>

namespace net {

using Clock = std::chrono::steady_clock;

inline double secondsSince(Clock::time_point then) {
    return std::chrono::duration<double>(Clock::now() - then).count();
}

// How often a side that waits says where it stands.
constexpr double kNoteSeconds = 0.5;
// How long the relay may stay silent, or the other seat empty, before the match is lost.
constexpr double kLostSeconds = 30;

// The frames a side sends in a second at most, under the relay's default limit of 240 messages
// a second for a connection: a bucket of as many, filled as time passes.
class SendBudget {
  public:
    static constexpr double kFramesPerSecond = 200;

    // True, and one frame taken from the bucket, when a frame may go now.
    bool take() {
        const Clock::time_point now = Clock::now();
        tokens_ = std::min(
            kFramesPerSecond,
            tokens_ + std::chrono::duration<double>(now - last_).count() * kFramesPerSecond);
        last_ = now;
        if (tokens_ < 1) {
            return false;
        }
        tokens_ -= 1;
        return true;
    }

  private:
    double tokens_ = kFramesPerSecond;
    Clock::time_point last_ = Clock::now();
};

}  // namespace net
