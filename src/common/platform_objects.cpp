/*
 * Holds the global slots of every platform object, and the operations on them that need only the
 * platform. Each slot is tested against kNoHandle before its object is released, and is emptied
 * right after. A second releaseAll therefore finds nothing left to release. fatalError runs
 * releaseAll first, so every later failure path shares that cleanup.
 */
#include "common/platform_objects.h"

plat::Handle mainWindow = plat::kNoHandle;
plat::Handle inputObject = plat::kNoHandle;
plat::Handle mouseDevice = plat::kNoHandle;
plat::Handle keyboardDevice = plat::kNoHandle;
plat::Handle displayObject = plat::kNoHandle;
plat::Handle primarySurface = plat::kNoHandle;
plat::Handle backBuffer = plat::kNoHandle;
plat::Handle sheets[SPRITE_SLOTS] = {};
plat::Handle soundDevice = plat::kNoHandle;
plat::Handle soundBuffers[SOUND_COUNT] = {};

// Only overwrites the slots: an object still alive is no longer reachable through them, so this
// belongs before a new run, not in place of releaseAll.
void resetPlatformObjects() {
    mainWindow = inputObject = mouseDevice = keyboardDevice = plat::kNoHandle;
    displayObject = primarySurface = backBuffer = soundDevice = plat::kNoHandle;
    for (plat::Handle& sheet : sheets) {
        sheet = plat::kNoHandle;
    }
    for (plat::Handle& buffer : soundBuffers) {
        buffer = plat::kNoHandle;
    }
}

void releaseAll() {
    // Display objects go child first: the sheets, then the primary surface, then the display
    // object that made them.
    if (displayObject != plat::kNoHandle) {
        if (primarySurface != plat::kNoHandle) {
            for (int sheet = SPRITE_CURSOR; sheet <= SPRITE_LETTERS; ++sheet) {
                if (sheets[sheet] != plat::kNoHandle) {
                    plat::release(sheets[sheet]);
                    sheets[sheet] = plat::kNoHandle;
                }
            }
            // The back buffer belongs to the primary surface and goes with it.
            plat::release(primarySurface);
            primarySurface = plat::kNoHandle;
            backBuffer = plat::kNoHandle;
        }
        plat::release(displayObject);
        displayObject = plat::kNoHandle;
    }
    for (plat::Handle& buffer : soundBuffers) {
        if (buffer != plat::kNoHandle) {
            plat::release(buffer);
            buffer = plat::kNoHandle;
        }
    }
    if (soundDevice != plat::kNoHandle) {
        plat::release(soundDevice);
        soundDevice = plat::kNoHandle;
    }
    if (inputObject != plat::kNoHandle) {
        // The devices belong to the input object and go with it.
        plat::release(inputObject);
        inputObject = plat::kNoHandle;
        mouseDevice = plat::kNoHandle;
        keyboardDevice = plat::kNoHandle;
    }
}

// Releasing before the window goes leaves no object in use after it. The result is false in every
// case, so a caller can return it as its own failure.
bool fatalError(plat::Handle window, const char* message) {
    releaseAll();
    plat::debugOutput(message);
    plat::destroyWindow(window);
    return false;
}
