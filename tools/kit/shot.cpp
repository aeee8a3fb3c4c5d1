/*
 * Widens each RGB565 pixel to three 8-bit channels and hands the packed bytes to bmp24::write.
 */
#include "kit/shot.h"

#include <cstddef>

#include "bmp24/bmp24.h"

namespace kit {

bool writeShot(const char* path, const std::vector<std::uint16_t>& pixels, int width, int height) {
    // The sizes are checked before they are multiplied, so width × height × 3 cannot overflow
    // size_t.
    if (width <= 0 || height <= 0 || width > 65536 || height > 65536 ||
        pixels.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
        return false;
    }
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    std::vector<std::uint8_t> rgb(count * 3);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint16_t pixel = pixels[i];
        const unsigned red = (pixel >> 11) & 0x1F;
        const unsigned green = (pixel >> 5) & 0x3F;
        const unsigned blue = pixel & 0x1F;
        // Repeating the top bits maps the channel ends exactly: red 31 gives 248 | 7 = 255 and 0
        // gives 0; green 63 gives 252 | 3 = 255.
        rgb[3 * i] = static_cast<std::uint8_t>((red << 3) | (red >> 2));
        rgb[3 * i + 1] = static_cast<std::uint8_t>((green << 2) | (green >> 4));
        rgb[3 * i + 2] = static_cast<std::uint8_t>((blue << 3) | (blue >> 2));
    }
    return bmp24::write(path, rgb.data(), width, height);
}

}  // namespace kit
