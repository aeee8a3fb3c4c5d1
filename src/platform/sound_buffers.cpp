// The sound device and its buffers: each buffer holds one whole sound. The game locks a buffer,
// writes the wave's samples into the locked memory and unlocks it; at the unlock the bytes written
// so far go to the back end, which converts them for its device and keeps them under the buffer's
// handle. Playing a buffer asks the back end to play what it keeps under that handle. A buffer
// given a stand-in's samples gets its file's at its first play (made_files.h).
#include <algorithm>
#include <new>

#include "platform/made_files.h"
#include "platform/objects.h"
#include "platform/wave_formats.h"

namespace plat {

namespace {

// No sound buffer is larger than this (the game's sounds are a few hundred kilobytes; a wave
// file's header may claim up to 4 GB).
constexpr std::uint32_t kMaxSoundBytes = 256u * 1024 * 1024;

}  // namespace

Handle createSoundDevice() {
    if (detail::injected(Op::CreateSoundDevice) || !backend().openSoundDevice()) {
        return kNoHandle;
    }
    return detail::addObject(detail::SoundDeviceObject{});
}

bool setSoundCooperativeLevel(Handle device, Handle window) {
    if (detail::injected(Op::SetSoundCooperativeLevel)) {
        return false;
    }
    return detail::find<detail::SoundDeviceObject>(device) != nullptr &&
           detail::find<detail::WindowObject>(window) != nullptr;
}

Handle createSoundBuffer(Handle device, const WaveFormat& format, std::uint32_t bytes,
                         const WaveFormatExtension* extension) {
    if (detail::injected(Op::CreateSoundBuffer)) {
        return kNoHandle;
    }
    if (detail::find<detail::SoundDeviceObject>(device) == nullptr || bytes == 0 ||
        bytes > kMaxSoundBytes || !detail::acceptsWaveFormat(format, extension)) {
        return kNoHandle;
    }
    detail::SoundBufferObject buffer;
    buffer.format = format;
    if (extension != nullptr) {
        buffer.extension = *extension;
    }
    try {
        buffer.bytes.assign(bytes, 0);
    } catch (const std::bad_alloc&) {
        return kNoHandle;
    }
    return detail::addObject(std::move(buffer));
}

SoundFormatProblem soundFormatProblem(const WaveFormat& format,
                                      const WaveFormatExtension* extension) {
    return detail::problemOf(format, extension);
}

bool lockSoundBuffer(Handle buffer, std::uint32_t offset, std::uint32_t bytes,
                     std::uint8_t*& region, std::uint32_t& regionBytes) {
    if (detail::injected(Op::LockSoundBuffer)) {
        return false;
    }
    detail::SoundBufferObject* object = detail::find<detail::SoundBufferObject>(buffer);
    if (object == nullptr || object->locked || bytes == 0) {
        return false;
    }
    if (!object->owedFile.empty()) {
        detail::settleMadeSound(buffer, *object);
    }
    const auto size = static_cast<std::uint64_t>(object->bytes.size());
    if (static_cast<std::uint64_t>(offset) + bytes > size) {
        return false;
    }
    object->locked = true;
    object->lockOffset = offset;
    object->lockBytes = bytes;
    region = object->bytes.data() + offset;
    regionBytes = bytes;
    return true;
}

bool unlockSoundBuffer(Handle buffer, std::uint8_t* region, std::uint32_t written) {
    if (detail::injected(Op::UnlockSoundBuffer)) {
        return false;
    }
    detail::SoundBufferObject* object = detail::find<detail::SoundBufferObject>(buffer);
    if (object == nullptr || !object->locked ||
        region != object->bytes.data() + object->lockOffset || written > object->lockBytes) {
        return false;
    }
    object->locked = false;
    object->filled = std::max(object->filled, object->lockOffset + written);
    // A stand-in's samples: the buffer owes its file's until it is played (made_files.h).
    if (detail::standInFile(object->bytes.data(), object->filled, object->owedFile)) {
        return true;
    }
    SoundData sound;
    sound.format = object->format;
    sound.extension = object->extension;
    sound.bytes.assign(object->bytes.begin(), object->bytes.begin() + object->filled);
    backend().setSound(buffer, sound);
    return true;
}

bool playSoundBuffer(Handle buffer, bool loop) {
    detail::SoundBufferObject* object = detail::find<detail::SoundBufferObject>(buffer);
    if (object == nullptr) {
        return false;
    }
    if (!object->owedFile.empty()) {
        detail::settleMadeSound(buffer, *object);
    }
    backend().playSound(buffer, loop);
    return true;
}

}  // namespace plat
