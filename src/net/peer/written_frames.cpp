/*
 * Keeps, by frame number, the messages this side sent, and walks a range of them from next_ to
 * last_ for resending. Each resend is paced by a SendBudget.
 */
#include "net/peer/written_frames.h"

namespace net {

void WrittenFrames::keep(int frame, const Message& message) {
    kept_[frame] = message;
    // Keeping a frame number again overwrites its message. Past kKept, the lowest frame numbers go
    // first.
    while (kept_.size() > kKept) {
        kept_.erase(kept_.begin());
    }
}

bool WrittenFrames::resendPast(int logEnd, int ran) {
    // Fails, leaving the queue untouched, unless every frame from logEnd + 1 to ran is kept. With
    // ran <= logEnd, nothing is queued.
    for (int n = logEnd + 1; n <= ran; ++n) {
        if (kept_.find(n) == kept_.end()) {
            return false;
        }
    }
    next_ = logEnd + 1;
    last_ = ran;
    return true;
}

bool WrittenFrames::takeNext(SendBudget& budget, Message& message) {
    // A frame is sent only while next_ <= last_ and a budget token is available.
    if (!resending() || !budget.take()) {
        return false;
    }
    const auto kept = kept_.find(next_);
    if (kept == kept_.end()) {
        return false;
    }
    message = kept->second;
    ++next_;
    return true;
}

}  // namespace net
