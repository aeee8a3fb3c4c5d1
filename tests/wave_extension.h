// The extension of an extensible wave format as the platform's sound buffers take it, for the
// tests of the headless and SDL sound back ends.
#pragma once

#include <algorithm>
#include <cstdint>
#include <iterator>

#include "platform/platform.h"

// `validBits` in each sample, front left and right, and the sub-format GUID
// xxxxxxxx-0000-0010-8000-00AA00389B71 carrying `subFormatTag` in its first two bytes.
inline plat::WaveFormatExtension waveExtension(std::uint16_t subFormatTag,
                                               std::uint16_t validBits) {
    plat::WaveFormatExtension extension;
    extension.validBitsPerSample = validBits;
    extension.channelMask = 0x3;
    constexpr std::uint8_t kGuidTail[14] = {0, 0, 0,    0, 0x10, 0,    0x80,
                                            0, 0, 0xAA, 0, 0x38, 0x9B, 0x71};
    extension.subFormat[0] = static_cast<std::uint8_t>(subFormatTag & 0xFF);
    extension.subFormat[1] = static_cast<std::uint8_t>(subFormatTag >> 8);
    std::copy(std::begin(kGuidTail), std::end(kGuidTail), extension.subFormat + 2);
    return extension;
}
