// The back end of the game in a web page: SDL compiled to WebAssembly, drawing on the page's
// canvas, with the browser's pointer, keyboard and WebAudio. It is the web's SDL back end:
// selectSdlBackend() chooses it in the web build, where sdl/desktop_backend.cpp is not built.
//
// What differs from the desktop:
// - Frames. The game's loop blocks; the browser must get control back to show anything. Each
//   flip, once the picture is drawn, waits for the browser's next animation frame (the program is
//   built with Asyncify, so the wait unwinds to the browser and comes back to the loop). Frames
//   therefore come at the display's refresh rate, and none while the tab is hidden. That wait is
//   the only one: SDL's own (in its buffer swap, built for Asyncify) is turned off, or the
//   browser would run between a frame's drawing and its count, and the page would show a frame
//   that it has not counted yet.
// - Activation. The program is active while its page is visible and has not lost the focus: a
//   page opened without the focus (a background load, a frame on another site) still starts and
//   shows its menu, but leaving it for another window stops the frames until it comes back.
//   While inactive, the loop sleeps on the browser until the page is shown or focused again.
// - The mouse. The pointer is absolute; the game reads relative motion records. The back end
//   keeps the position that its records have given the game's cursor and, before each frame,
//   adds the records that bring the cursor exactly under the pointer: at most one x and one y
//   record per frame, plus one each before every button record so that a click acts where the
//   pointer was. The cursor lives inside 1..779 x 1..579, so the pointer's position is clamped
//   to that range. While the pointer rests at an edge, unit records toward that edge follow every
//   frame: they do nothing when the cursor is already there (the game drops motion past its
//   range), and they bring it back under the pointer after the cursor was moved by someone else
//   (a lesson of the demonstration puts it back where OK was clicked). The computer opponent's
//   motion records (the mouse's second hand) move the cursor too: the back end follows them, so
//   that when the player's records pass again, the first ones bring the cursor back under the
//   pointer.
// - Online play. While the frame gate holds the next frame (the other side's input is not there
//   yet), the message poll yields to the browser a few milliseconds at a time and asks again:
//   the page stays alive, the socket's messages come in, and the pointer is followed. An
//   inactive page in a match keeps asking the gate now and then, so that its connection is
//   served.
// - Touch. SDL turns a finger on the canvas into the left button and its position, so a tap acts
//   as a click where the finger touched. A tap is often shorter than a frame, and a press and a
//   release given between the same two frames cancel out: a release that comes in the frame of
//   its press is held, with the button events after it, until a frame has seen the press.
// - The end. "Quitter", Escape on the result picture and the end of the message loop end the
//   program; the page is then told, and says so (web/index.html).
// - Saved games are files in the browser's storage (web/module.js): once one is written, they are
//   stored at once.
// - Files made in the page. The page makes the screens' pictures and the victory sound itself,
//   in a worker, after the first frame (web/module.js); the platform loads them as owed
//   (platform/made_files.h), and a first use before they have come waits for them, sleeping on
//   the browser.
#include <SDL.h>
#include <emscripten.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/frame_gate.h"
#include "platform/objects.h"
#include "platform/platform.h"
#include "platform/sdl/base.h"
#include "platform/web/canvas_picture.h"
#include "platform/windows1252.h"

// The JavaScript below is JavaScript, not C++: the formatter keeps away from it.
// clang-format off

// Waits for the browser's next animation frame: the picture drawn so far is shown meanwhile.
EM_ASYNC_JS(void, webWaitForAnimationFrame, (), {
    await new Promise(function (resolve) { requestAnimationFrame(function () { resolve(); }); });
});

// Sleeps on the browser until the page is shown or gets the focus again.
EM_ASYNC_JS(void, webWaitForActivation, (), {
    await new Promise(function (resolve) {
        var wake = function () {
            window.removeEventListener('focus', wake);
            document.removeEventListener('visibilitychange', wake);
            resolve();
        };
        window.addEventListener('focus', wake);
        document.addEventListener('visibilitychange', wake);
    });
});

EM_JS(int, webPageHidden, (), { return document.hidden ? 1 : 0; });

// Tells the page about one frame shown and every mouse record given to the game: the page keeps
// the count and the time of the first frame, and a test may keep the records.
EM_JS(void, webFrameShown, (), {
    if (Module['gorvendalFrameShown']) Module['gorvendalFrameShown']();
});
EM_JS(void, webMouseRecord, (unsigned offset, int data), {
    if (Module['gorvendalMouseRecord']) Module['gorvendalMouseRecord'](offset, data);
});

// The window's title, for the page to show beside the picture (index.html).
EM_JS(void, webWindowTitle, (const char* utf8), {
    if (Module['gorvendalWindowTitle']) Module['gorvendalWindowTitle'](UTF8ToString(utf8));
});

// The player's files were written: store them now (web/module.js).
EM_JS(void, webKeepFiles, (), {
    if (Module['gorvendalKeepFiles']) Module['gorvendalKeepFiles']();
});

// Whether the page is still making the file (web/module.js; "" for any of them), and starting
// the making now if it has not started yet (it starts after the first frame).
EM_JS(int, webFileBeingMade, (const char* path), {
    return Module['gorvendalFileBeingMade'] &&
           Module['gorvendalFileBeingMade'](UTF8ToString(path)) ? 1 : 0;
});
EM_JS(void, webMakeFilesNow, (), {
    if (Module['gorvendalMakeFiles']) Module['gorvendalMakeFiles']();
});
// Going on without the files still to come (a worker that never answers).
EM_JS(void, webGiveUpMaking, (), {
    if (Module['gorvendalGiveUpMaking']) Module['gorvendalGiveUpMaking']('no answer in 30 s');
});

// clang-format on

namespace plat {

namespace {

using sdl::kButtonPressed;
using sdl::kPictureHeight;
using sdl::kPictureWidth;

// Where the game's cursor can be: it drops any motion that would take it to 0 or to 780 (x) or
// 580 (y) and beyond.
constexpr int kCursorLeast = 1;
constexpr int kCursorMostX = 779;
constexpr int kCursorMostY = 579;
// Where the cursor starts when the game starts.
constexpr int kCursorStartX = 390;
constexpr int kCursorStartY = 290;
// Unit records toward an edge that the pointer rests on, per axis and frame.
constexpr int kEdgeRecordsPerFrame = 8;
// How long the page yields to the browser while the frame gate holds the next frame, and
// between two looks at the gate while inactive.
constexpr unsigned kGateYieldMilliseconds = 4;
constexpr unsigned kInactiveGateMilliseconds = 50;
// How long the program sleeps between two looks at a file the page is still making.
constexpr unsigned kMadeFileWaitMilliseconds = 5;
constexpr double kMadeFileWaitLimitMilliseconds = 30000;
// Frames run unseen (catching up) between two yields to the browser.
constexpr unsigned kUnseenFramesPerYield = 120;

class WebBackend final : public sdl::SdlBase {
  public:
    WebBackend() : SdlBase("la page") {
        focused_ = true;
        SDL_SetHint(SDL_HINT_EMSCRIPTEN_ASYNCIFY, "0");
    }

    bool openWindow(const char* title) override;
    void showWindow() override;
    void setWindowTitle(const char* title) override;
    bool pollSystemMessage(Message& message) override;
    void waitSystemMessage() override;

    void writeDebugLine(const std::string& utf8Line) override {
        std::fprintf(stderr, "%s\n", utf8Line.c_str());
        std::fflush(stderr);
    }

    // The canvas keeps no picture that could be lost: each frame puts its whole picture there.
    bool surfacesLost() const override { return false; }
    bool present(const std::uint16_t* pixels, int width, int height) override;
    void handRecordAdded(std::uint32_t offset, std::int32_t data) override;
    // The sound device is opened once the first frame is on the page, or at the player's first
    // click, tap or key if that comes sooner (openDeferredSound): making the browser's audio
    // context takes tens of milliseconds, which the first frame would otherwise wait for. The
    // browser keeps it silent until the player acts anyway; sounds played before it opens are
    // not heard.
    bool openSoundDevice() override {
        audio_.deferOpen();
        return true;
    }
    void playSound(std::uint32_t id, bool loop) override {
        if (!fastForward()) {
            SdlBase::playSound(id, loop);
        }
    }
    void filesWritten() override { webKeepFiles(); }
    bool fileBeingMade(const std::string& path) override {
        return webFileBeingMade(path.c_str()) != 0;
    }
    void waitForMadeFile(const std::string& path) override;
    void waitForMadeFiles() override { waitForMadeFile(""); }
    // A take-back puts the game's cursor back where it was: so are the records that put it there.
    void markBetweenFrames(BackendMark& mark) const override {
        mark.cursorX = cursorX_;
        mark.cursorY = cursorY_;
    }
    void returnBetweenFrames(const BackendMark& mark) override {
        cursorX_ = mark.cursorX;
        cursorY_ = mark.cursorY;
    }

  private:
    // The picture goes on the canvas through its 2D drawing (web/canvas_picture.h), not through
    // an SDL renderer.
    bool openPicture(std::string& why) override { return canvas_.open(why); }
    bool setPictureMode(int width, int height, std::string& why) override {
        return canvas_.setMode(width, height, why);
    }
    void closePicture() override { canvas_.close(); }
    void handleEvent(const SDL_Event& event);
    void openDeferredSound();
    void handleButton(const SDL_Event& event);
    void releaseHeldButtons();
    void push(std::uint32_t offset, std::int32_t data);
    void catchUpWithPointer();
    void pushEdgeRecords();

    // The pointer over the canvas, in the picture's pixels, and where the records given so far
    // have put the game's cursor.
    bool pointerKnown_ = false;
    int pointerX_ = kCursorStartX;
    int pointerY_ = kCursorStartY;
    int cursorX_ = kCursorStartX;
    int cursorY_ = kCursorStartY;
    unsigned unseenFrames_ = 0;

    // The frames shown; the frame in which each button's last press was given (left, right);
    // the button events held until a frame has seen the press before them, since that frame.
    std::uint64_t framesShown_ = 0;
    std::uint64_t pressFrame_[2] = {~std::uint64_t{0}, ~std::uint64_t{0}};
    std::vector<SDL_Event> heldButtons_;
    std::uint64_t heldSince_ = 0;

    web::CanvasPicture canvas_;
};

bool WebBackend::openWindow(const char* title) {
    video_ = sdl::Subsystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    if (!video_.ok()) {
        writeDebugLine(std::string("Impossible d'ouvrir l'affichage : ") + SDL_GetError());
        return false;
    }
    // The window is the page's canvas, at the picture's own size: the page scales it.
    const std::string utf8Title = detail::windows1252ToUtf8(title);
    return takeWindow(SDL_CreateWindow(utf8Title.c_str(), SDL_WINDOWPOS_UNDEFINED,
                                       SDL_WINDOWPOS_UNDEFINED, kPictureWidth, kPictureHeight, 0));
}

void WebBackend::showWindow() {
    if (!window_) {
        return;
    }
    SDL_ShowWindow(window_.get());
    // A page starts active when it is shown, focused or not; see the top of this file.
    focused_ = true;
    hidden_ = webPageHidden() != 0;
    active_ = !hidden_;
    queue(MessageKind::ActivateApp, active_ ? 1 : 0);
    queue(MessageKind::SetCursor);
}

void WebBackend::setWindowTitle(const char* title) {
    webWindowTitle(detail::windows1252ToUtf8(title).c_str());
}

bool WebBackend::pollSystemMessage(Message& message) {
    if (!heldButtons_.empty() && heldSince_ != framesShown_ && active_) {
        releaseHeldButtons();
    }
    for (;;) {
        if (takeQueued(message)) {
            return true;
        }
        SDL_Event event;
        if (video_.ok() && SDL_PollEvent(&event) != 0) {
            handleEvent(event);
            continue;
        }
        // Online play holds the next frame until the other side's input is there.
        if (!video_.ok() || frameGateOpen()) {
            break;
        }
        emscripten_sleep(kGateYieldMilliseconds);
    }
    // Nothing more is waiting: the next frame comes. Its records are made now.
    if (active_) {
        catchUpWithPointer();
        pushEdgeRecords();
    }
    return false;
}

void WebBackend::waitSystemMessage() {
    if (!messages_.empty() || !video_.ok()) {
        return;
    }
    if (SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
        return;
    }
    // An online match keeps its connection served while the page is inactive.
    if (hasFrameGate()) {
        frameGateOpen();
        emscripten_sleep(kInactiveGateMilliseconds);
        return;
    }
    // Only the page coming back can make an inactive game go on.
    webWaitForActivation();
}

void WebBackend::waitForMadeFile(const std::string& path) {
    if (webFileBeingMade(path.c_str()) == 0) {
        return;
    }
    webMakeFilesNow();
    // A made file comes within a second or two; one that has not come in half a minute never
    // will, and the game goes on without it (a picture left as it was, a silent sound) rather
    // than waiting for ever.
    const double giveUpAt = emscripten_get_now() + kMadeFileWaitLimitMilliseconds;
    while (webFileBeingMade(path.c_str()) != 0) {
        if (emscripten_get_now() > giveUpAt) {
            webGiveUpMaking();
            break;
        }
        emscripten_sleep(kMadeFileWaitMilliseconds);
    }
}

void WebBackend::handleEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_WINDOWEVENT:
            if (event.window.windowID == windowId_) {
                handleWindowEvent(event.window);
            }
            break;
        case SDL_MOUSEMOTION:
            pointerKnown_ = true;
            pointerX_ = event.motion.x;
            pointerY_ = event.motion.y;
            break;
        case SDL_MOUSEBUTTONDOWN:
            openDeferredSound();
            if (active_) {
                handleButton(event);
            }
            break;
        case SDL_MOUSEBUTTONUP:
            if (active_) {
                handleButton(event);
            }
            break;
        case SDL_KEYDOWN:
            openDeferredSound();
            noteKeyDown(event.key);
            break;
        default:
            break;
    }
}

void WebBackend::openDeferredSound() {
    std::string why;
    if (audio_.openDeferred(why)) {
        noteSoundOpened(why);
    }
}

void WebBackend::handleButton(const SDL_Event& event) {
    const bool left = event.button.button == SDL_BUTTON_LEFT;
    if (!left && event.button.button != SDL_BUTTON_RIGHT) {
        return;
    }
    const bool down = event.type == SDL_MOUSEBUTTONDOWN;
    std::uint64_t& pressFrame = pressFrame_[left ? 0 : 1];
    if (!heldButtons_.empty() || (!down && pressFrame == framesShown_)) {
        if (heldButtons_.empty()) {
            heldSince_ = framesShown_;
        }
        heldButtons_.push_back(event);
        return;
    }
    if (event.button.x >= 0 && event.button.y >= 0) {
        pointerKnown_ = true;
        pointerX_ = event.button.x;
        pointerY_ = event.button.y;
    }
    // The click acts where the pointer is.
    catchUpWithPointer();
    push(left ? kMouseOffsetButton0 : kMouseOffsetButton1, down ? kButtonPressed : 0);
    if (down) {
        pressFrame = framesShown_;
    }
}

void WebBackend::releaseHeldButtons() {
    // Given in their order; a release in the frame of its press is held again, with the rest.
    std::vector<SDL_Event> held;
    held.swap(heldButtons_);
    for (const SDL_Event& event : held) {
        handleButton(event);
    }
}

void WebBackend::push(std::uint32_t offset, std::int32_t data) {
    if (pushMouseRecord(offset, data)) {
        webMouseRecord(offset, data);
    }
}

void WebBackend::catchUpWithPointer() {
    if (!pointerKnown_) {
        return;
    }
    const int targetX = std::clamp(pointerX_, kCursorLeast, kCursorMostX);
    const int targetY = std::clamp(pointerY_, kCursorLeast, kCursorMostY);
    // A record the buffer has no room for is lost: the cursor is then still where it was.
    if (targetX != cursorX_ && pushMouseRecord(kMouseOffsetX, targetX - cursorX_)) {
        webMouseRecord(kMouseOffsetX, targetX - cursorX_);
        cursorX_ = targetX;
    }
    if (targetY != cursorY_ && pushMouseRecord(kMouseOffsetY, targetY - cursorY_)) {
        webMouseRecord(kMouseOffsetY, targetY - cursorY_);
        cursorY_ = targetY;
    }
}

void WebBackend::pushEdgeRecords() {
    if (!pointerKnown_) {
        return;
    }
    const auto edge = [this](std::uint32_t offset, int pointer, int cursor, int most) {
        int step = 0;
        if (pointer <= kCursorLeast && cursor == kCursorLeast) {
            step = -1;
        } else if (pointer >= most && cursor == most) {
            step = 1;
        }
        for (int i = 0; step != 0 && i < kEdgeRecordsPerFrame; ++i) {
            push(offset, step);
        }
    };
    edge(kMouseOffsetX, pointerX_, cursorX_, kCursorMostX);
    edge(kMouseOffsetY, pointerY_, cursorY_, kCursorMostY);
}

bool WebBackend::present(const std::uint16_t* pixels, int width, int height) {
    // Catching up in online play: nothing shown, no frame's wait; the browser still gets
    // control now and then, so that the page stays alive and the socket's messages come in.
    if (fastForward()) {
        if (++unseenFrames_ % kUnseenFramesPerYield == 0) {
            emscripten_sleep(0);
        }
        return true;
    }
    if (!canvas_.present(pixels, width, height)) {
        return false;
    }
    ++framesShown_;
    webFrameShown();
    webWaitForAnimationFrame();
    openDeferredSound();
    return true;
}

void WebBackend::handRecordAdded(std::uint32_t offset, std::int32_t data) {
    // As the game moves its cursor: motion that would take it out of its range is dropped.
    if (offset == kMouseOffsetX) {
        const int x = cursorX_ + data;
        if (x >= kCursorLeast && x <= kCursorMostX) {
            cursorX_ = x;
        }
    } else if (offset == kMouseOffsetY) {
        const int y = cursorY_ + data;
        if (y >= kCursorLeast && y <= kCursorMostY) {
            cursorY_ = y;
        }
    }
}

}  // namespace

void selectSdlBackend() {
    setBackend(std::make_unique<WebBackend>());
}

}  // namespace plat
