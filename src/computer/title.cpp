/*
 * Builds the window title by asking sideHasTurn for the computer's side first, then the player's,
 * appending the level as a single digit.
 */
#include "computer/title.h"

#include "common/windows1252_text.h"
#include "computer/opponent.h"

namespace computer {

std::string turnTitle(const GameState& state, int side, int level) {
    // Level 3 gives "3".
    const std::string digit(1, static_cast<char>('0' + level));
    if (sideHasTurn(state, side)) {
        return "Gorvendal – l'ordinateur joue (niveau "_cp1252 + digit + ")";
    }
    if (sideHasTurn(state, side ^ 1)) {
        return "Gorvendal – à vous de jouer (ordinateur niveau "_cp1252 + digit + ")";
    }
    // Neither side is asked for a click.
    return "Gorvendal – contre l'ordinateur (niveau "_cp1252 + digit + ")";
}

}  // namespace computer
