// The two drawing calls that the rules make: a sprite of a sheet, and a line of text. They are
// the display's (display/draw.cpp, with the rest of its primitives in display/draw.h); declared
// here, below the rules, so that the rules build and are tested without the display's code.
#pragma once

#include <cstdint>

#include "platform/platform.h"

// Blits frame `frame` (counted from 1) of a sheet cut into frameWidth x frameHeight cells,
// stretched to width x height at (x, y) on the back buffer. A failed blit is fatal: false.
bool blitSprite(int x, int y, int width, int height, int frameWidth, int frameHeight, int frame,
                int sheet);
// Writes a Windows-1252 text on a surface at (x, y), opaque on the background colour.
void drawText(int x, int y, plat::Handle surface, const char* text, std::uint32_t textColour,
              std::uint32_t backgroundColour);
