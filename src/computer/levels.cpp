#include "computer/levels.h"

#include <algorithm>

namespace computer {

namespace {

// Level 1 sees the pieces it can take, never what it leaves open, and plays loosely.
// Level 2 weighs the captures open to both sides after its turn, but counts what it leaves
// open at half its worth.
// Level 3 also looks at the opponent's best answer to its most promising turns.
const LevelSettings kLevels[3] = {
    {{false, 0, 0, 4, 2, 0}, 16, 0, 0, 0, 900, 0, 0, 200},
    {{true, 50, 25, 6, 2, 48}, 64, 0, 0, 0, 40, 40, 30, 200},
    {{true, 85, 30, 8, 2, 64}, 96, 6, 24, 50, 8, 100, 80, 200},
};

}  // namespace

const LevelSettings& levelSettings(int level) {
    return kLevels[std::clamp(level, kLowestLevel, kHighestLevel) - 1];
}

}  // namespace computer
