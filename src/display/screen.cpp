/*
 * Brings up the screen in an order that must be kept: setUpDisplayMode creates the display object
 * and switches to 800 x 600 at 16 bits, setUpScreenSurfaces builds the primary surface from that
 * object and fetches its back buffer, and presentFrame flips the pair once per frame. The display
 * object, the primary surface and the back buffer are shared handles that the sprite and drawing
 * code also use.
 */
#include "display/screen.h"

#include "common/platform_objects.h"
#include "common/windows1252_text.h"
#include "display/sprites.h"

bool setUpDisplayMode() {
    displayObject = plat::createDisplay();
    if (displayObject == plat::kNoHandle) {
        return fatalError(mainWindow, "Impossible de créer l'objet DirectDraw."_cp1252);
    }
    if (!plat::setDisplayCooperativeLevel(displayObject, mainWindow)) {
        return fatalError(mainWindow, "Impossible de définir le niveau coopératif."_cp1252);
    }
    if (!plat::setDisplayMode(displayObject, 800, 600, 16)) {
        return fatalError(mainWindow, "Impossible de définir le mode vidéo."_cp1252);
    }
    return true;
}

bool setUpScreenSurfaces() {
    primarySurface = plat::createPrimarySurface(displayObject, 1, colourKey);
    if (primarySurface == plat::kNoHandle) {
        return fatalError(mainWindow, "Impossible de créer la surface primaire."_cp1252);
    }
    // The back buffer comes from the primary surface, so it can only be fetched after that surface
    // exists.
    backBuffer = plat::getBackBuffer(primarySurface);
    if (backBuffer == plat::kNoHandle) {
        return fatalError(mainWindow, "Impossible de trouver le back buffer.\n");
    }
    return true;
}

bool presentFrame(plat::Handle window) {
    // After a fatal error during the frame the surfaces are gone: no flip is attempted.
    if (primarySurface == plat::kNoHandle) {
        return false;
    }
    if (!plat::flip(primarySurface)) {
        return fatalError(window, "Impossible de faire le basculement (flip).");
    }
    return true;
}
