// The seven sprite sheets: off-screen surfaces, each filled once at start-up from its picture
// file, from which every sprite is blitted. The screen itself is in screen.h.
#pragma once

#include <cstdint>

#include "common/sprite_id.h"
#include "platform/platform.h"

inline constexpr std::uint32_t colourKey = 0;

struct SpriteSheet {
    const char* file;
    int width;
    int height;
};
// Indexed by SpriteId (picture_files.def); spriteSheets[0] names no sheet and is never used.
extern const SpriteSheet spriteSheets[SPRITE_SLOTS];

// Creates the seven sheets (fatal on failure), then fills each from its file; a picture that
// cannot be loaded leaves its sheet as it was created. False after a fatal error.
bool setUpSheets();
// Fills a surface with a picture file stretched to the surface's size. False when it cannot;
// the reason goes to the debugger output where the game knows it.
bool loadBitmapIntoSurface(plat::Handle surface, const char* path);
