// The program's life: the entry point's body, start-up, the message loop and the window
// procedure. The platform objects' slots, releaseAll and fatalError are in platform_objects.h.
#pragma once

#include "common/platform_objects.h"
#include "platform/platform.h"

// True while the program is the active application: frames run only then.
extern bool appActive;

// The entry point's body: start-up, then the message loop. Returns the exit code.
int gameMain();
// The message loop alone: messages first, otherwise a frame while active, otherwise a wait.
// Returns the quit message's exit code.
int runMessageLoop();
bool initialise();
void windowProcedure(plat::Handle window, const plat::Message& message);
// The game state, the board, the timers, the platform slots and appActive as the process starts:
// a new run of the game in the same process (tests, the runner, benchmarks).
void resetToProcessStart();
