#include "computer/title.h"

#include "computer/opponent.h"

namespace computer {

std::string turnTitle(const GameState& state, int side, int level) {
    const std::string digit(1, static_cast<char>('0' + level));
    // "\x96" is the dash, "\xE0" a with a grave accent.
    if (sideHasTurn(state, side)) {
        return "Gorvendal \x96 l'ordinateur joue (niveau " + digit + ")";
    }
    if (sideHasTurn(state, side ^ 1)) {
        return "Gorvendal \x96 \xE0 vous de jouer (ordinateur niveau " + digit + ")";
    }
    return "Gorvendal \x96 contre l'ordinateur (niveau " + digit + ")";
}

}  // namespace computer
