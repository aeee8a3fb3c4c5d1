// The sound end-to-end test's instrument: writes test tones as wave files of the forms a player may
// bring, and measures what the game played into SDL's disk audio file.
//
// Usage:
//   gorvendal-wavecheck write FORM FILE
//       A 440 Hz tone of half a second at half of full scale, as FORM: reference (16-bit mono
//       22,050 Hz with a plain 16-byte format, the form of the game's own sounds), pcm24 (24-bit
//       stereo 48,000 Hz), float (32-bit float mono 32,000 Hz), extensible16 (16-bit stereo
//       11,025 Hz behind an extensible header), surround (24-bit, six channels, 48,000 Hz behind an
//       extensible header: a form the game does not play).
//   gorvendal-wavecheck measure RAW SKIP
//       RAW holds 16-bit stereo frames at 44,100 Hz (the game's device). From byte SKIP on, prints
//       one line "SECONDS HERTZ" per sound heard: a stretch of sound between two silences of at
//       least 20 ms, its length and its pitch (from the rising zero crossings of the left channel).
//       A sound still going at the end of the file is not printed.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "wave_builder.h"

namespace {

constexpr double kHertz = 440.0;
constexpr double kSeconds = 0.5;
constexpr double kAmplitude = 0.5;
constexpr int kDeviceRate = 44100;
constexpr int kSilentFrames = kDeviceRate / 50;

int write(const std::string& form, const char* path) {
    using namespace wave_builder;
    std::string file;
    if (form == "reference") {
        file = wave(pcmFormat(1, 22050, 16),
                    encode(Encoding::Signed16, tone(kHertz, kSeconds, 22050, 1, kAmplitude)));
    } else if (form == "pcm24") {
        file = wave(pcmFormat(2, 48000, 24),
                    encode(Encoding::Signed24, tone(kHertz, kSeconds, 48000, 2, kAmplitude)));
    } else if (form == "float") {
        file = wave(formatChunk(kTagFloat, 1, 32000, 32, true),
                    encode(Encoding::Float32, tone(kHertz, kSeconds, 32000, 1, kAmplitude)));
    } else if (form == "extensible16") {
        file = wave(extensibleFormat(2, 11025, 16, 16, kTagPcm),
                    encode(Encoding::Signed16, tone(kHertz, kSeconds, 11025, 2, kAmplitude)));
    } else if (form == "surround") {
        file = wave(extensibleFormat(6, 48000, 24, 24, kTagPcm),
                    encode(Encoding::Signed24, tone(kHertz, kSeconds, 48000, 6, kAmplitude)));
    } else {
        std::fprintf(stderr, "gorvendal-wavecheck: unknown form %s\n", form.c_str());
        return 2;
    }
    std::ofstream out(path, std::ios::binary);
    out << file;
    return out ? 0 : 1;
}

// One sound's length and pitch, from its left-channel samples.
void report(const std::vector<std::int16_t>& left) {
    int first = -1;
    int last = -1;
    int crossings = 0;
    for (std::size_t i = 1; i < left.size(); ++i) {
        if (left[i - 1] < 0 && left[i] >= 0) {
            if (first < 0) {
                first = static_cast<int>(i);
            }
            last = static_cast<int>(i);
            ++crossings;
        }
    }
    const double hertz =
        crossings > 1 ? (crossings - 1) * static_cast<double>(kDeviceRate) / (last - first) : 0.0;
    std::printf("%.4f %.2f\n", static_cast<double>(left.size()) / kDeviceRate, hertz);
}

int measure(const char* path, long skip) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "gorvendal-wavecheck: cannot read %s\n", path);
        return 1;
    }
    in.seekg(skip);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t frames = bytes.size() / 4;
    std::vector<std::int16_t> sound;  // the left channel of the sound being heard
    int silent = 0;
    for (std::size_t frame = 0; frame < frames; ++frame) {
        std::int16_t left = 0;
        std::int16_t right = 0;
        std::memcpy(&left, bytes.data() + 4 * frame, 2);
        std::memcpy(&right, bytes.data() + 4 * frame + 2, 2);
        if (left == 0 && right == 0) {
            ++silent;
            if (silent == kSilentFrames && !sound.empty()) {
                sound.resize(sound.size() - (kSilentFrames - 1));
                report(sound);
                sound.clear();
            } else if (!sound.empty()) {
                sound.push_back(left);
            }
            continue;
        }
        silent = 0;
        sound.push_back(left);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "write") == 0) {
        return write(argv[2], argv[3]);
    }
    if (argc == 4 && std::strcmp(argv[1], "measure") == 0) {
        return measure(argv[2], std::strtol(argv[3], nullptr, 10));
    }
    std::fprintf(stderr, "usage: %s write FORM FILE | measure RAW SKIP\n", argv[0]);
    return 2;
}
