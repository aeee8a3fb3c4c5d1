// The four sound effects, loaded at start-up into static sound buffers.
#pragma once

#include "common/sound_calls.h"
#include "common/sound_id.h"

bool loadSounds();
