// The rules' tests are built without the display and the sound: the drawing and sound calls the
// rules make (common/draw_calls.h, common/sound_calls.h) are defined beside this header, and
// keep only the sounds asked for, which the tests check.
#pragma once

#include <vector>

// The SoundIds asked for since the fixture's SetUp, in order.
std::vector<int> soundIds();
// Forgets them (the fixture's SetUp).
void forgetSounds();
