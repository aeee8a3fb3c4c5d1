/*
 * Builds wave files as byte strings. le16 and le32 give the little-endian fields; chunkClaiming
 * and chunk wrap a body with its identifier and size, and riff wraps chunks in the RIFF form.
 * formatChunk and its two callers make format bodies, while tone and encode turn sample values
 * into data bytes. wave and pcmWave join a format and samples into whole files, and writeGameWaves
 * puts the four game sounds on disk.
 */
#include "wave_builder.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <numbers>

namespace wave_builder {

namespace fs = std::filesystem;

// Low byte first: 0x1234 gives 0x34, then 0x12.
std::string le16(std::uint16_t value) {
    return {static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)};
}

// Low half, then high half: 0x12345678 gives the bytes 78 56 34 12.
std::string le32(std::uint32_t value) {
    return le16(static_cast<std::uint16_t>(value & 0xFFFF)) +
           le16(static_cast<std::uint16_t>(value >> 16));
}

// The claimed size goes out unchecked, so a test can make a chunk lie about its length. The pad
// byte after an odd body is never counted in it.
std::string chunkClaiming(const std::string& id, std::uint32_t claimedSize,
                          const std::string& body) {
    std::string out = id + le32(claimedSize) + body;
    if (body.size() % 2 != 0) {
        out += '\0';
    }
    return out;
}

std::string chunk(const std::string& id, const std::string& body) {
    return chunkClaiming(id, static_cast<std::uint32_t>(body.size()), body);
}

std::string riff(const std::string& formType, const std::vector<std::string>& chunks) {
    std::string body = formType;
    for (const std::string& c : chunks) {
        body += c;
    }
    // The size counts the form type and every chunk with its pad, but not the 8 bytes of "RIFF"
    // and the size itself. pcmWave with 8 samples gives 4 + 24 + 16 = 44.
    return "RIFF" + le32(static_cast<std::uint32_t>(body.size())) + body;
}

std::string formatChunk(std::uint16_t tag, std::uint16_t channels, std::uint32_t rate,
                        std::uint16_t bits, bool withExtraSize, int blockAlign) {
    // A negative blockAlign derives it: 2 channels of 16 bits give 4, and a byte rate of 44100 * 4
    // = 176400.
    const auto align =
        static_cast<std::uint16_t>(blockAlign >= 0 ? blockAlign : channels * bits / 8);
    std::string out =
        le16(tag) + le16(channels) + le32(rate) + le32(rate * align) + le16(align) + le16(bits);
    if (withExtraSize) {
        out += le16(0);
    }
    return out;
}

std::string pcmFormat(std::uint16_t channels, std::uint32_t rate, std::uint16_t bits,
                      bool withExtraSize) {
    return formatChunk(kTagPcm, channels, rate, bits, withExtraSize);
}

std::string extensibleFormat(std::uint16_t channels, std::uint32_t rate, std::uint16_t bits,
                             std::uint16_t validBits, std::uint16_t subFormatTag) {
    // Front left, or front left and right.
    const std::uint32_t channelMask = channels == 1 ? 0x4 : channels == 2 ? 0x3 : 0;
    // The sub-format is a tag inside the GUID xxxxxxxx-0000-0010-8000-00AA00389B71.
    const std::string guidTail("\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 14);
    std::string out = formatChunk(kTagExtensible, channels, rate, bits);
    // The 16-byte body, its 2-byte count of 22, and 22 extra bytes (2 valid bits, 4 mask, 2 tag,
    // 14 GUID tail) make 40. A channel count other than 1 or 2 gets mask 0.
    out += le16(22) + le16(validBits) + le32(channelMask) + le16(subFormatTag) + guidTail;
    return out;
}

int bytesPerSample(Encoding encoding) {
    switch (encoding) {
        case Encoding::Unsigned8:
            return 1;
        case Encoding::Signed16:
            return 2;
        case Encoding::Signed24:
            return 3;
        case Encoding::Signed32:
        case Encoding::Float32:
            return 4;
    }
    return 0;
}

std::string encode(Encoding encoding, const std::vector<double>& values) {
    std::string out;
    const int width = bytesPerSample(encoding);
    out.reserve(values.size() * static_cast<std::size_t>(width));
    for (const double raw : values) {
        const double value = std::clamp(raw, -1.0, 1.0);
        std::uint32_t bits = 0;
        switch (encoding) {
            case Encoding::Unsigned8:
                // After clamping, -1, 0 and 1 give 1, 128 and 255.
                bits = static_cast<std::uint32_t>(128 + std::lround(value * 127.0));
                break;
            case Encoding::Float32: {
                const auto single = static_cast<float>(value);
                std::memcpy(&bits, &single, sizeof bits);
                break;
            }
            default: {
                // full is 32767 for 16 bits and 8388607 for 24. At 16 bits, -1 rounds to -32767,
                // held as 0xFFFF8001 and written as 01 80.
                const double full = std::ldexp(1.0, 8 * width - 1) - 1.0;
                bits = static_cast<std::uint32_t>(
                    static_cast<std::int32_t>(std::llround(value * full)));
                break;
            }
        }
        // Shifting writes the low width bytes low first whatever the host's byte order, which also
        // keeps a negative value's two's complement.
        for (int byte = 0; byte < width; ++byte) {
            out += static_cast<char>((bits >> (8 * byte)) & 0xFF);
        }
    }
    return out;
}

std::vector<double> tone(double hertz, double seconds, std::uint32_t rate, int channels,
                         double amplitude) {
    // 0.5 s at 8000 Hz gives 4000 frames, and each value is repeated once per channel.
    const auto frames = static_cast<std::size_t>(std::lround(seconds * rate));
    std::vector<double> out;
    out.reserve(frames * static_cast<std::size_t>(channels));
    for (std::size_t i = 0; i < frames; ++i) {
        const double value =
            amplitude * std::sin(2.0 * std::numbers::pi * hertz * static_cast<double>(i) / rate);
        out.insert(out.end(), static_cast<std::size_t>(channels), value);
    }
    return out;
}

std::string wave(const std::string& formatBody, const std::string& sampleBytes) {
    return riff("WAVE", {chunk("fmt ", formatBody), chunk("data", sampleBytes)});
}

std::string pcmWave(const std::string& sampleBytes) {
    return riff("WAVE", {chunk("fmt ", pcmFormat(1, 11025, 8)), chunk("data", sampleBytes)});
}

std::string samples(std::size_t count, int seed) {
    std::string out(count, '\0');
    for (std::size_t i = 0; i < count; ++i) {
        out[i] = static_cast<char>((seed + static_cast<int>(i)) & 0xFF);
    }
    return out;
}

std::string gameSoundSamples(int id) {
    // Sound 0 gets 100 bytes from 1 and sound 3 gets 160 bytes from 121, so no two files are
    // alike.
    return samples(static_cast<std::size_t>(100 + 20 * id), 40 * id + 1);
}

void writeGameWaves(const fs::path& workDir, const std::string& missing) {
    const fs::path waves = workDir / "waves";
    // The fixture's link to the game's own sounds goes; what it names stays untouched.
    if (fs::is_symlink(waves)) {
        fs::remove(waves);
    } else {
        fs::remove_all(waves);
    }
    fs::create_directory(waves);
    const char* const names[4] = {"clic.wav", "depl.wav", "att.wav", "win.wav"};
    for (int id = 0; id < 4; ++id) {
        // An empty missing matches no name, so all four files are written.
        if (missing == names[id]) {
            continue;
        }
        std::ofstream out(waves / names[id], std::ios::binary);
        out << pcmWave(gameSoundSamples(id));
    }
}

}  // namespace wave_builder
