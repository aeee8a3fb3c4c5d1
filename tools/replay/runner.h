// The headless runner: checks a script whole, then runs the game through it.
#pragma once

#include <cstdio>
#include <vector>

#include "kit/script.h"

// The whole program: gorvendal-replay [--watch] SCRIPT. Returns the process's exit status.
int replayMain(int argc, char** argv);

namespace replay {

// Runs the game's own start-up, message loop and frames through the headless back end, fed by
// the commands (kit/commands.h carries them out). Event lines go to `out`, debugger lines to
// `err`. Returns the runner's exit status: 0; 1 when a dump, a shot or a put could not be
// written; 3 after `diverged` (a check failed, or the game ended before a check of the script).
// With onScreen, the run is also shown in a window and heard, at the game's pace (--watch).
int runScript(const std::vector<kit::Command>& commands, std::FILE* out, std::FILE* err,
              bool onScreen = false);

}  // namespace replay
