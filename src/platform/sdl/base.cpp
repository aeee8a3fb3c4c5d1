#include "platform/sdl/base.h"

#include <cstdio>
#include <cstdlib>

#include "platform/take_back.h"

namespace plat::sdl {

void SdlBase::shutDown() {
    audio_.close();
    closePicture();
    window_.reset();
    video_.reset();
}

void SdlBase::exitProcess(int code) {
    // Nothing of the game is released (it asked for an immediate end), but the sound device is
    // stopped before the process's own clean-up runs.
    shutDown();
    std::fflush(nullptr);
    std::exit(code);
}

bool SdlBase::takeWindow(SDL_Window* window) {
    window_.reset(window);
    if (!window_) {
        writeDebugLine(std::string("Impossible d'ouvrir la fenêtre : ") + SDL_GetError());
        video_.reset();
        return false;
    }
    windowId_ = SDL_GetWindowID(window_.get());
    return true;
}

void SdlBase::closeWindow() {
    closePicture();
    window_.reset();
    windowId_ = 0;
}

bool SdlBase::openDisplay() {
    if (!window_) {
        return false;
    }
    std::string why;
    if (!openPicture(why)) {
        writeDebugLine(std::string("Impossible de dessiner dans ") + surface_ + " : " + why);
        return false;
    }
    return true;
}

bool SdlBase::setMode(int width, int height, int bitsPerPixel) {
    if (bitsPerPixel != 16) {
        return false;
    }
    std::string why;
    if (!setPictureMode(width, height, why)) {
        writeDebugLine("Impossible de préparer l'image : " + why);
        return false;
    }
    return true;
}

bool SdlBase::openSoundDevice() {
    std::string why;
    audio_.open(why);
    noteSoundOpened(why);
    return true;
}

void SdlBase::noteSoundOpened(const std::string& why) {
    if (audio_.silent()) {
        writeDebugLine("Pas de son (" + why + ") : le jeu continue en silence.");
    }
}

bool SdlBase::escapeDown() {
    const bool down = peekEscape();
    escapePressed_ = false;
    return down;
}

bool SdlBase::peekEscape() {
    // The keyboard belongs to the game only while it is in front.
    if (!active_ || !video_.ok() || !deliverInput_) {
        return false;
    }
    // A tap shorter than a frame still counts as down in the next snapshot: the key went
    // down and up between two frames, and would otherwise never be seen.
    const Uint8* keys = SDL_GetKeyboardState(nullptr);
    return escapePressed_ || (keys != nullptr && keys[SDL_SCANCODE_ESCAPE] != 0);
}

void SdlBase::noteKeyDown(const SDL_KeyboardEvent& event) {
    if (event.keysym.scancode == SDL_SCANCODE_ESCAPE) {
        escapePressed_ = deliverInput_;
    }
    // The take-back key, Backspace or Ctrl+Z (the key that the layout calls Z): the platform's
    // own, like F11. Events are polled between two frames only, so its handler runs there. A key
    // held down takes back once.
    const SDL_Keycode key = event.keysym.sym;
    const bool takeBack =
        key == SDLK_BACKSPACE || (key == SDLK_z && (event.keysym.mod & KMOD_CTRL) != 0);
    if (takeBack && event.repeat == 0 && active_ && deliverInput_) {
        takeBackKeyPressed();
    }
}

bool SdlBase::takeQueued(Message& message) {
    if (messages_.empty()) {
        return false;
    }
    message = messages_.front();
    messages_.pop_front();
    return true;
}

void SdlBase::handleWindowEvent(const SDL_WindowEvent& event) {
    switch (event.event) {
        case SDL_WINDOWEVENT_CLOSE:
            closeCommand();
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            focused_ = true;
            updateActivation();
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            focused_ = false;
            updateActivation();
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
            hidden_ = true;
            updateActivation();
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_SHOWN:
            hidden_ = false;
            updateActivation();
            break;
        case SDL_WINDOWEVENT_ENTER:
            queue(MessageKind::SetCursor);
            break;
        default:
            break;
    }
}

void SdlBase::updateActivation() {
    const bool active = focused_ && !hidden_;
    if (active != active_) {
        active_ = active;
        activationChanged();
        queue(MessageKind::ActivateApp, active ? 1 : 0);
    }
}

}  // namespace plat::sdl
