// Inside the SDL back end: a wave's samples as SDL's audio converter takes them. The converter
// knows unsigned 8-bit, signed 16- and 32-bit and 32-bit float samples, but nothing of 24 bits
// (SDL 2.26), so 24-bit samples are widened here to 32 bits, each sample in the top three bytes.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "platform/wave_formats.h"

namespace plat::sdl {

struct ConverterInput {
    SDL_AudioFormat format = 0;  // 0: the samples are of no kind the converter takes
    std::vector<Uint8> bytes;    // whole frames only: a ragged end is dropped
};

ConverterInput converterInput(detail::SampleKind kind, int channels,
                              const std::vector<std::uint8_t>& bytes);

}  // namespace plat::sdl
