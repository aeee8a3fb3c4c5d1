#include "platform/sdl/wave_samples.h"

namespace plat::sdl {

namespace {

// SDL's name for a kind of wave samples, and the bytes of one sample in the wave file.
struct KindInSdl {
    SDL_AudioFormat format;
    int bytes;
};

KindInSdl inSdl(detail::SampleKind kind) {
    switch (kind) {
        case detail::SampleKind::Unsigned8:
            return {AUDIO_U8, 1};
        case detail::SampleKind::Signed16:
            return {AUDIO_S16LSB, 2};
        case detail::SampleKind::Signed24:
            return {AUDIO_S32LSB, 3};  // after widening
        case detail::SampleKind::Signed32:
            return {AUDIO_S32LSB, 4};
        case detail::SampleKind::Float32:
            return {AUDIO_F32LSB, 4};
        case detail::SampleKind::None:
            break;
    }
    return {0, 0};
}

}  // namespace

ConverterInput converterInput(detail::SampleKind kind, int channels,
                              const std::vector<std::uint8_t>& bytes) {
    ConverterInput input;
    const KindInSdl sdlKind = inSdl(kind);
    if (sdlKind.format == 0 || channels <= 0) {
        return input;
    }
    const std::size_t frameBytes = static_cast<std::size_t>(channels) * sdlKind.bytes;
    const std::size_t whole = bytes.size() - bytes.size() % frameBytes;
    input.format = sdlKind.format;
    if (kind != detail::SampleKind::Signed24) {
        input.bytes.assign(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(whole));
        return input;
    }
    // Little-endian both sides: the three bytes of a sample become the top three of four, so
    // that full scale stays full scale.
    input.bytes.resize(whole / 3 * 4);
    for (std::size_t in = 0, out = 0; in < whole; in += 3, out += 4) {
        input.bytes[out] = 0;
        input.bytes[out + 1] = bytes[in];
        input.bytes[out + 2] = bytes[in + 1];
        input.bytes[out + 3] = bytes[in + 2];
    }
    return input;
}

}  // namespace plat::sdl
