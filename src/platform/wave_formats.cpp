#include "platform/wave_formats.h"

namespace plat::detail {

namespace {

// The sample rates the audio converter can take.
constexpr std::uint32_t kLowestRate = 1000;
constexpr std::uint32_t kHighestRate = 384000;

}  // namespace

SampleKind sampleKindOf(const WaveFormat& format) {
    if (format.channels != 1 && format.channels != 2) {
        return SampleKind::None;
    }
    if (format.samplesPerSecond < kLowestRate || format.samplesPerSecond > kHighestRate) {
        return SampleKind::None;
    }
    if (format.formatTag == kWaveFormatPcm && format.bitsPerSample == 8) {
        return SampleKind::Unsigned8;
    }
    if (format.formatTag == kWaveFormatPcm && format.bitsPerSample == 16) {
        return SampleKind::Signed16;
    }
    return SampleKind::None;
}

}  // namespace plat::detail
