/*
 * Builds the sprite sheet table from picture_files.def and, at start-up, creates one off-screen
 * surface per sheet and loads its picture into it. The .def list is expanded twice. The first
 * expansion fills spriteSheets behind an empty slot 0. The second builds a list of ids whose
 * length and order are checked at compile time, so a table index always equals its SpriteId.
 * setUpSheets needs the display object, since every sheet is created from it.
 */
#include "display/sprites.h"

#include "common/platform_objects.h"
#include "common/windows1252_text.h"

const SpriteSheet spriteSheets[SPRITE_SLOTS] = {
    {nullptr, 0, 0},
#define PICTURE(id, file, width, height) {file, width, height},
#include "display/picture_files.def"
#undef PICTURE
};

namespace {

// The list holds every sheet once, in SpriteId order.
constexpr SpriteId kListed[] = {
#define PICTURE(id, file, width, height) id,
#include "display/picture_files.def"
#undef PICTURE
};
static_assert(sizeof kListed / sizeof kListed[0] == SPRITE_SLOTS - 1);
constexpr bool listedInOrder() {
    for (int i = 0; i < SPRITE_SLOTS - 1; ++i) {
        // Entry i must be id i + 1 because slot 0 of spriteSheets is the empty filler; a reordered
        // line in the .def file stops the build here.
        if (kListed[i] != i + 1) {
            return false;
        }
    }
    return true;
}
static_assert(listedInOrder());

}  // namespace

bool setUpSheets() {
    for (int sheet = SPRITE_CURSOR; sheet <= SPRITE_LETTERS; ++sheet) {
        sheets[sheet] = plat::createSurface(displayObject, spriteSheets[sheet].width,
                                            spriteSheets[sheet].height, colourKey);
        if (sheets[sheet] == plat::kNoHandle) {
            return fatalError(mainWindow, "surf offscreen non créée..."_cp1252);
        }
    }
    // A picture that cannot be loaded leaves its sheet as it was created; start-up goes on.
    for (int sheet = SPRITE_CURSOR; sheet <= SPRITE_LETTERS; ++sheet) {
        loadBitmapIntoSurface(sheets[sheet], spriteSheets[sheet].file);
    }
    return true;
}

// The surface's device context is taken before the format check and released on each exit after
// it. The picture is loaded at the surface's own width and height, so a file of another size is
// scaled to fit.
bool loadBitmapIntoSurface(plat::Handle surface, const char* path) {
    plat::SurfaceDesc desc;
    if (!plat::getSurfaceDesc(surface, desc)) {
        return false;
    }
    if (!plat::getSurfaceDc(surface)) {
        plat::debugOutput("Impossible d'obtenir DC de la surface.\n");
        return false;
    }
    if (desc.pixelFormat.flags != plat::kPixelFormatRgb || desc.pixelFormat.bitCount < 16) {
        plat::debugOutput("Mode RGB non palettisé obligatoire.\n"_cp1252);
        plat::releaseSurfaceDc(surface);
        return false;
    }
    const plat::Handle picture = plat::loadPicture(path, desc.width, desc.height);
    if (picture == plat::kNoHandle) {
        plat::releaseSurfaceDc(surface);
        return false;
    }
    const bool copied = plat::copyPictureToSurface(picture, surface);
    if (!copied) {
        plat::debugOutput("BLT a échoué.\n"_cp1252);
    }
    plat::releaseSurfaceDc(surface);
    plat::release(picture);
    return copied;
}
