// The frames one side of a match wrote, kept for a reconnection. A connection that dies may take
// the last frames sent with it: once the side is back in the room and the room's log is in, the
// frames past the log's end go again, in order, no faster than a SendBudget lets them (a long
// silent drop leaves thousands behind, and the relay refuses a side that sends too fast). Until
// they have gone, the side writes no new frame, and one it ran meanwhile joins the queue.
#pragma once

#include <cstddef>
#include <map>

#include "net/messages.h"
#include "net/peer/match_clock.h"

namespace net {

class WrittenFrames {
  public:
    // The frames kept: more than the longest silence before a side gives up (kLostSeconds)
    // lets a side write at its SendBudget's rate.
    static constexpr std::size_t kKept = 20000;

    // FRAME, as this side sends it.
    void keep(int frame, const Message& message);
    // After a reconnection, the log in up to `logEnd`, this side having run up to `ran`: the
    // frames between go again. False when one of them is not this side's to send.
    bool resendPast(int logEnd, int ran);
    // Whether frames wait to go again.
    bool resending() const { return next_ <= last_; }
    // A frame run while frames wait to go again goes after them.
    void queue(int frame) { last_ = frame; }
    // The next frame to go again, when the budget allows one now.
    bool takeNext(SendBudget& budget, Message& message);

  private:
    std::map<int, Message> kept_;
    int next_ = 1;
    int last_ = 0;
};

}  // namespace net
