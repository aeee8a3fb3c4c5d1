// Inside the platform layer: SDL's pictures (decoded BMP files, rendered text) turned into the
// RGB565 pixels that the surfaces hold.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

namespace plat::sdl {

// Converts `source` to RGB565 and copies its pixels, rows packed, into `pixels`, with its size in
// `width` and `height`. `source` stays the caller's. False, leaving the outputs alone, when the
// picture is empty or SDL cannot convert or lock it.
bool copyToRgb565(SDL_Surface* source, int& width, int& height, std::vector<std::uint16_t>& pixels);

}  // namespace plat::sdl
