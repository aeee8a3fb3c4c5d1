// Inside the platform layer: the one rule for which wave formats a sound buffer accepts, for both
// back ends. createSoundBuffer refuses any other format, and the SDL back end converts exactly
// these to its device's format, so a sound that loads under the headless back end plays in the
// real game.
#pragma once

#include "platform/platform.h"

namespace plat::detail {

// How the samples of an accepted format are stored. To accept a new kind of wave file, give it a
// kind here, recognise it in sampleKindOf and convert it in the SDL back end (sdl_audio.cpp).
enum class SampleKind {
    None,       // not a format a sound buffer accepts
    Unsigned8,  // 8-bit unsigned PCM
    Signed16,   // 16-bit signed little-endian PCM
};

// The kind of an accepted format: PCM of 8 or 16 bits, 1 or 2 channels, 1,000 to 384,000 samples a
// second. SampleKind::None for anything else.
SampleKind sampleKindOf(const WaveFormat& format);

inline bool acceptsWaveFormat(const WaveFormat& format) {
    return sampleKindOf(format) != SampleKind::None;
}

}  // namespace plat::detail
