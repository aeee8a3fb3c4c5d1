// The four sound effects, loaded at start-up into static sound buffers.
#pragma once

#include "sound/sound_id.h"

bool loadSounds();
void playSound(SoundId id, bool loop);
