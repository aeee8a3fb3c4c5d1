/*
 * Builds a mono, 16-bit PCM WAVE file in memory from a Wave's float samples. It writes a RIFF
 * header, a 16-byte fmt chunk at kSampleRate, then a data chunk of little-endian samples, using
 * the byte helpers shared with the BMP writer.
 */
#include "wav_writer.h"

#include <algorithm>
#include <cmath>

#include "bmp24/little_endian.h"

namespace sound {

namespace {

using bmp24::put16;
using bmp24::put32;

// Copies exactly four characters, so the tag's terminating null is never written; every tag passed
// here is a four-letter literal.
void putTag(std::vector<std::uint8_t>& out, const char* tag) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<std::uint8_t>(tag[i]));
    }
}

}  // namespace

std::vector<std::uint8_t> encodeWav(const Wave& wave) {
    constexpr std::uint32_t kChannels = 1;
    constexpr std::uint32_t kBits = 16;
    constexpr std::uint32_t kBlockAlign = kChannels * kBits / 8;
    const auto dataBytes = static_cast<std::uint32_t>(wave.samples.size() * kBlockAlign);

    std::vector<std::uint8_t> out;
    out.reserve(44 + dataBytes);
    putTag(out, "RIFF");
    // The RIFF size counts what follows this field: "WAVE" (4), the fmt chunk (24) and the data
    // chunk header (8), so 36 plus the sample bytes, e.g. 2036 for 1000 samples.
    put32(out, 36 + dataBytes);
    putTag(out, "WAVE");
    putTag(out, "fmt ");
    put32(out, 16);
    put16(out, 1);  // PCM
    put16(out, kChannels);
    put32(out, kSampleRate);
    put32(out, kSampleRate * kBlockAlign);
    put16(out, kBlockAlign);
    put16(out, kBits);
    putTag(out, "data");
    put32(out, dataBytes);
    for (const float sample : wave.samples) {
        // Clamping first keeps loud samples from wrapping; 1.0 maps to 32767 and -1.0 to -32767.
        const long value = std::lround(std::clamp(sample, -1.0f, 1.0f) * 32767.0f);
        put16(out, static_cast<std::uint32_t>(static_cast<std::int16_t>(value)) & 0xFFFF);
    }
    return out;
}

}  // namespace sound
