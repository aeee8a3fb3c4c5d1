/*
 * Opens the default SDL output device and mixes game sounds into it from SDL's audio thread. open
 * records the format the device actually granted, and setSound converts each sound once to that
 * format as interleaved 16-bit samples. play and drop change the voices under AudioLock, and mix
 * sums every playing voice into the stream that fillStream receives. While opening is deferred,
 * setSound only keeps the raw SoundData, and openDeferred replays those sounds through setSound
 * once the device is open.
 */
#include "platform/sdl/audio.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/sdl/wave_samples.h"
#include "platform/wave_formats.h"

namespace plat::sdl {

namespace {

constexpr int kDeviceRate = 44100;
constexpr int kDeviceChannels = 2;
constexpr int kDeviceSamples = 1024;  // frames per callback: about 23 ms at 44.1 kHz

}  // namespace

bool Audio::open(std::string& why) {
    close();
    Subsystem subsystem(SDL_INIT_AUDIO);
    if (!subsystem.ok()) {
        why = SDL_GetError();
        return true;
    }
    SDL_AudioSpec want{};
    want.freq = kDeviceRate;
    want.format = AUDIO_S16SYS;
    want.channels = kDeviceChannels;
    want.samples = kDeviceSamples;
    want.callback = &Audio::fillStream;
    want.userdata = this;
    SDL_AudioSpec have{};
    // The rate and the channel count may be the device's own; the samples stay 16-bit (SDL
    // converts them behind the callback if the device wants something else).
    const SDL_AudioDeviceID id =
        SDL_OpenAudioDevice(nullptr, 0, &want, &have,
                            SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
    if (id == 0) {
        why = SDL_GetError();
        return true;
    }
    // The subsystem, granted format and device are stored only on success, so a failed open leaves
    // the object silent with an all-zero format.
    subsystem_ = std::move(subsystem);
    deviceFormat_ = have;
    device_ = AudioDevice(id);
    // Unpausing starts the callbacks, so it must follow the store of deviceFormat_, which mix
    // reads for the channel count.
    SDL_PauseAudioDevice(id, 0);
    return true;
}

void Audio::deferOpen() {
    close();
    deferred_ = true;
}

bool Audio::openDeferred(std::string& why) {
    if (!deferred_) {
        return false;
    }
    // The kept sounds are moved out first because open calls close, which clears kept_ and resets
    // deferred_. Because deferred_ is then false, the setSound calls below convert each sound
    // instead of keeping it again.
    std::map<std::uint32_t, SoundData> kept = std::move(kept_);
    open(why);
    for (const auto& [id, sound] : kept) {
        setSound(id, sound);
    }
    return true;
}

void Audio::close() {
    device_.reset();
    subsystem_.reset();
    voices_.clear();
    kept_.clear();
    deferred_ = false;
    deviceFormat_ = SDL_AudioSpec{};
}

void Audio::setSound(std::uint32_t id, const SoundData& sound) {
    // Only the SoundData is copied while deferred; no conversion is done and no voice is made.
    if (deferred_) {
        kept_[id] = sound;
        return;
    }
    Voice voice;
    const detail::SampleKind kind =
        detail::sampleKindOf(sound.format, sound.extension ? &*sound.extension : nullptr);
    // Without a device, or with a format sampleKindOf rejects, the voice keeps no samples, so play
    // never marks it playing.
    if (device_ && kind != detail::SampleKind::None) {
        const ConverterInput input = converterInput(kind, sound.format.channels, sound.bytes);
        const std::size_t bytes = input.bytes.size();
        SDL_AudioCVT cvt;
        const int built =
            SDL_BuildAudioCVT(&cvt, input.format, static_cast<Uint8>(sound.format.channels),
                              static_cast<int>(sound.format.samplesPerSecond), AUDIO_S16SYS,
                              deviceFormat_.channels, deviceFormat_.freq);
        // SDL_BuildAudioCVT returns 0 when no conversion is needed and 1 when one is. The size
        // limit keeps the byte count, and the work buffer sized by len_mult, within cvt's int
        // lengths.
        if (built >= 0 && bytes > 0 && bytes <= static_cast<std::size_t>(SDL_MAX_SINT32 / 16)) {
            // SDL converts in place, so the buffer must hold len_mult times the input; a 22050 Hz
            // mono sound played at 44100 Hz stereo grows about fourfold.
            std::vector<Uint8> work(bytes * static_cast<std::size_t>(std::max(cvt.len_mult, 1)));
            std::memcpy(work.data(), input.bytes.data(), bytes);
            cvt.buf = work.data();
            cvt.len = static_cast<int>(bytes);
            if (built == 0 || SDL_ConvertAudio(&cvt) == 0) {
                const std::size_t converted =
                    built == 0 ? bytes : static_cast<std::size_t>(cvt.len_cvt);
                voice.samples.resize(converted / sizeof(Sint16));
                std::memcpy(voice.samples.data(), work.data(),
                            voice.samples.size() * sizeof(Sint16));
            }
        }
    }
    AudioLock lock(device_.id());
    voices_[id] = std::move(voice);
}

void Audio::play(std::uint32_t id, bool loop) {
    AudioLock lock(device_.id());
    const auto found = voices_.find(id);
    if (found == voices_.end()) {
        return;
    }
    Voice& voice = found->second;
    voice.loop = loop;
    if (!voice.playing) {
        // A sound that has finished starts again from its beginning; one that plays carries on.
        voice.position = 0;
        voice.playing = !voice.samples.empty();
    }
}

void Audio::drop(std::uint32_t id) {
    // kept_ is never read by the audio thread, so it is erased outside the lock.
    kept_.erase(id);
    AudioLock lock(device_.id());
    voices_.erase(id);
}

void Audio::pause(bool paused) {
    if (device_) {
        SDL_PauseAudioDevice(device_.id(), paused ? 1 : 0);
    }
}

void SDLCALL Audio::fillStream(void* self, Uint8* stream, int length) {
    // SDL passes the length in bytes; halving it gives the count of 16-bit samples.
    static_cast<Audio*>(self)->mix(reinterpret_cast<Sint16*>(stream),
                                   static_cast<std::size_t>(length) / sizeof(Sint16));
}

void Audio::mix(Sint16* out, std::size_t samples) {
    std::array<Sint32, 2048> sum;
    // Chunks hold whole frames, so that every sound stays on its channels.
    const std::size_t channels = std::max<std::size_t>(deviceFormat_.channels, 1);
    // room is trimmed to whole frames: with 6 channels it is 2048 - 2 = 2046.
    const std::size_t room = sum.size() - sum.size() % channels;
    while (samples > 0) {
        const std::size_t count = std::min(samples, room);
        std::fill_n(sum.begin(), count, 0);
        for (auto& [id, voice] : voices_) {
            std::size_t done = 0;
            while (voice.playing && done < count) {
                const std::size_t take =
                    std::min(count - done, voice.samples.size() - voice.position);
                for (std::size_t i = 0; i < take; ++i) {
                    sum[done + i] += voice.samples[voice.position + i];
                }
                done += take;
                voice.position += take;
                // A voice that reaches its end starts again from 0 if it loops; otherwise it
                // stops, and the rest of the chunk keeps only the other voices.
                if (voice.position >= voice.samples.size()) {
                    voice.position = 0;
                    voice.playing = voice.loop;
                }
            }
        }
        for (std::size_t i = 0; i < count; ++i) {
            // Voices are summed in 32 bits and then clamped: two voices at 20000 give 40000,
            // written as 32767.
            out[i] =
                static_cast<Sint16>(std::clamp<Sint32>(sum[i], SDL_MIN_SINT16, SDL_MAX_SINT16));
        }
        out += count;
        samples -= count;
    }
}

}  // namespace plat::sdl
