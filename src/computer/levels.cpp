#include "computer/levels.h"

#include <algorithm>

namespace computer {

namespace {

// Level 1 sees the pieces it can take, never what it leaves open, and plays loosely.
// Level 2 weighs the captures open to both sides after its turn, but counts what it leaves
// open at half its worth.
// Level 3 also looks at the opponent's best answer to its most promising turns, and keeps the
// game moving: it goes after the other's pieces even when behind, and steers clear of the
// positions its turns have already left (else, when neither side can come closer without loss,
// both shuffle a piece back and forth for ever). While it is not ahead it closes in twice as
// hard as a side that is ahead: a level game where both keep their distance runs to the end of
// the turns won by no one (against level 2 in the arena: 181 games of 200 won instead of 168).
// It never hems in the other's last pieces so that they cannot move: the game would stop there.
// It counts the captures it threatens at little of their worth: one step usually parries them.
// Against the other's last three pieces or fewer, it looks at the answers to many more of its
// turns: the other's last piece must step every turn (there is no pass), and the turns after
// which every step it can make can be jumped on are among those that look no better at first;
// and four of its pieces, not two, go after each of them, enough to cover its ways out. Against
// five pieces or fewer, once twenty of its turns in a row have taken nothing, it hunts them
// (hunt.h): the hunters far away brought to the pieces that can still move, two turns of each
// side looked at ahead. It places its pieces away from the other's: pieces of both sides placed
// against each other in a corner make blocks where any step out loses a piece, and neither side
// ever breaks them.
// clang-format off
const LevelSettings kLevels[3] = {
    {{false, 0, 0, 4, 2, 0, false, 1, false, 0, 0}, 16, 0, 0, 0, 900, 0, 0, 200, 0, 0, 0, 0, 0},
    {{true, 50, 25, 6, 2, 48, false, 1, false, 0, 0}, 64, 0, 0, 0, 40, 40, 30, 200, 0, 0, 0, 0, 0},
    {{true, 100, 15, 8, 2, 64, true, 4, true, 3, 4}, 96, 6, 24, 50, 8, 100, 80, 200, 300, 30,
     20, 5, 300},
};
// clang-format on

}  // namespace

const LevelSettings& levelSettings(int level) {
    return kLevels[std::clamp(level, kLowestLevel, kHighestLevel) - 1];
}

}  // namespace computer
