#include "sound/sound_effects.h"

#include <cstdio>

#include "common/platform_objects.h"
#include "common/windows1252_text.h"
#include "sound/wave_image.h"

namespace {

// In SoundId order.
const char* const kWaveFiles[] = {
#define WAVE(id, file) file,
#include "sound/wave_files.def"
#undef WAVE
};
static_assert(sizeof kWaveFiles / sizeof kWaveFiles[0] == SOUND_COUNT);
constexpr SoundId kListed[] = {
#define WAVE(id, file) id,
#include "sound/wave_files.def"
#undef WAVE
};
constexpr bool listedInOrder() {
    for (int i = 0; i < SOUND_COUNT; ++i) {
        if (kListed[i] != i) {
            return false;
        }
    }
    return true;
}
static_assert(listedInOrder());

// Says on the debugger output why a wave file that is there could not be made into a sound, in
// one line naming the file. Nothing is said of a missing file, nor of a failure of the device.
void reportUnplayable(const char* file, bool hasFormat, const plat::WaveFormat& format,
                      const plat::WaveFormatExtension* extension, std::uint32_t bytes) {
    char why[128] = "";
    switch (hasFormat ? plat::soundFormatProblem(format, extension)
                      : plat::SoundFormatProblem::None) {
        case plat::SoundFormatProblem::None:
            if (!hasFormat) {
                std::snprintf(why, sizeof why, "pas de forme RIFF WAVE avec un bloc fmt");
            } else if (bytes == 0) {
                std::snprintf(why, sizeof why, "%s",
                              "pas d'échantillons (bloc data absent ou vide)"_cp1252);
            } else {
                return;  // the format is good: the device failed, silently as ever
            }
            break;
        case plat::SoundFormatProblem::Encoding:
            if (format.formatTag == plat::kWaveFormatExtensible) {
                std::snprintf(why, sizeof why, "sous-format non pris en charge");
            } else {
                std::snprintf(why, sizeof why, "encodage non pris en charge (format %u)",
                              static_cast<unsigned>(format.formatTag));
            }
            break;
        case plat::SoundFormatProblem::SampleSize:
            std::snprintf(why, sizeof why, "%u bits par %s non pris en charge",
                          static_cast<unsigned>(format.bitsPerSample), "échantillon"_cp1252);
            break;
        case plat::SoundFormatProblem::Channels:
            std::snprintf(why, sizeof why, "%u canaux, deux au plus",
                          static_cast<unsigned>(format.channels));
            break;
        case plat::SoundFormatProblem::Rate:
            std::snprintf(why, sizeof why, "%s de %lu Hz hors de 1000 %s 384000 Hz",
                          "fréquence"_cp1252, static_cast<unsigned long>(format.samplesPerSecond),
                          "à"_cp1252);
            break;
        case plat::SoundFormatProblem::DamagedHeader:
            std::snprintf(why, sizeof why, "%s", "en-tête endommagé"_cp1252);
            break;
    }
    char line[256];
    std::snprintf(line, sizeof line, "Impossible de charger le son %s : %s.", file, why);
    plat::debugOutput(line);
}

// Creates the sound buffer of one sound and fills it with the image's samples. A missing or
// unreadable file has a data size of 0, for which no buffer can be made. The format chunk's
// extension, when it has one, goes to the buffer with the 18 bytes of the format.
bool fillSoundBuffer(int id, WaveImage& image) {
    const std::uint32_t bytes = image.dataSize();
    plat::WaveFormat format;
    const bool hasFormat = image.readFormat(format);
    plat::WaveFormatExtension extensionBytes;
    const plat::WaveFormatExtension* extension =
        image.readFormatExtension(extensionBytes) ? &extensionBytes : nullptr;
    soundBuffers[id] = plat::createSoundBuffer(soundDevice, format, bytes, extension);
    if (soundBuffers[id] == plat::kNoHandle) {
        if (image.data != nullptr) {
            reportUnplayable(kWaveFiles[id], hasFormat, format, extension, bytes);
        }
        return false;
    }
    std::uint8_t* region = nullptr;
    std::uint32_t regionBytes = 0;
    if (!plat::lockSoundBuffer(soundBuffers[id], 0, bytes, region, regionBytes)) {
        return false;
    }
    std::uint32_t written = 0;
    if (region != nullptr) {
        std::uint8_t* destination = region;
        written = image.readData(&destination, regionBytes);
    }
    return plat::unlockSoundBuffer(soundBuffers[id], region, written);
}

}  // namespace

bool loadSounds() {
    // The images give their memory back when they go out of scope, on success or failure.
    // Buffers made before a failure stay in their slots for releaseAll.
    WaveImage images[SOUND_COUNT];
    for (int id = 0; id < SOUND_COUNT; ++id) {
        images[id].loadFile(kWaveFiles[id]);
    }
    for (int id = 0; id < SOUND_COUNT; ++id) {
        if (!fillSoundBuffer(id, images[id])) {
            return false;
        }
    }
    return true;
}
