// The drawing and sound calls of the rules, for their tests: a sound is written down, a sprite or
// a text goes nowhere (the texts the rules write are in textBuffer, where the tests read them).
#include "rules_calls.h"

#include "common/draw_calls.h"
#include "common/sound_calls.h"

namespace {

std::vector<int>& played() {
    static std::vector<int> sounds;
    return sounds;
}

}  // namespace

std::vector<int> soundIds() {
    return played();
}

void forgetSounds() {
    played().clear();
}

void playSound(SoundId id, bool /*loop*/) {
    played().push_back(id);
}

bool blitSprite(int, int, int, int, int, int, int, int) {
    return true;
}

void drawText(int, int, plat::Handle, const char*, std::uint32_t, std::uint32_t) {}
