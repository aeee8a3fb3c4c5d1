#include "display/draw.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "common/platform_objects.h"
#include "common/windows1252_text.h"
#include "display/sprites.h"

bool clearBackBuffer() {
    if (backBuffer == plat::kNoHandle) {
        return false;
    }
    if (!plat::colourFill(backBuffer, colourKey)) {
        return fatalError(mainWindow, "Impossible d'exécuter Blt.\n"_cp1252);
    }
    return true;
}

namespace {

// The leading zeros that make every value from 0 to 9999 five digits wide; negative values
// fall in the first column and get four.
const char* zerosFor(int value) {
    if (value < 10) {
        return "0000";
    }
    if (value < 100) {
        return "000";
    }
    if (value < 1000) {
        return "00";
    }
    if (value < 10000) {
        return "0";
    }
    return "";
}

// `zeros`, then `value` as %d writes it, then the text's zero: what the frame's 300 level numbers
// need, without the cost of a formatted print each.
void writeNumber(char* out, const char* zeros, int value) {
    while (*zeros != '\0') {
        *out++ = *zeros++;
    }
    // In unsigned arithmetic, so that the most negative value has its magnitude too.
    std::uint32_t magnitude =
        value < 0 ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
    char digits[10];
    std::size_t count = 0;
    do {
        digits[count++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0) {
        *out++ = '-';
    }
    while (count > 0) {
        *out++ = digits[--count];
    }
    *out = '\0';
}

}  // namespace

void formatNumber(char* out, int value, const char* prefix, const char* suffix, bool pad) {
    constexpr std::size_t kSize = 10000;
    // snprintf ends the text with its zero; only a failed call would leave the buffer as it was.
    out[0] = '\0';
    const char* zeros = pad ? zerosFor(value) : "";
    const bool hasPrefix = prefix != nullptr && prefix[0] != '\0';
    const bool hasSuffix = suffix != nullptr && suffix[0] != '\0';
    if (hasPrefix && hasSuffix) {
        std::snprintf(out, kSize, "%s %s%d %s", prefix, zeros, value, suffix);
    } else if (hasSuffix) {
        std::snprintf(out, kSize, "%s%d %s", zeros, value, suffix);
    } else if (hasPrefix) {
        std::snprintf(out, kSize, "%s %s%d", prefix, zeros, value);
    } else {
        writeNumber(out, zeros, value);
    }
}

void drawNumber(int value, int x, int y, plat::Handle surface, const char* prefix,
                const char* suffix, std::uint32_t textColour, std::uint32_t backgroundColour,
                bool pad) {
    if (!plat::getSurfaceDc(surface)) {
        return;
    }
    static char buffer[10000];
    formatNumber(buffer, value, prefix, suffix, pad);
    plat::textOut(surface, x, y, buffer, textColour, backgroundColour);
    plat::releaseSurfaceDc(surface);
}
