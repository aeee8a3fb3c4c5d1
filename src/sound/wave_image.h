// A wave file held whole in memory, answering for its format, its data size and its data.
#pragma once

#include <cstdint>

#include "platform/platform.h"

class WaveImage {
  public:
    WaveImage() = default;
    ~WaveImage();
    WaveImage(const WaveImage&) = delete;
    WaveImage& operator=(const WaveImage&) = delete;

    bool loadFile(const char* path);
    bool release();
    bool readFormat(plat::WaveFormat& format);
    // The rest of an extensible format chunk, after the 18 bytes readFormat copies. False when the
    // image is empty or its format chunk does not hold those 22 bytes.
    bool readFormatExtension(plat::WaveFormatExtension& extension);
    std::uint32_t dataSize();
    std::uint32_t readData(std::uint8_t** block, std::uint32_t maxBytes);

    std::uint8_t* data = nullptr;
    std::uint32_t size = 0;
};
