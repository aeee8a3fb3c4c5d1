// The window's title against the computer: whose turn it is and the computer's level, outside
// the game's picture (the game's own status line never says that the computer is playing).
#pragma once

#include <string>

#include "board/board.h"

namespace computer {

// In Windows-1252, as the game's texts: "Gorvendal – à vous de jouer (ordinateur niveau 3)" on
// the player's turn, "Gorvendal – l'ordinateur joue (niveau 3)" on the computer's (`side`), and
// "Gorvendal – contre l'ordinateur (niveau 3)" when neither is asked for a click (the menu, a
// screen, the demonstration, the result picture).
std::string turnTitle(const GameState& state, int side, int level);

}  // namespace computer
