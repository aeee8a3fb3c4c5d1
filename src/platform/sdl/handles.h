// Inside the SDL back end: owning handles for SDL's objects, so that every window, renderer,
// texture, subsystem and audio device is given back exactly once, in the reverse order of its
// making, whatever path the program takes to its end.
#pragma once

#include <SDL.h>

#include <memory>

namespace plat::sdl {

struct WindowDeleter {
    void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
};
struct RendererDeleter {
    void operator()(SDL_Renderer* renderer) const { SDL_DestroyRenderer(renderer); }
};
struct TextureDeleter {
    void operator()(SDL_Texture* texture) const { SDL_DestroyTexture(texture); }
};

using WindowPtr = std::unique_ptr<SDL_Window, WindowDeleter>;
using RendererPtr = std::unique_ptr<SDL_Renderer, RendererDeleter>;
using TexturePtr = std::unique_ptr<SDL_Texture, TextureDeleter>;

// A number that SDL hands out for something it keeps open (subsystem flags, an audio device),
// owned: released once, by `release`, when the owner lets it go. 0 is nothing.
template <void (*release)(Uint32)>
class OwnedNumber {
  public:
    OwnedNumber() = default;
    explicit OwnedNumber(Uint32 number) : number_(number) {}
    OwnedNumber(const OwnedNumber&) = delete;
    OwnedNumber& operator=(const OwnedNumber&) = delete;
    OwnedNumber(OwnedNumber&& other) noexcept : number_(other.number_) { other.number_ = 0; }
    OwnedNumber& operator=(OwnedNumber&& other) noexcept {
        if (this != &other) {
            reset();
            number_ = other.number_;
            other.number_ = 0;
        }
        return *this;
    }
    ~OwnedNumber() { reset(); }

    Uint32 number() const { return number_; }
    void reset() {
        if (number_ != 0) {
            release(number_);
            number_ = 0;
        }
    }

  private:
    Uint32 number_ = 0;
};

// One SDL subsystem held open: SDL counts its users, so each holder quits what it initialised.
class Subsystem : public OwnedNumber<SDL_QuitSubSystem> {
  public:
    Subsystem() = default;
    explicit Subsystem(Uint32 flags)
        : OwnedNumber(SDL_InitSubSystem(flags) == 0 ? flags : Uint32{0}) {}

    bool ok() const { return number() != 0; }
};

// An opened audio device; closing it stops its callback for good.
class AudioDevice : public OwnedNumber<SDL_CloseAudioDevice> {
  public:
    AudioDevice() = default;
    explicit AudioDevice(SDL_AudioDeviceID id) : OwnedNumber(id) {}

    SDL_AudioDeviceID id() const { return number(); }
    explicit operator bool() const { return number() != 0; }
};

// Holds the audio callback off the shared state for as long as it lives.
class AudioLock {
  public:
    explicit AudioLock(SDL_AudioDeviceID id) : id_(id) {
        if (id_ != 0) {
            SDL_LockAudioDevice(id_);
        }
    }
    AudioLock(const AudioLock&) = delete;
    AudioLock& operator=(const AudioLock&) = delete;
    ~AudioLock() {
        if (id_ != 0) {
            SDL_UnlockAudioDevice(id_);
        }
    }

  private:
    SDL_AudioDeviceID id_;
};

}  // namespace plat::sdl
