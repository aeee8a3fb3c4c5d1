/*
 * Finds a played buffer's SoundId by a linear search of soundBuffers, and an id's script name in a
 * table kept in SoundId order.
 */
#include "kit/sounds.h"

#include "common/platform_objects.h"
#include "common/sound_id.h"

namespace kit {

namespace {

// In SoundId order.
const char* const kSoundNames[SOUND_COUNT] = {"click", "move", "attack", "win"};

}  // namespace

int soundIdOf(plat::Handle buffer) {
    // Checked first so that an empty handle never matches a slot that also holds kNoHandle.
    if (buffer == plat::kNoHandle) {
        return -1;
    }
    for (int id = 0; id < SOUND_COUNT; ++id) {
        if (soundBuffers[id] == buffer) {
            return id;
        }
    }
    return -1;
}

const char* soundName(int id) {
    return id >= 0 && id < SOUND_COUNT ? kSoundNames[id] : "";
}

}  // namespace kit
