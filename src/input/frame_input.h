// The frame's input besides the player's own mouse: a second hand (the computer opponent; next,
// the other player over the network) that puts down the records of the next frame. The frame
// driver asks it between two frames, once the picture is shown, with the game's state as the
// frame left it; the player's own records come from the platform's buffer as ever.
//
// A press of the second hand never reaches a frame that finds Escape down: that frame opens the
// menu, and the press would act on one of its buttons. The press, and what the hand put down
// after it, are held back until the next frame starts, and the press is dropped if Escape is
// down then.
#pragma once

#include <functional>
#include <vector>

#include "platform/platform.h"

// escapeDown: the Escape key as the platform knows it now (looked at, not taken: a tap is left
// for the game's keyboard read). Appends the next frame's records; returns true to set the
// player's own records aside until its next call (they are then dropped as they come).
using SecondHand = std::function<bool(bool escapeDown, std::vector<plat::MouseRecord>& records)>;

// Installs the hand (an empty function: none, the player's records all pass).
void setSecondHand(SecondHand hand);

// Online play: the network's say over the next frame. Between two frames it is asked after the
// hand, with the hand's records and whether the hand set the player's own aside, and may change
// both (drop them when the other side writes the next frame); it returns whether the player's
// own records are set aside. At the start of the next frame, before its input is read and before
// the hand's held-back records go in, it may put records first (a release of a button that the
// other side left held).
struct NetworkHand {
    std::function<bool(bool escapeDown, bool handAside, std::vector<plat::MouseRecord>& records)>
        betweenFrames;
    std::function<void()> frameStarts;
};
// Installs it (empty functions: none).
void setNetworkHand(NetworkHand hand);
// Between two frames (after the flip): the hand's records for the next frame.
void askSecondHand();
// At the start of a frame, before its input is read: what the hand held back since.
void startFrameInput();
// No hand and nothing held back (a new run of the game in the same process).
void resetSecondHand();
// The hand's records held back for the next frame, taken and put back by a take-back, which
// returns to an earlier moment between two frames.
std::vector<plat::MouseRecord> heldBackRecords();
void returnHeldBackRecords(std::vector<plat::MouseRecord> records);
