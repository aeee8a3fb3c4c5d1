/*
 * Turns a top-row-first RGB buffer into a complete 24-bit BMP file, and can write it to disk.
 * encode checks the size, then emits the 14-byte file header and the 40-byte information header.
 * After them come the rows in reverse order, each pixel's bytes swapped to blue, green, red, and
 * each row zero-padded to four bytes. write encodes first and opens the file only when encoding
 * gave bytes.
 */
#include "bmp24/bmp24.h"

#include <cstdio>

#include "bmp24/little_endian.h"

namespace bmp24 {

namespace {

constexpr std::uint32_t kHeaderBytes = 14 + 40;  // file header and BITMAPINFOHEADER

}  // namespace

std::vector<std::uint8_t> encode(const std::uint8_t* rgb, int width, int height) {
    if (rgb == nullptr || width <= 0 || height <= 0) {
        return {};
    }
    // Rounds each row up to a multiple of four bytes: width 5 gives 15 bytes, stored as 16.
    // Working in 64 bits keeps width times three times height from overflowing before the size
    // check.
    const std::uint64_t rowBytes = (static_cast<std::uint64_t>(width) * 3 + 3) & ~std::uint64_t{3};
    const std::uint64_t pixelBytes = rowBytes * static_cast<std::uint64_t>(height);
    // The whole file size must fit the header's 32-bit size field, or nothing is produced.
    if (kHeaderBytes + pixelBytes > 0xFFFFFFFFu || height > 0x7FFFFFFF) {
        return {};
    }
    std::vector<std::uint8_t> out;
    out.reserve(static_cast<std::size_t>(kHeaderBytes + pixelBytes));
    // File header.
    out.push_back('B');
    out.push_back('M');
    put32(out, static_cast<std::uint32_t>(kHeaderBytes + pixelBytes));
    put32(out, 0);  // reserved
    put32(out, kHeaderBytes);
    // Information header: a positive height means bottom-up rows.
    put32(out, 40);
    put32(out, static_cast<std::uint32_t>(width));
    put32(out, static_cast<std::uint32_t>(height));
    put16(out, 1);   // planes
    put16(out, 24);  // bits per pixel
    put32(out, 0);   // no compression
    put32(out, static_cast<std::uint32_t>(pixelBytes));
    put32(out, 2835);  // 72 dots per inch
    put32(out, 2835);
    put32(out, 0);  // no palette
    put32(out, 0);
    // Pixels, bottom row first, in B, G, R order.
    const std::size_t rowInBytes = static_cast<std::size_t>(width) * 3;
    for (int y = height - 1; y >= 0; --y) {
        // Input rows are tightly packed at width * 3 bytes with no padding, unlike the output
        // rows.
        const std::uint8_t* row = rgb + static_cast<std::size_t>(y) * rowInBytes;
        for (int x = 0; x < width; ++x) {
            out.push_back(row[3 * x + 2]);
            out.push_back(row[3 * x + 1]);
            out.push_back(row[3 * x]);
        }
        // Adds zero to three zero bytes, from the packed row length up to the padded one.
        for (std::uint64_t pad = rowInBytes; pad < rowBytes; ++pad) {
            out.push_back(0);
        }
    }
    return out;
}

bool write(const char* path, const std::uint8_t* rgb, int width, int height) {
    const std::vector<std::uint8_t> bytes = encode(rgb, width, height);
    // The path is checked only after encoding, so a bad size and a null path both give false
    // without touching the file system.
    if (path == nullptr || bytes.empty()) {
        return false;
    }
    std::FILE* file = std::fopen(path, "wb");
    if (file == nullptr) {
        return false;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose is always called, and its result counts, since buffered bytes may only fail to reach
    // the file when it is closed.
    const bool closed = std::fclose(file) == 0;
    return written && closed;
}

}  // namespace bmp24
