#include "platform/wave_formats.h"

#include <cstring>

namespace plat::detail {

namespace {

// The sample rates the audio converter can take.
constexpr std::uint32_t kLowestRate = 1000;
constexpr std::uint32_t kHighestRate = 384000;
// An extensible header's extra size: valid bits, channel mask and sub-format.
constexpr std::uint16_t kExtensionSize = 22;
// The sub-formats are format tags inside the GUID xxxxxxxx-0000-0010-8000-00AA00389B71.
constexpr std::uint8_t kSubFormatTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                             0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

// The encoding a format really has: its tag, or for an extensible header the tag inside its
// sub-format (0 when the sub-format is not one of those GUIDs). Sets `damaged` when an
// extensible header lacks its extension.
std::uint16_t encodingOf(const WaveFormat& format, const WaveFormatExtension* extension,
                         bool& damaged) {
    damaged = false;
    if (format.formatTag != kWaveFormatExtensible) {
        return format.formatTag;
    }
    if (extension == nullptr || format.extraSize < kExtensionSize) {
        damaged = true;
        return 0;
    }
    if (std::memcmp(extension->subFormat + 2, kSubFormatTail, sizeof kSubFormatTail) != 0) {
        return 0;
    }
    return static_cast<std::uint16_t>(extension->subFormat[0] | (extension->subFormat[1] << 8));
}

struct Verdict {
    SampleKind kind = SampleKind::None;
    SoundFormatProblem problem = SoundFormatProblem::None;
};

Verdict judge(const WaveFormat& format, const WaveFormatExtension* extension) {
    bool damaged = false;
    const std::uint16_t encoding = encodingOf(format, extension, damaged);
    if (damaged || format.channels == 0) {
        return {SampleKind::None, SoundFormatProblem::DamagedHeader};
    }
    if (encoding != kWaveFormatPcm && encoding != kWaveFormatFloat) {
        return {SampleKind::None, SoundFormatProblem::Encoding};
    }
    SampleKind kind = SampleKind::None;
    if (encoding == kWaveFormatFloat) {
        kind = format.bitsPerSample == 32 ? SampleKind::Float32 : SampleKind::None;
    } else {
        switch (format.bitsPerSample) {
            case 8:
                kind = SampleKind::Unsigned8;
                break;
            case 16:
                kind = SampleKind::Signed16;
                break;
            case 24:
                kind = SampleKind::Signed24;
                break;
            case 32:
                kind = SampleKind::Signed32;
                break;
            default:
                break;
        }
    }
    if (kind == SampleKind::None) {
        return {SampleKind::None, SoundFormatProblem::SampleSize};
    }
    if (format.channels > 2) {
        return {SampleKind::None, SoundFormatProblem::Channels};
    }
    // A frame is one sample of each channel; the valid bits of an extensible header are the top
    // bits of each sample (the rest are zero), so the sample is played as its container says.
    if (format.blockAlign != format.channels * (format.bitsPerSample / 8) ||
        (format.formatTag == kWaveFormatExtensible &&
         extension->validBitsPerSample > format.bitsPerSample)) {
        return {SampleKind::None, SoundFormatProblem::DamagedHeader};
    }
    if (format.samplesPerSecond < kLowestRate || format.samplesPerSecond > kHighestRate) {
        return {SampleKind::None, SoundFormatProblem::Rate};
    }
    return {kind, SoundFormatProblem::None};
}

}  // namespace

SampleKind sampleKindOf(const WaveFormat& format, const WaveFormatExtension* extension) {
    return judge(format, extension).kind;
}

SoundFormatProblem problemOf(const WaveFormat& format, const WaveFormatExtension* extension) {
    return judge(format, extension).problem;
}

}  // namespace plat::detail
