// Pictures written as the game reads them: Windows BMP files of 24 bits per pixel, uncompressed,
// with the 40-byte information header, rows stored from the bottom up, each padded to a multiple
// of four bytes. The one writer of such files for the generator of the artwork, the runner's
// shots, the tests' pictures and the fuzzers' seeds.
#pragma once

#include <cstdint>
#include <vector>

namespace bmp24 {

// The whole file for width x height pixels given top row first, 3 bytes each in the order red,
// green, blue (`rgb` holds width x height x 3 bytes). Empty when the size is 0 or less, or too
// large for the format's 32-bit sizes.
std::vector<std::uint8_t> encode(const std::uint8_t* rgb, int width, int height);

// encode, written to `path` (replacing any file there). False when the size cannot be encoded
// or the file cannot be written whole.
bool write(const char* path, const std::uint8_t* rgb, int width, int height);

}  // namespace bmp24
