// The main menu of seven picture buttons.
#pragma once

#include "platform/platform.h"

enum MenuButton : int {
    MENU_NONE = 0,
    MENU_NEW_GAME = 1,
    MENU_DEMO = 2,
    MENU_SAVE = 3,
    MENU_LOAD = 4,
    MENU_NO_ACTION = 5,
    MENU_QUIT = 6,
    MENU_RESUME = 7,
};

// Where button n (MENU_NEW_GAME to MENU_RESUME) lies on the screen, right and bottom excluded:
// one column of 150 x 75 buttons whose top left is (325, 50).
constexpr plat::Rect menuButtonBox(int button) {
    return plat::Rect{325, 50 + 75 * (button - 1), 325 + 150, 50 + 75 * button};
}

void runMainMenu();
