// What the platform offers a second hand on the mouse beside the player's (the computer
// opponent; next, the other player over the network). It is not part of the game's contract:
// the frame driver asks the hand for its records between frames (input/frame_input.h), and the
// platform only buffers them.
#pragma once

#include <cstdint>

#include "platform/platform.h"

namespace plat {

// Puts a record of the second hand into the mouse buffer, after those waiting, whether the
// player's own records are set aside or not; the back end hears of it (a back end that turns an
// absolute pointer into relative motion follows the cursor it moved). False when the buffer has
// no room for it.
bool addMouseRecord(const MouseRecord& record);
// Makes sure that the next frame starts with the button at `offset` released: puts a release of
// the second hand before the records waiting, unless the first of them for that button is a
// release already. False when the buffer has no room for it.
bool releaseButtonFirst(std::uint32_t offset);
// While set, the player's own records are dropped as they come, as records beyond the buffer's
// room are. A new run (resetPlatformState) lets them pass.
void setPlayerRecordsAside(bool aside);
// The Escape key as the next keyboard snapshot will find it, without taking a tap that came and
// went since the last one.
bool peekEscapeKey();

}  // namespace plat
