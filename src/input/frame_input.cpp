/*
 * Keeps one process-wide HandState that merges the second hand's and the network's mouse records
 * into the platform's buffer. askSecondHand runs between frames: it asks the hand, lets the
 * network override the result, and passes records straight to the platform until the first button
 * press. That press and everything after it are held back. startFrameInput, at the next frame's
 * start, lets the network put its records first and then releases the held ones, dropping presses
 * if Escape is down.
 */
#include "input/frame_input.h"

#include <utility>

#include "platform/mouse_hand.h"

namespace {

struct HandState {
    SecondHand hand;
    NetworkHand network;
    // The hand's press and the records after it, until the next frame starts.
    std::vector<plat::MouseRecord> heldBack;
};

HandState& handState() {
    static HandState state;
    return state;
}

// A button record's data has this bit set for a press.
constexpr std::int32_t kButtonPressed = 0x80;

bool isPress(const plat::MouseRecord& record) {
    return record.offset == plat::kMouseOffsetButton0 && (record.data & kButtonPressed) != 0;
}

}  // namespace

void setSecondHand(SecondHand hand) {
    handState().hand = std::move(hand);
    plat::setPlayerRecordsAside(false);
}

void setNetworkHand(NetworkHand hand) {
    handState().network = std::move(hand);
}

void askSecondHand() {
    HandState& state = handState();
    if (!state.hand && !state.network.betweenFrames) {
        return;
    }
    std::vector<plat::MouseRecord> records;
    const bool escapeDown = plat::peekEscapeKey();
    bool aside = state.hand && state.hand(escapeDown, records);
    if (state.network.betweenFrames) {
        aside = state.network.betweenFrames(escapeDown, aside, records);
    }
    plat::setPlayerRecordsAside(aside);
    for (const plat::MouseRecord& record : records) {
        // Once one record is held, every later one is held too, so order is kept: move, press,
        // move sends the first move now and holds the press and the second move.
        if (!state.heldBack.empty() || isPress(record)) {
            state.heldBack.push_back(record);
        } else {
            plat::addMouseRecord(record);
        }
    }
}

void startFrameInput() {
    HandState& state = handState();
    if (state.network.frameStarts) {
        state.network.frameStarts();
    }
    if (state.heldBack.empty()) {
        return;
    }
    const bool escapeDown = plat::peekEscapeKey();
    for (const plat::MouseRecord& record : state.heldBack) {
        if (!(escapeDown && isPress(record))) {
            plat::addMouseRecord(record);
        }
    }
    state.heldBack.clear();
}

void resetSecondHand() {
    handState() = HandState{};
    plat::setPlayerRecordsAside(false);
}

std::vector<plat::MouseRecord> heldBackRecords() {
    return handState().heldBack;
}

void returnHeldBackRecords(std::vector<plat::MouseRecord> records) {
    handState().heldBack = std::move(records);
}
