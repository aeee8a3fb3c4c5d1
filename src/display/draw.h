// The drawing primitives: sprites, the fill, texts and numbers (the sprite and text calls that
// the rules also make are declared below them, in common/draw_calls.h).
#pragma once

#include <cstdint>

#include "common/draw_calls.h"
#include "platform/platform.h"

bool clearBackBuffer();
void drawNumber(int value, int x, int y, plat::Handle surface, const char* prefix,
                const char* suffix, std::uint32_t textColour, std::uint32_t backgroundColour,
                bool pad);
// The text drawNumber writes (for tests); `out` must hold at least 10,000 bytes.
void formatNumber(char* out, int value, const char* prefix, const char* suffix, bool pad);
