/*
 * Turns any SDL surface into packed RGB565 pixels by converting a copy, then reading that copy row
 * by row.
 */
#include "platform/sdl_rgb565.h"

#include <cstddef>
#include <cstring>

namespace plat::sdl {

bool copyToRgb565(SDL_Surface* source, int& width, int& height,
                  std::vector<std::uint16_t>& pixels) {
    if (source == nullptr) {
        return false;
    }
    // The converted surface is a new one owned here, and it is freed below whether or not the copy
    // succeeds.
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(source, SDL_PIXELFORMAT_RGB565, 0);
    if (converted == nullptr) {
        return false;
    }
    // An empty picture or a failed lock returns false before width, height or pixels are touched.
    const bool ok = converted->w > 0 && converted->h > 0 && SDL_LockSurface(converted) == 0;
    if (ok) {
        width = converted->w;
        height = converted->h;
        pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
        for (int row = 0; row < height; ++row) {
            // Rows are copied one at a time because the surface's pitch may hold padding: a row 3
            // pixels wide needs 6 bytes, but its pitch may be 8.
            std::memcpy(pixels.data() + static_cast<std::size_t>(row) * width,
                        static_cast<const std::uint8_t*>(converted->pixels) +
                            static_cast<std::size_t>(row) * converted->pitch,
                        static_cast<std::size_t>(width) * sizeof(std::uint16_t));
        }
        SDL_UnlockSurface(converted);
    }
    SDL_FreeSurface(converted);
    return ok;
}

}  // namespace plat::sdl
