// Who drives a frame of an online match: the one side whose input the frame takes. Both sides
// compute it from the state the previous frame left, so they agree without asking.
#pragma once

#include "board/board.h"

namespace net {

// The driver of the next frame (PLAYER_WHITE or PLAYER_BLACK), from the state after the frame
// that ran last. In a game (placement, play, and a menu or file screen opened during it): the
// side to move, or during reinforcements the side that earned them. Elsewhere (before the first
// frame, the menu at start, the demonstration, the result picture): the host.
int frameDriver(const GameState& state, int hostSide);

}  // namespace net
