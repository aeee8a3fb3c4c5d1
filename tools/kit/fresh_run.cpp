/*
 * Installs the headless back end, windowed with onScreen, gives it an always-false driver, then
 * resets the game's globals.
 */
#include "kit/fresh_run.h"

#include "platform/headless/headless.h"
#include "shell/app.h"

namespace kit {

void startFreshRun(bool onScreen) {
    if (onScreen) {
        plat::headless::installOnScreen();
    } else {
        plat::headless::install();
    }
    plat::headless::setDriver([] { return false; });
    resetToProcessStart();
}

}  // namespace kit
