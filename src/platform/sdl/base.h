// What the desktop's and the web's back ends share, both being SDL: the video subsystem, the
// window and the audio device, the queue of translated messages, the window's
// events of focus and visibility, the Escape key, the display's mode and the sound device. Each
// back end adds only what differs: how the window is made, how the picture reaches the screen
// (the desktop: an SDL renderer, sdl/presenter.h; the page: the canvas, web/canvas_picture.h),
// where the debug lines go, how the pointer becomes the game's records, and how a frame waits.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <deque>
#include <string>

#include "platform/backend.h"
#include "platform/platform.h"
#include "platform/sdl/audio.h"
#include "platform/sdl/handles.h"

namespace plat::sdl {

// The game's picture, as the window is made for it before the display's mode is set.
inline constexpr int kPictureWidth = 800;
inline constexpr int kPictureHeight = 600;
// A button record's data for a press.
inline constexpr std::uint8_t kButtonPressed = 0x80;

class SdlBase : public Backend {
  public:
    // `surface`: where the picture is drawn, for the message when it cannot be ("la fenêtre",
    // "la page"), in UTF-8.
    explicit SdlBase(const char* surface) : surface_(surface) {}
    SdlBase(const SdlBase&) = delete;
    SdlBase& operator=(const SdlBase&) = delete;
    ~SdlBase() override { shutDown(); }

    void closeWindow() override;
    void hideSystemPointer() override { SDL_ShowCursor(SDL_DISABLE); }
    [[noreturn]] void exitProcess(int code) override;

    bool openDisplay() override;
    bool setMode(int width, int height, int bitsPerPixel) override;
    void closeDisplay() override { closePicture(); }

    bool escapeDown() override;
    bool peekEscape() override;

    bool openSoundDevice() override;
    void closeSoundDevice() override { audio_.close(); }
    void setSound(std::uint32_t id, const SoundData& sound) override { audio_.setSound(id, sound); }
    void playSound(std::uint32_t id, bool loop) override { audio_.play(id, loop); }
    void dropSound(std::uint32_t id) override { audio_.drop(id); }

  protected:
    // Keeps the window just made (SDL_CreateWindow's result); without one, says why and lets the
    // video go. False then.
    bool takeWindow(SDL_Window* window);
    // Stops the sound, the picture's way to the screen, the window and the video, in that order.
    void shutDown();
    // The picture's way to the screen, each back end's own: made for the window, made ready for
    // the game's picture size, and closed. closePicture is also called by shutDown; on the
    // destruction of the back end, its own members (the presenter) go before the window anyway.
    virtual bool openPicture(std::string& why) = 0;
    virtual bool setPictureMode(int width, int height, std::string& why) = 0;
    virtual void closePicture() {}
    // The next translated message, when one waits.
    bool takeQueued(Message& message);
    void queue(MessageKind kind, std::int32_t param = 0) { messages_.push_back({kind, param}); }
    // A window event of this program's window: focus, visibility, the pointer entering, and
    // the close command (closeCommand).
    void handleWindowEvent(const SDL_WindowEvent& event);
    // Tells the game when focus and visibility together make it active or inactive.
    void updateActivation();
    // After the sound device was opened (or its opening tried): says so when it stays silent.
    void noteSoundOpened(const std::string& why);
    // A key went down: Escape is remembered for the next keyboard snapshot, however short the
    // tap; the take-back key (take_back.h) calls its handler.
    void noteKeyDown(const SDL_KeyboardEvent& event);

    // The window's close command; the web's page has none.
    virtual void closeCommand() {}
    // The game has just become active or inactive.
    virtual void activationChanged() {}

    Subsystem video_;
    WindowPtr window_;
    Uint32 windowId_ = 0;
    Audio audio_;
    std::deque<Message> messages_;  // translated, not yet handed to the game

    bool deliverInput_ = true;  // false: the window only shows and sounds (watching a recording)
    bool focused_ = false;
    bool hidden_ = false;         // minimised or hidden
    bool active_ = false;         // as last told to the game
    bool escapePressed_ = false;  // since the last keyboard snapshot

  private:
    const char* surface_;
};

}  // namespace plat::sdl
