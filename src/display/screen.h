// The screen: the display object in the game's mode (800 x 600, 16 bits), the flipping pair of
// surfaces (the visible primary surface and the back buffer every drawing targets), and the flip
// that shows each finished frame.
#pragma once

#include "platform/platform.h"

// The display object, its cooperative level and the mode. False after a fatal error.
bool setUpDisplayMode();
// The primary surface with its back buffer. False after a fatal error.
bool setUpScreenSurfaces();
// Shows the finished back buffer: the last step of every frame. False after a fatal error, or
// when a fatal error earlier in the frame has released the surfaces.
bool presentFrame(plat::Handle window);
