// Inside the platform layer: the one rule for which wave formats a sound buffer accepts, for both
// back ends. createSoundBuffer refuses any other format, and the SDL back end converts exactly
// these to its device's format, so a sound that loads under the headless back end plays in the
// real game.
#pragma once

#include "platform/platform.h"

namespace plat::detail {

// How the samples of an accepted format are stored. To accept a new kind of wave file, give it a
// kind here, recognise it in sampleKindOf and convert it in the SDL back end
// (sdl/wave_samples.cpp).
enum class SampleKind {
    None,       // not a format a sound buffer accepts
    Unsigned8,  // 8-bit unsigned PCM
    Signed16,   // 16-bit signed little-endian PCM
    Signed24,   // 24-bit signed little-endian PCM, three bytes a sample
    Signed32,   // 32-bit signed little-endian PCM
    Float32,    // 32-bit little-endian IEEE float, full scale at -1 and 1
};

// The kind of an accepted format (see createSoundBuffer in platform.h), with the extension of an
// extensible header when the format chunk has one. SampleKind::None for anything else.
SampleKind sampleKindOf(const WaveFormat& format, const WaveFormatExtension* extension);
// Why a format is refused; SoundFormatProblem::None exactly when sampleKindOf is not None.
SoundFormatProblem problemOf(const WaveFormat& format, const WaveFormatExtension* extension);

inline bool acceptsWaveFormat(const WaveFormat& format,
                              const WaveFormatExtension* extension = nullptr) {
    return sampleKindOf(format, extension) != SampleKind::None;
}

}  // namespace plat::detail
