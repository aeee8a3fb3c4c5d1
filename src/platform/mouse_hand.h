// A second hand on the mouse beside the player's: the computer opponent. It is not part of the
// game's contract; the entry point and the runner install it when a player asks for it.
//
// Once after every flip, the hand gives the records of the next frame; they go into the mouse
// buffer like any others, ahead of what the player does meanwhile. It also says whether the
// player's own records are to be set aside until its next call (they are then dropped, as
// records beyond the buffer's room are). A press of the hand never reaches a frame that finds
// Escape down: that frame opens the menu, and the press would act on one of its buttons.
#pragma once

#include <functional>
#include <vector>

#include "platform/platform.h"

namespace plat {

// escapeDown: the Escape key as the back end knows it now (looked at, not taken: a tap is left
// for the game's keyboard read). Returns true to set the player's records aside.
using MouseHand = std::function<bool(bool escapeDown, std::vector<MouseRecord>& records)>;

// Installs the hand (an empty function: none, the player's records all pass). A new run
// (resetPlatformState) has none.
void setMouseHand(MouseHand hand);

namespace detail {
// After a flip: asks the hand for its records.
void runMouseHand();
}  // namespace detail

}  // namespace plat
