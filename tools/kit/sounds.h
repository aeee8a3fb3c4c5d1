// Which sound effect a played buffer is: the headless back end logs the buffer's handle, the game
// keeps one buffer per SoundId in soundBuffers.
#pragma once

#include "platform/platform.h"

namespace kit {

// The SoundId whose buffer `buffer` is, or -1 when it is none of them (or empty).
int soundIdOf(plat::Handle buffer);
// The runner's name of a sound: click, move, attack, win; "" for an id out of range.
const char* soundName(int id);

}  // namespace kit
