// The runner's `shot`: a picture the game showed, written as a 24-bit BMP.
#pragma once

#include <cstdint>
#include <vector>

namespace kit {

// Writes width x height RGB565 pixels (rows packed, top row first) as an uncompressed 24-bit BMP,
// each channel widened to 8 bits by repeating its top bits. False when `pixels` holds fewer than
// width x height pixels, the size is not that of a picture, or the file cannot be written.
bool writeShot(const char* path, const std::vector<std::uint16_t>& pixels, int width, int height);

}  // namespace kit
