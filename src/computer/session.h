// The computer opponent in a run of the game: installed as the second hand on the mouse, it
// plays its side from the next frame on, reading the Board and the GameState between frames.
#pragma once

#include <cstdint>

#include "computer/pace.h"

namespace computer {

// The seed of every run: the same game so far and level always give the same clicks.
inline constexpr std::uint64_t kRunSeed = 1;

// Plays `side` (PLAYER_WHITE or PLAYER_BLACK) at `level` (1 to 3), its hand at `pace`, from the
// next frame on; a level of 0 stops it, as does a new run of the game (resetToProcessStart).
// Against it the player's turns are kept, and the take-back key takes back (take_back.h).
void playSide(int side, int level, HandPace pace = kNormalPace, std::uint64_t seed = kRunSeed);

}  // namespace computer
