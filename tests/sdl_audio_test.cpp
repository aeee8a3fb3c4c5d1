// The real back end's sound mixing, on SDL's dummy audio device kept paused so that the test
// itself pulls the samples (and once running, its audio thread mixing beside the test's):
// conversion of every kind of wave sample to the device's format, resampling, several sounds at
// once with clamping, a sound asked for again while it plays, looping, dropping, and the silent
// device of a system without sound; the opening deferred as the page does it.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/headless/headless.h"
#include "platform/sdl/audio.h"
#include "platform/sdl/wave_samples.h"
#include "platform/wave_formats.h"
#include "wave_builder.h"
#include "wave_extension.h"

namespace {

using plat::SoundData;
using plat::WaveFormat;
using plat::sdl::Audio;

WaveFormat pcm(std::uint16_t channels, std::uint32_t rate, std::uint16_t bits) {
    WaveFormat format;
    format.formatTag = plat::kWaveFormatPcm;
    format.channels = channels;
    format.samplesPerSecond = rate;
    format.bitsPerSample = bits;
    format.blockAlign = static_cast<std::uint16_t>(channels * bits / 8);
    format.averageBytesPerSecond = rate * format.blockAlign;
    return format;
}

// A 16-bit sound of `frames` frames, every sample `value`, in the device's own rate.
SoundData steady16(const Audio& audio, int frames, std::int16_t value, std::uint16_t channels = 2) {
    SoundData sound;
    sound.format = pcm(channels, static_cast<std::uint32_t>(audio.deviceFormat().freq), 16);
    for (int i = 0; i < frames * channels; ++i) {
        sound.bytes.push_back(static_cast<std::uint8_t>(value & 0xFF));
        sound.bytes.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
    }
    return sound;
}

class SdlAudioTest : public ::testing::Test {
  protected:
    void SetUp() override {
        SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
        std::string why;
        ASSERT_TRUE(audio_.open(why));
        ASSERT_FALSE(audio_.silent()) << why;
        audio_.pause(true);
        channels_ = audio_.deviceFormat().channels;
        ASSERT_GT(channels_, 0);
    }
    void TearDown() override { audio_.close(); }

    std::vector<Sint16> pull(int frames) {
        std::vector<Sint16> out(static_cast<std::size_t>(frames * channels_), 12345);
        audio_.mix(out.data(), out.size());
        return out;
    }
    // Pulls `frames` frames and counts those whose first channel is not silent.
    int loudFrames(int frames) {
        const std::vector<Sint16> out = pull(frames);
        int loud = 0;
        for (int frame = 0; frame < frames; ++frame) {
            loud += out[static_cast<std::size_t>(frame * channels_)] != 0 ? 1 : 0;
        }
        return loud;
    }
    static int countEqual(const std::vector<Sint16>& samples, Sint16 value) {
        int count = 0;
        for (const Sint16 sample : samples) {
            count += sample == value ? 1 : 0;
        }
        return count;
    }

    Audio audio_;
    int channels_ = 0;
};

TEST_F(SdlAudioTest, PlaysASoundOnceThenSilence) {
    audio_.setSound(7, steady16(audio_, 100, 1000, static_cast<std::uint16_t>(channels_)));
    EXPECT_EQ(countEqual(pull(50), 0), 50 * channels_) << "nothing plays before it is asked";
    audio_.play(7, false);
    const std::vector<Sint16> out = pull(300);
    EXPECT_EQ(countEqual(out, 1000), 100 * channels_);
    for (int i = 0; i < 100 * channels_; ++i) {
        ASSERT_EQ(out[static_cast<std::size_t>(i)], 1000) << "sample " << i;
    }
    EXPECT_EQ(countEqual(out, 0), 200 * channels_);
}

// The page's way: the device opened at the player's first act, the sounds given before kept
// (a dropped one forgotten), those played before never heard.
TEST_F(SdlAudioTest, ADeferredOpeningKeepsTheSoundsGivenBeforeIt) {
    const SoundData sound = steady16(audio_, 100, 1000, static_cast<std::uint16_t>(channels_));
    audio_.deferOpen();
    EXPECT_TRUE(audio_.silent());
    audio_.setSound(7, sound);
    audio_.setSound(8, sound);
    audio_.play(7, false);
    audio_.drop(8);
    std::string why;
    ASSERT_TRUE(audio_.openDeferred(why));
    ASSERT_FALSE(audio_.silent()) << why;
    audio_.pause(true);
    EXPECT_EQ(countEqual(pull(50), 0), 50 * channels_) << "a sound played before is not heard";
    audio_.play(8, false);
    EXPECT_EQ(countEqual(pull(50), 0), 50 * channels_) << "a dropped sound stays dropped";
    audio_.play(7, false);
    EXPECT_EQ(countEqual(pull(200), 1000), 100 * channels_);
    EXPECT_FALSE(audio_.openDeferred(why)) << "opened once";
}

TEST_F(SdlAudioTest, ConvertsEightBitMonoToTheDeviceFormat) {
    // Unsigned 8-bit: 0xC0 is half way up, 0x40 half way down; mono goes to every channel.
    SoundData sound;
    sound.format = pcm(1, static_cast<std::uint32_t>(audio_.deviceFormat().freq), 8);
    sound.bytes.assign(64, 0xC0);
    sound.bytes.resize(128, 0x40);
    audio_.setSound(1, sound);
    audio_.play(1, false);
    const std::vector<Sint16> out = pull(256);
    // Up to the converter's rounding: half the full range up, then half of it down.
    for (int i = 0; i < 128 * channels_; ++i) {
        ASSERT_NEAR(out[static_cast<std::size_t>(i)], i < 64 * channels_ ? 16384 : -16384, 2)
            << "sample " << i;
    }
    EXPECT_EQ(countEqual(out, 0), 128 * channels_);
}

TEST_F(SdlAudioTest, ResamplesToTheDeviceRate) {
    SoundData sound;
    sound.format = pcm(1, static_cast<std::uint32_t>(audio_.deviceFormat().freq / 2), 16);
    sound.bytes.assign(2 * 1000, 0x10);  // 1000 frames of 0x1010
    audio_.setSound(2, sound);
    audio_.play(2, false);
    // Twice as many frames at twice the rate, give or take the converter's edges.
    EXPECT_NEAR(loudFrames(4000), 2000, 40);
}

TEST_F(SdlAudioTest, MixesSeveralSoundsAndClampsTheSum) {
    const auto n = static_cast<std::uint16_t>(channels_);
    audio_.setSound(1, steady16(audio_, 100, 30000, n));
    audio_.setSound(2, steady16(audio_, 50, 30000, n));
    audio_.setSound(3, steady16(audio_, 100, -30000, n));
    audio_.setSound(4, steady16(audio_, 100, -30000, n));
    audio_.play(1, false);
    audio_.play(2, false);
    std::vector<Sint16> out = pull(100);
    EXPECT_EQ(countEqual(out, 32767), 50 * channels_) << "30000 + 30000 is clamped";
    EXPECT_EQ(countEqual(out, 30000), 50 * channels_) << "then the longer one alone";
    audio_.play(3, false);
    audio_.play(4, false);
    out = pull(100);
    EXPECT_EQ(countEqual(out, -32768), 100 * channels_);
}

TEST_F(SdlAudioTest, ASoundAskedForAgainWhilePlayingCarriesOnAndRestartsWhenFinished) {
    // A rising sound in the device's own format, so that the position can be read off the
    // samples.
    SoundData sound;
    sound.format = pcm(static_cast<std::uint16_t>(channels_),
                       static_cast<std::uint32_t>(audio_.deviceFormat().freq), 16);
    for (int i = 1; i <= 100; ++i) {
        for (int channel = 0; channel < channels_; ++channel) {
            sound.bytes.push_back(static_cast<std::uint8_t>(i));
            sound.bytes.push_back(0);
        }
    }
    audio_.setSound(5, sound);
    audio_.play(5, false);
    EXPECT_EQ(pull(40)[static_cast<std::size_t>(39 * channels_)], 40);
    audio_.play(5, false);
    std::vector<Sint16> out = pull(100);
    EXPECT_EQ(out[0], 41) << "carried on where it was";
    EXPECT_EQ(out[static_cast<std::size_t>(59 * channels_)], 100);
    EXPECT_EQ(out[static_cast<std::size_t>(60 * channels_)], 0) << "finished";
    audio_.play(5, false);
    out = pull(10);
    EXPECT_EQ(out[0], 1) << "a finished sound starts from its beginning";
}

TEST_F(SdlAudioTest, ALoopingSoundStartsOverUntilDropped) {
    audio_.setSound(6, steady16(audio_, 30, 500, static_cast<std::uint16_t>(channels_)));
    audio_.play(6, true);
    EXPECT_EQ(countEqual(pull(100), 500), 100 * channels_);
    audio_.drop(6);
    EXPECT_EQ(countEqual(pull(100), 0), 100 * channels_);
    audio_.play(6, false);  // a dropped sound is gone: nothing plays
    EXPECT_EQ(countEqual(pull(10), 0), 10 * channels_);
}

// The device running: SDL's audio thread mixes while this thread sets, plays, loops and drops
// sounds as the game does, of several rates (converted on this thread) and lengths. Nothing here
// can be seen to go wrong in a normal build; a build with ThreadSanitizer checks that every
// touch of the voices is ordered with the audio thread's, and AddressSanitizer that no voice is
// read after it was replaced or dropped.
TEST_F(SdlAudioTest, TheAudioThreadMixesWhileTheGameChangesItsSounds) {
    audio_.pause(false);
    const std::uint32_t rates[] = {11025, 22050, 44100, 48000};
    for (int round = 0; round < 400; ++round) {
        const auto id = static_cast<std::uint32_t>(round % 5);
        const std::uint32_t rate = rates[round % 4];
        SoundData sound{pcm(static_cast<std::uint16_t>(1 + round % 2), rate, 16),
                        std::vector<std::uint8_t>(static_cast<std::size_t>(200 + round * 37 % 4000),
                                                  static_cast<std::uint8_t>(round))};
        audio_.setSound(id, sound);
        audio_.play(id, round % 7 == 0);
        audio_.play((id + 1) % 5, false);
        if (round % 11 == 0) {
            audio_.drop((id + 2) % 5);
        }
        SDL_Delay(1);  // lets the audio thread in
    }
    audio_.pause(true);
    // Whatever it mixed, the state it leaves is whole: a sound set now plays from its start.
    audio_.setSound(9, steady16(audio_, 10, 300, static_cast<std::uint16_t>(channels_)));
    for (std::uint32_t id = 0; id < 5; ++id) {
        audio_.drop(id);
    }
    audio_.play(9, false);
    EXPECT_EQ(countEqual(pull(20), 300), 10 * channels_);
}

TEST_F(SdlAudioTest, ARaggedEndIsDropped) {
    // Stereo 16-bit with one byte too many: the half frame is not played.
    SoundData sound = steady16(audio_, 10, 700, 2);
    sound.bytes.push_back(0x55);
    audio_.setSound(8, sound);
    audio_.play(8, false);
    const std::vector<Sint16> out = pull(20);
    EXPECT_EQ(countEqual(out, 0), 10 * channels_);
}

// A format of any tag; the extension, when given, goes with an extensible header.
WaveFormat waveFormat(std::uint16_t tag, std::uint16_t channels, std::uint32_t rate,
                      std::uint16_t bits) {
    WaveFormat format = pcm(channels, rate, bits);
    format.formatTag = tag;
    format.extraSize = tag == plat::kWaveFormatExtensible ? 22 : 0;
    return format;
}

// One rule for both back ends: what a sound buffer accepts under the headless back end (the
// tests, the runner) is what the SDL back end converts and plays, and nothing else.
TEST_F(SdlAudioTest, SoundBuffersAcceptWhatThisDeviceConvertsAndNothingElse) {
    struct Case {
        WaveFormat format;
        bool accepted;
    };
    const Case cases[] = {
        {pcm(1, 11025, 8), true},
        {pcm(2, 44100, 16), true},
        {pcm(1, 22050, 16), true},
        {pcm(2, 8000, 8), true},
        {pcm(1, 22050, 24), true},
        {pcm(2, 48000, 32), true},
        {waveFormat(plat::kWaveFormatFloat, 2, 96000, 32), true},
        {pcm(1, 22050, 4), false},
        {pcm(1, 22050, 12), false},
        {waveFormat(plat::kWaveFormatFloat, 1, 22050, 16), false},
        {waveFormat(2, 1, 22050, 16), false},
        {waveFormat(plat::kWaveFormatExtensible, 1, 22050, 16), false},  // without its extension
        {pcm(3, 22050, 16), false},
        {pcm(0, 22050, 16), false},
        {pcm(1, 0, 16), false},
        {pcm(1, 999, 16), false},
        {pcm(1, 400000, 16), false},
    };
    plat::headless::install();
    const plat::Handle device = plat::createSoundDevice();
    ASSERT_NE(device, plat::kNoHandle);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.format.channels << " channels, " << c.format.samplesPerSecond << " Hz, "
                     << c.format.bitsPerSample << " bits, tag " << c.format.formatTag);
        EXPECT_EQ(plat::detail::acceptsWaveFormat(c.format), c.accepted);
        const plat::Handle buffer = plat::createSoundBuffer(device, c.format, 400);
        EXPECT_EQ(buffer != plat::kNoHandle, c.accepted) << "under the headless back end";
        plat::release(buffer);
        // What the rule accepts, the SDL back end turns into samples for its device.
        if (c.accepted) {
            audio_.setSound(7, SoundData{c.format, std::vector<std::uint8_t>(400, 0x40)});
            audio_.play(7, false);
            const std::vector<Sint16> out = pull(20);
            EXPECT_LT(countEqual(out, 0), static_cast<int>(out.size())) << "nothing played";
            audio_.drop(7);
        }
    }
    plat::headless::install();
}

// Every kind of sample the game plays, as the wave file holds it, converted to the device's
// 16-bit samples: half of full scale up, then half down, on each of one or two channels, with a
// plain tag or an extensible header. A 24-bit sample read as 16 or 32 bits, or float samples read
// as integers, would come out nowhere near.
TEST_F(SdlAudioTest, EveryKindOfSampleComesOutAtItsLevel) {
    using wave_builder::Encoding;
    struct Case {
        const char* name;
        std::uint16_t tag;
        std::uint16_t subFormat;  // for the extensible header
        std::uint16_t bits;
        Encoding encoding;
    };
    const Case cases[] = {
        {"8-bit", plat::kWaveFormatPcm, 0, 8, Encoding::Unsigned8},
        {"16-bit", plat::kWaveFormatPcm, 0, 16, Encoding::Signed16},
        {"24-bit", plat::kWaveFormatPcm, 0, 24, Encoding::Signed24},
        {"32-bit", plat::kWaveFormatPcm, 0, 32, Encoding::Signed32},
        {"float", plat::kWaveFormatFloat, 0, 32, Encoding::Float32},
        {"extensible 16-bit", plat::kWaveFormatExtensible, 1, 16, Encoding::Signed16},
        {"extensible 24-bit", plat::kWaveFormatExtensible, 1, 24, Encoding::Signed24},
        {"extensible float", plat::kWaveFormatExtensible, 3, 32, Encoding::Float32},
    };
    const auto rate = static_cast<std::uint32_t>(audio_.deviceFormat().freq);
    for (const Case& c : cases) {
        for (const std::uint16_t channels : {1, 2}) {
            SCOPED_TRACE(::testing::Message() << c.name << ", " << channels << " channel(s)");
            std::vector<double> values(64u * channels, 0.5);
            values.resize(128u * channels, -0.5);
            const std::string bytes = wave_builder::encode(c.encoding, values);
            SoundData sound;
            sound.format = waveFormat(c.tag, channels, rate, c.bits);
            if (c.tag == plat::kWaveFormatExtensible) {
                sound.extension = waveExtension(c.subFormat, c.bits);
            }
            sound.bytes.assign(bytes.begin(), bytes.end());
            audio_.setSound(9, sound);
            audio_.play(9, false);
            const std::vector<Sint16> out = pull(256);
            for (int i = 0; i < 128 * channels_; ++i) {
                ASSERT_NEAR(out[static_cast<std::size_t>(i)], i < 64 * channels_ ? 16384 : -16384,
                            c.bits == 8 ? 160 : 2)
                    << "sample " << i;
            }
            EXPECT_EQ(countEqual(out, 0), 128 * channels_);
            audio_.drop(9);
        }
    }
}

TEST_F(SdlAudioTest, ResamplesEveryKindToTheDeviceRate) {
    // Twice as many frames at twice the rate, give or take the converter's edges; a sample size
    // taken wrongly would change the count by half or a third.
    using wave_builder::Encoding;
    const auto rate = static_cast<std::uint32_t>(audio_.deviceFormat().freq / 2);
    const std::pair<std::uint16_t, Encoding> kinds[] = {
        {24, Encoding::Signed24}, {32, Encoding::Signed32}, {32, Encoding::Float32}};
    for (const auto& [bits, encoding] : kinds) {
        SCOPED_TRACE(bits);
        const std::string bytes = wave_builder::encode(encoding, std::vector<double>(2000, 0.25));
        SoundData sound;
        sound.format = waveFormat(
            encoding == Encoding::Float32 ? plat::kWaveFormatFloat : plat::kWaveFormatPcm, 2, rate,
            bits);
        sound.bytes.assign(bytes.begin(), bytes.end());
        audio_.setSound(3, sound);
        audio_.play(3, false);
        EXPECT_NEAR(loudFrames(4000), 2000, 40);
        audio_.drop(3);
    }
}

TEST(SdlWaveSamples, TwentyFourBitSamplesAreWidenedAndRaggedEndsDropped) {
    using plat::detail::SampleKind;
    // Two stereo frames of 24-bit samples and two stray bytes: each sample becomes the top three
    // bytes of a 32-bit one, the stray bytes go.
    const std::vector<std::uint8_t> bytes = {0x01, 0x02, 0x03, 0xFF, 0xFF, 0x7F, 0x00,
                                             0x00, 0x80, 0x10, 0x20, 0x30, 0xAA, 0xBB};
    const plat::sdl::ConverterInput widened =
        plat::sdl::converterInput(SampleKind::Signed24, 2, bytes);
    EXPECT_EQ(widened.format, AUDIO_S32LSB);
    EXPECT_EQ(widened.bytes, (std::vector<std::uint8_t>{0, 0x01, 0x02, 0x03, 0, 0xFF, 0xFF, 0x7F, 0,
                                                        0x00, 0x00, 0x80, 0, 0x10, 0x20, 0x30}));
    EXPECT_EQ(plat::sdl::converterInput(SampleKind::Float32, 1, bytes).bytes.size(), 12u);
    EXPECT_EQ(plat::sdl::converterInput(SampleKind::Float32, 1, bytes).format, AUDIO_F32LSB);
    EXPECT_EQ(plat::sdl::converterInput(SampleKind::Unsigned8, 2, bytes).bytes, bytes);
    EXPECT_EQ(plat::sdl::converterInput(SampleKind::None, 2, bytes).format, 0);
}

TEST(SdlAudioSilent, WithoutASoundDeviceTheGameStillRuns) {
    SDL_setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    Audio audio;
    std::string why;
    EXPECT_TRUE(audio.open(why));
    EXPECT_TRUE(audio.silent());
    EXPECT_FALSE(why.empty());
    audio.setSound(1, SoundData{pcm(1, 22050, 16), std::vector<std::uint8_t>(100, 1)});
    audio.play(1, false);
    audio.drop(1);
    audio.close();
}

}  // namespace
