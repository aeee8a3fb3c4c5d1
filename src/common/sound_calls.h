// The one sound call that the rules make. It is the sound effects' (sound/sound_effects.cpp);
// declared here, below the rules, so that the rules build and are tested without the sound's code.
#pragma once

#include "common/sound_id.h"

// Plays one of the four effects, once or looping; nothing after a fatal error.
void playSound(SoundId id, bool loop);
