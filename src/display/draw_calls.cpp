// The drawing calls that the rules make too (common/draw_calls.h). They are built into a library
// of their own, linked after the rules, which need nothing else of the display.
#include "common/draw_calls.h"

#include "common/platform_objects.h"
#include "common/sprite_id.h"
#include "common/windows1252_text.h"

bool blitSprite(int x, int y, int width, int height, int frameWidth, int frameHeight, int frame,
                int sheet) {
    // Once a fatal error has released the surfaces, drawing does nothing.
    if (backBuffer == plat::kNoHandle || sheet < SPRITE_CURSOR || sheet > SPRITE_LETTERS) {
        return false;
    }
    const plat::Rect destination{x, y, x + width, y + height};
    const plat::Rect source{frameWidth * (frame - 1), 0, frameWidth * frame, frameHeight};
    if (!plat::blit(backBuffer, &destination, sheets[sheet], &source, true)) {
        return fatalError(mainWindow, "Impossible d'exécuter Blt.\n"_cp1252);
    }
    return true;
}

void drawText(int x, int y, plat::Handle surface, const char* text, std::uint32_t textColour,
              std::uint32_t backgroundColour) {
    if (!plat::getSurfaceDc(surface)) {
        return;
    }
    plat::textOut(surface, x, y, text, textColour, backgroundColour);
    plat::releaseSurfaceDc(surface);
}
