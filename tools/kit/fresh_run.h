// A new run of the game in this process: the headless back end freshly installed (its objects,
// messages, input, logs and failures forgotten), a driver that has nothing to give, and the
// game's globals as the process starts. The runner, the soak, the benchmarks and the tests all
// begin a run this way; a driver of their own may then replace the empty one.
#pragma once

namespace kit {

// With onScreen, the pictures are also shown in a window and the sounds played, at the game's
// pace (headless::installOnScreen): the runner's --watch.
void startFreshRun(bool onScreen = false);

}  // namespace kit
