// One side of an online match, in the game: the network as a source of the frame's input beside
// the player's own and the computer's. One side writes each frame (net/peer/driver_rule.h); on
// the other, the player's records and the computer's are set aside and the frame takes the
// driver's input as it came over the network. When the driver changes, the new driver's first
// frame starts with a release of each button the game holds, as the computer's hand does, so
// that a button held by one side never clicks for the other.
//
// The transport (sending the frames that this side writes, waiting for the others) is the
// caller's: it reads nextDriver() between two frames and, for a frame of the other side, gives
// its input with applyFrameInput before the frame runs.
#pragma once

#include "net/peer/frame_lines.h"

namespace net {

// From the next frame on (the first, in a fresh run): `ownSide` PLAYER_WHITE or PLAYER_BLACK,
// or -1 for a spectator, who never writes.
void startLockstep(int hostSide, int ownSide);
void stopLockstep();
// While held, this side's own input goes into no frame, even one it writes by the rule: a side
// that runs the room's log to catch up takes every frame's input from the log. Held from before
// the first frame when set before startLockstep.
void holdOwnInput(bool held);
// The side that writes the next frame.
int nextDriver();
// Whether this side writes the next frame.
bool drivesNextFrame();
// A frame that the other side wrote, before it runs here: its files written where the game will
// read them, its records put in the mouse's buffer. False, with the fault in `problem`, when a
// file cannot be written or the buffer refuses a record.
bool applyFrameInput(const FrameInput& input, std::string& problem);

}  // namespace net
