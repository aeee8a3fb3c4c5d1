// The sound call that the rules make too (common/sound_calls.h). It is built into a library of
// its own, linked after the rules, which need nothing else of the sound.
#include "common/sound_calls.h"

#include "common/platform_objects.h"

void playSound(SoundId id, bool loop) {
    if (id < 0 || id >= SOUND_COUNT) {
        return;
    }
    // After a fatal error the buffers are gone and nothing plays.
    if (soundBuffers[id] == plat::kNoHandle) {
        return;
    }
    plat::playSoundBuffer(soundBuffers[id], loop);
}
