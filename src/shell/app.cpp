#include "shell/app.h"

#include "board/board.h"
#include "common/timers.h"
#include "display/screen.h"
#include "display/sprites.h"
#include "input/frame_input.h"
#include "input/input.h"
#include "platform/take_back.h"
#include "record/recorder.h"
#include "shell/frame.h"
#include "sound/sound_effects.h"

bool appActive = false;

void resetToProcessStart() {
    resetProcessState();
    resetTimers();
    resetPlatformObjects();
    resetSecondHand();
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
            recordFrameStarts();
            runFrame(mainWindow);
            recordFrameEnds();
            plat::frameEnded();
        } else {
            plat::waitMessage();
        }
    }
}

bool initialise() {
    // The window, covering the screen.
    mainWindow = plat::createWindow("Gorvendal", windowProcedure);
    if (mainWindow == plat::kNoHandle) {
        return false;
    }
    // Shown: the program becomes the active application.
    plat::showWindow(mainWindow);
    // The input object, from which the mouse and the keyboard are made at the end.
    inputObject = plat::createInput();
    if (inputObject == plat::kNoHandle) {
        return false;
    }
    // The display in the game's mode (fatal on failure, with its message).
    if (!setUpDisplayMode()) {
        return false;
    }
    // The sound device, its cooperative level and the four sounds (a failure is silent).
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
    // The screen's surfaces and the sprite sheets with their pictures (fatal on failure, with
    // its message; a picture that cannot be loaded is not).
    if (!setUpScreenSurfaces() || !setUpSheets()) {
        return false;
    }
    // The mouse and the keyboard.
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
