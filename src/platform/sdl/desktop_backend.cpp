// The real back end: the game's window, screen, mouse, keyboard and sound device, through SDL.
//
// The window covers the desktop (full screen at the desktop's own resolution, no change of video
// mode); F11 and Alt+Enter switch it between full screen and a window, without the game knowing.
// SDL's events become the game's window messages (focus, minimising, closing, the pointer
// entering) or records in the common mouse buffer (relative motion, buttons). The picture's way
// to the screen is told in sdl/presenter.cpp, the sound's in sdl/audio.cpp.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/frame_gate.h"
#include "platform/objects.h"
#include "platform/os/os.h"
#include "platform/platform.h"
#include "platform/sdl/base.h"
#include "platform/sdl/presenter.h"
#include "platform/windows1252.h"

namespace plat {

namespace {

using sdl::kButtonPressed;
using sdl::kPictureHeight;
using sdl::kPictureWidth;

// Room left around the window when the player switches from full screen to a window.
constexpr int kWindowMargin = 64;
// How long the poll waits for a window event at a time while online play holds the next frame.
constexpr int kGateWaitMilliseconds = 5;

class SdlBackend final : public sdl::SdlBase {
  public:
    explicit SdlBackend(bool deliverInput) : SdlBase("la fenêtre") { deliverInput_ = deliverInput; }

    bool openWindow(const char* title) override;
    void showWindow() override;
    void closeWindow() override;
    void setWindowTitle(const char* title) override;
    bool pollSystemMessage(Message& message) override;
    void waitSystemMessage() override;

    void writeDebugLine(const std::string& utf8Line) override { os::writeDebugLine(utf8Line); }

    bool present(const std::uint16_t* pixels, int width, int height) override {
        // Catching up in online play: nothing shown, no pace kept.
        if (fastForward()) {
            return true;
        }
        if (!presenter_.present(pixels, width, height)) {
            return false;
        }
        presenter_.pace();
        return true;
    }

    void playSound(std::uint32_t id, bool loop) override {
        if (!fastForward()) {
            SdlBase::playSound(id, loop);
        }
    }

    bool surfacesLost() const override { return presenter_.lost(); }

  private:
    bool openPicture(std::string& why) override { return presenter_.open(window_.get(), why); }
    bool setPictureMode(int width, int height, std::string& why) override {
        return presenter_.setMode(width, height, why);
    }
    void closePicture() override { presenter_.close(); }
    bool openVideo(std::string& why);
    void handleEvent(const SDL_Event& event);
    void handleKey(const SDL_KeyboardEvent& event);
    void closeCommand() override;
    void activationChanged() override { restX_ = restY_ = 0.0; }
    void toggleFullScreen();
    static SDL_Rect windowedSize(int display);
    void pushMotion(std::int32_t xMotion, std::int32_t yMotion);

    SDL_Event pending_{};  // taken by waitSystemMessage, not yet handled
    bool havePending_ = false;
    bool closeQueued_ = false;
    // Parts of a pixel of motion kept over for the next event, so slow motion is not lost.
    double restX_ = 0.0;
    double restY_ = 0.0;
    sdl::Presenter presenter_;  // a member of the back end: it goes before the base's window
};

bool SdlBackend::openVideo(std::string& why) {
    // Where the only OpenGL is Mesa's software rasteriser, llvmpipe (no GPU driver, a virtual
    // machine, Xvfb), its rendering threads corrupt the heap now and then: a thread signals a
    // fence under its lock while the presenting thread, which checks the fence without the lock,
    // already frees it, and the signalling thread's unlock then writes into freed memory (Mesa
    // 22.3, lp_fence.c; ThreadSanitizer shows it in the window's tests). Players lost games to
    // it ("free(): corrupted unsorted chunks"). Without rendering threads llvmpipe draws on the
    // presenting thread, which for one picture a frame costs next to nothing. A value the player
    // set is kept; other drivers do not read it.
    SDL_setenv("LP_NUM_THREADS", "0", 0);
    const char* chosen = SDL_getenv("SDL_VIDEODRIVER");
    if (chosen != nullptr && *chosen != '\0') {
        video_ = sdl::Subsystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        why = SDL_GetError();
        return video_.ok();
    }
    // Left to itself, SDL falls back on its off-screen driver where no display can be had, and
    // the game would run unseen: only the drivers that show something on this system are tried.
    const std::vector<const char*> drivers = os::videoDrivers();
    for (const char* driver : drivers) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, driver);
        video_ = sdl::Subsystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        if (video_.ok()) {
            return true;
        }
        why += (why.empty() ? "" : ", ") + std::string(SDL_GetError());
    }
    return false;
}

bool SdlBackend::openWindow(const char* title) {
    std::string why;
    if (!openVideo(why)) {
        writeDebugLine("Impossible d'ouvrir l'affichage : " + why);
        return false;
    }
    // Full screen is asked of the window manager; the window is also made as large as the
    // desktop, so that it covers the screen where no window manager runs.
    SDL_Rect desktop{0, 0, kPictureWidth, kPictureHeight};
    SDL_GetDisplayBounds(0, &desktop);
    const std::string utf8Title = detail::windows1252ToUtf8(title);
    const Uint32 flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_RESIZABLE;
    // Made for OpenGL where the renderer will most likely be OpenGL's: SDL would otherwise make
    // the window anew, behind the game's back, when the renderer is created.
    // A window asked to draw in software (SDL_RENDER_DRIVER=software) is not made for OpenGL:
    // that would load the OpenGL driver, and its threads, for nothing.
    const char* renderDriver = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    const bool software = renderDriver != nullptr && SDL_strcasecmp(renderDriver, "software") == 0;
    const Uint32 openGl =
        os::windowForOpenGl() && !software ? static_cast<Uint32>(SDL_WINDOW_OPENGL) : 0;
    SDL_Window* window = nullptr;
    for (const Uint32 extra : {openGl, Uint32{0}}) {
        window = SDL_CreateWindow(utf8Title.c_str(), desktop.x, desktop.y, std::max(desktop.w, 1),
                                  std::max(desktop.h, 1), flags | extra);
        if (window != nullptr) {
            break;
        }
    }
    return takeWindow(window);
}

void SdlBackend::showWindow() {
    if (!window_) {
        return;
    }
    SDL_ShowWindow(window_.get());
    SDL_RaiseWindow(window_.get());
    // Motion comes as relative motion, whatever the edges of the screen. Where the system
    // cannot give it, SDL keeps the pointer in the middle of the window and measures from there.
    if (SDL_SetRelativeMouseMode(SDL_TRUE) != 0) {
        SDL_SetHint(SDL_HINT_MOUSE_RELATIVE_MODE_WARP, "1");
        SDL_SetRelativeMouseMode(SDL_TRUE);
    }
    // A window just shown has the focus: the program starts active.
    focused_ = true;
    hidden_ = false;
    active_ = true;
    queue(MessageKind::ActivateApp, 1);
    queue(MessageKind::SetCursor);
}

void SdlBackend::setWindowTitle(const char* title) {
    if (!window_) {
        return;
    }
    struct Change {
        SDL_Window* window;
        std::string utf8;
    } change{window_.get(), detail::windows1252ToUtf8(title)};
    os::withUtf8CharacterType(
        [](void* context) {
            const Change& c = *static_cast<const Change*>(context);
            SDL_SetWindowTitle(c.window, c.utf8.c_str());
        },
        &change);
}

void SdlBackend::closeWindow() {
    // The pointer is the system's again before the window goes.
    if (window_) {
        SDL_SetRelativeMouseMode(SDL_FALSE);
    }
    SdlBase::closeWindow();
}

bool SdlBackend::pollSystemMessage(Message& message) {
    for (;;) {
        if (takeQueued(message)) {
            return true;
        }
        SDL_Event event;
        if (havePending_) {
            event = pending_;
            havePending_ = false;
        } else if (!video_.ok() || SDL_PollEvent(&event) == 0) {
            // Online play holds the next frame until the other side's input is there: meanwhile
            // the window's events are handled as they come.
            if (!video_.ok() || frameGateOpen()) {
                return false;
            }
            if (SDL_WaitEventTimeout(&event, kGateWaitMilliseconds) == 0) {
                continue;
            }
        }
        handleEvent(event);
    }
}

void SdlBackend::waitSystemMessage() {
    if (!messages_.empty() || havePending_ || !video_.ok()) {
        return;
    }
    // An online match keeps its connection served while the program is inactive.
    if (hasFrameGate()) {
        frameGateOpen();
        if (SDL_WaitEventTimeout(&pending_, kGateWaitMilliseconds) != 0) {
            havePending_ = true;
        }
        return;
    }
    // Sleeps in the system until something happens: an inactive game uses no processor time.
    if (SDL_WaitEvent(&pending_) != 0) {
        havePending_ = true;
    } else {
        SDL_Delay(10);
    }
}

void SdlBackend::handleEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT:
            closeCommand();
            break;
        case SDL_WINDOWEVENT:
            if (event.window.windowID == windowId_) {
                handleWindowEvent(event.window);
            }
            break;
        case SDL_RENDER_TARGETS_RESET:
            // Only what was drawn into render targets is gone: Direct3D resets its device each
            // time the window changes size (F11, Alt+Enter). The presenter draws its one target
            // anew from the picture at every frame, so nothing of the game's is lost.
            break;
        case SDL_RENDER_DEVICE_RESET:
            // The textures themselves are gone, as surfaces were lost to another program.
            presenter_.noteReset();
            break;
        case SDL_MOUSEMOTION:
            if (active_ && deliverInput_) {
                pushMotion(event.motion.xrel, event.motion.yrel);
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (active_ && deliverInput_) {
                const std::int32_t data = event.type == SDL_MOUSEBUTTONDOWN ? kButtonPressed : 0;
                if (event.button.button == SDL_BUTTON_LEFT) {
                    pushMouseRecord(kMouseOffsetButton0, data);
                } else if (event.button.button == SDL_BUTTON_RIGHT) {
                    pushMouseRecord(kMouseOffsetButton1, data);
                }
            }
            break;
        case SDL_KEYDOWN:
            noteKeyDown(event.key);
            if (!deliverInput_ && event.key.keysym.scancode == SDL_SCANCODE_ESCAPE) {
                closeCommand();
            }
            handleKey(event.key);
            break;
        default:
            break;
    }
}

void SdlBackend::handleKey(const SDL_KeyboardEvent& event) {
    if (event.repeat != 0) {
        return;
    }
    const SDL_Keycode key = event.keysym.sym;
    const bool alt = (event.keysym.mod & KMOD_ALT) != 0;
    if (key == SDLK_F11 || (alt && (key == SDLK_RETURN || key == SDLK_KP_ENTER))) {
        toggleFullScreen();
    }
}

void SdlBackend::closeCommand() {
    // The window's close event and the quit event that follows it are one close command.
    if (!closeQueued_ && window_) {
        closeQueued_ = true;
        queue(MessageKind::Close);
    }
}

void SdlBackend::toggleFullScreen() {
    if (!window_) {
        return;
    }
    SDL_Window* window = window_.get();
    const int display = std::max(SDL_GetWindowDisplayIndex(window), 0);
    // The size and place are set as well as the full-screen state: a window manager would
    // restore them itself, but where none runs nobody else does.
    if ((SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0) {
        SDL_SetWindowFullscreen(window, 0);
        const SDL_Rect windowed = windowedSize(display);
        SDL_SetWindowSize(window, windowed.w, windowed.h);
        SDL_SetWindowPosition(window, SDL_WINDOWPOS_CENTERED_DISPLAY(display),
                              SDL_WINDOWPOS_CENTERED_DISPLAY(display));
    } else {
        SDL_Rect desktop;
        if (SDL_GetDisplayBounds(display, &desktop) == 0) {
            SDL_SetWindowPosition(window, desktop.x, desktop.y);
            SDL_SetWindowSize(window, desktop.w, desktop.h);
        }
        SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
    }
}

SDL_Rect SdlBackend::windowedSize(int display) {
    // The largest whole multiple of the picture that fits the desktop with some room around
    // it, or four fifths of a desktop too small for that.
    SDL_Rect desktop{0, 0, kPictureWidth, kPictureHeight};
    SDL_GetDisplayUsableBounds(display, &desktop);
    const int multiple = std::min((desktop.w - kWindowMargin) / kPictureWidth,
                                  (desktop.h - kWindowMargin) / kPictureHeight);
    if (multiple >= 1) {
        return SDL_Rect{0, 0, kPictureWidth * multiple, kPictureHeight * multiple};
    }
    SDL_Rect size =
        sdl::fitPicture(desktop.w * 4 / 5, desktop.h * 4 / 5, kPictureWidth, kPictureHeight);
    size.w = std::max(size.w, 1);
    size.h = std::max(size.h, 1);
    return size;
}

void SdlBackend::pushMotion(std::int32_t xMotion, std::int32_t yMotion) {
    // The game's cursor crosses the picture as the system's pointer would cross it where it is
    // shown: one pixel of the picture per pixel of motion over the picture's width on screen.
    const int pictureWidth =
        presenter_.pictureWidth() > 0 ? presenter_.pictureWidth() : kPictureWidth;
    const int pictureHeight =
        presenter_.pictureHeight() > 0 ? presenter_.pictureHeight() : kPictureHeight;
    int windowWidth = 0;
    int windowHeight = 0;
    SDL_GetWindowSize(window_.get(), &windowWidth, &windowHeight);
    const SDL_Rect place = sdl::fitPicture(windowWidth, windowHeight, pictureWidth, pictureHeight);
    const double scale =
        place.w > 0 ? static_cast<double>(pictureWidth) / static_cast<double>(place.w) : 1.0;
    restX_ += xMotion * scale;
    restY_ += yMotion * scale;
    const double wholeX = std::trunc(restX_);
    const double wholeY = std::trunc(restY_);
    restX_ -= wholeX;
    restY_ -= wholeY;
    if (wholeX != 0.0) {
        pushMouseRecord(kMouseOffsetX, static_cast<std::int32_t>(wholeX));
    }
    if (wholeY != 0.0) {
        pushMouseRecord(kMouseOffsetY, static_cast<std::int32_t>(wholeY));
    }
}

}  // namespace

std::unique_ptr<Backend> makeSdlBackend(bool deliverInput) {
    return std::make_unique<SdlBackend>(deliverInput);
}

void selectSdlBackend() {
    os::enterGameFolder();
    setBackend(makeSdlBackend(true));
}

}  // namespace plat
