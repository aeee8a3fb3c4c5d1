// The identifiers of the four sound effects.
#pragma once

enum SoundId : int { SOUND_CLICK = 0, SOUND_MOVE = 1, SOUND_ATTACK = 2, SOUND_WIN = 3 };
// How many sound effects there are: SoundId runs from 0 to SOUND_COUNT - 1.
inline constexpr int SOUND_COUNT = SOUND_WIN + 1;
