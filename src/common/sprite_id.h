// The identifiers of the seven sprite sheets, by which every drawing names its sheet.
#pragma once

enum SpriteId : int {
    SPRITE_CURSOR = 1,
    SPRITE_GRID = 2,
    SPRITE_PAWN = 3,
    SPRITE_SCREENS = 4,
    SPRITE_MENU = 5,
    SPRITE_OK = 6,
    SPRITE_LETTERS = 7,
};
// Arrays indexed by SpriteId have this many entries; entry 0 names no sheet and is never used.
inline constexpr int SPRITE_SLOTS = SPRITE_LETTERS + 1;
