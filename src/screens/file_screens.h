// The save and load screens, where a five-letter name is built from A to E.
#pragma once

#include "platform/platform.h"

// The boxes of the screens, right and bottom excluded: the five letters A to E side by side
// (letter 0 is A), and the OK button below them.
constexpr plat::Rect fileScreenLetterBox(int letter) {
    return plat::Rect{350 + 20 * letter, 400, 350 + 20 * (letter + 1), 420};
}
inline constexpr plat::Rect kFileScreenOkBox{360, 430, 440, 470};

void runSaveScreen();
void runLoadScreen();
