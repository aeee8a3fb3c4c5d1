// The global slots of the platform objects, and the operations that need nothing but the platform:
// releasing every object, and the fatal error that releases them, says why and ends the program.
// This file includes nothing of the game but the two lists of identifiers that size its arrays
// (which include nothing at all), so that every subsystem may include it while the start-up, the
// message loop and the frame driver (app.h, frame.h) sit on top of them all.
#pragma once

#include "common/sound_id.h"
#include "common/sprite_id.h"
#include "platform/platform.h"

// Each slot is kNoHandle while its object does not exist.
extern plat::Handle mainWindow;
extern plat::Handle inputObject;
extern plat::Handle mouseDevice;
extern plat::Handle keyboardDevice;
extern plat::Handle displayObject;
extern plat::Handle primarySurface;
extern plat::Handle backBuffer;
// Indexed by SpriteId: sheets[SPRITE_CURSOR] to sheets[SPRITE_LETTERS]; sheets[0] is never used.
extern plat::Handle sheets[SPRITE_SLOTS];
extern plat::Handle soundDevice;
extern plat::Handle soundBuffers[SOUND_COUNT];  // indexed by SoundId

// Releases every object that exists, in the order the program made them, and empties its slot;
// the devices go with the input object, the back buffer with the primary surface, and the sheets
// only while the primary surface exists. Harmless when called again.
void releaseAll();
// The one way a failure of the platform ends the program: releaseAll, the message to the debugger
// output, then the window's destruction (which ends the message loop). Always false.
bool fatalError(plat::Handle window, const char* message);
// Empties every slot without releasing anything (a new run of the game in the same process).
void resetPlatformObjects();
