#include "shell/app.h"

#include "board/board.h"
#include "display/screen.h"
#include "display/sprites.h"
#include "input/input.h"
#include "shell/frame.h"
#include "shell/timers.h"
#include "sound/sound_effects.h"

bool appActive = false;

void resetToProcessStart() {
    resetProcessState();
    resetTimers();
    resetPlatformObjects();
    appActive = false;
}

int gameMain() {
    if (!initialise()) {
        return 0;
    }
    return runMessageLoop();
}

int runMessageLoop() {
    for (;;) {
        if (plat::peekMessage()) {
            plat::Message message;
            if (!plat::getMessage(message)) {
                return message.param;
            }
            plat::dispatchMessage(message);
        } else if (appActive) {
            runFrame(mainWindow);
        } else {
            plat::waitMessage();
        }
    }
}

bool initialise() {
    // Steps 1 and 2: the window class and the window, covering the screen.
    mainWindow = plat::createWindow("Gorvendal", windowProcedure);
    if (mainWindow == plat::kNoHandle) {
        return false;
    }
    // Step 3: show it.
    plat::showWindow(mainWindow);
    // Step 4: the input object.
    inputObject = plat::createInput();
    if (inputObject == plat::kNoHandle) {
        return false;
    }
    // Step 5: the display mode (fatal on failure, with its message).
    if (!setUpDisplayMode()) {
        return false;
    }
    // Steps 6 to 8: the sound device, its cooperative level and the four sounds (silent).
    soundDevice = plat::createSoundDevice();
    if (soundDevice == plat::kNoHandle) {
        return false;
    }
    if (!plat::setSoundCooperativeLevel(soundDevice, mainWindow)) {
        return false;
    }
    if (!loadSounds()) {
        return false;
    }
    // Step 9: the surfaces and their pictures (fatal on failure, with its message).
    if (!setUpScreenSurfaces() || !setUpSheets()) {
        return false;
    }
    // Step 10: the mouse and the keyboard.
    setUpInputDevices();
    return true;
}

void windowProcedure(plat::Handle window, const plat::Message& message) {
    switch (message.kind) {
        case plat::MessageKind::Destroy:
            releaseAll();
            plat::postQuitMessage(0);
            plat::defaultWindowProcedure(window, message);
            break;
        case plat::MessageKind::ActivateApp:
            appActive = message.param != 0;
            plat::defaultWindowProcedure(window, message);
            break;
        case plat::MessageKind::SetCursor:
            plat::hideSystemPointer();
            break;
        default:
            plat::defaultWindowProcedure(window, message);
            break;
    }
}
