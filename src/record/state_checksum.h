// The checksum of the game's state that a recording's `check` lines carry: every field of the
// game state, the 300 cells, the 255 timers, and which pictures loaded at start-up. The recorder
// and gorvendal-replay both call this one function, so a replay that took another road than the
// recorded run (another version of the game, a picture missing, a damaged file) tells itself at
// the first check. It is the same number on every system for the same state.
#pragma once

#include <cstdint>

std::uint32_t stateChecksum();
