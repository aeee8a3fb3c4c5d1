// Inside the platform layer: what a back end supplies beneath the contract of platform.h.
// The common code (core.cpp and its neighbours) keeps the objects, the message queue, the
// surfaces and their pixels, the mouse buffer and the memory blocks; a back end gives it the
// outside world: system events, presentation of the finished picture, the keyboard, the sound
// device, the debugger output, the end of the process, and (headless only) injected failures.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace plat {

// Every platform operation that the game handles a failure of. The headless back end can be
// told to make any of them fail; the SDL back end only fails them for real.
enum class Op {
    CreateWindow,
    CreateInput,
    CreateDisplay,
    SetDisplayCooperativeLevel,
    SetDisplayMode,
    CreatePrimarySurface,
    GetBackBuffer,
    CreateSurface,
    GetSurfaceDesc,
    GetSurfaceDc,
    PixelFormatPalettised,  // getSurfaceDesc reports a palettised 8-bit format
    PixelFormatExtraFlag,   // getSurfaceDesc reports RGB with one more flag set
    LoadPicture,
    CopyPicture,
    Blit,
    ColourFill,
    Flip,
    AcquireDevice,
    MouseInputLost,  // the next mouse read answers InputLost
    ReadKeyboard,
    CreateSoundDevice,
    SetSoundCooperativeLevel,
    CreateSoundBuffer,
    LockSoundBuffer,
    UnlockSoundBuffer,
    Count
};

// A sound as the device will play it: the bytes unlocked into a buffer, converted by the back
// end to what its device wants.
// What a back end keeps of one moment between two frames, for a take-back (take_back.h): each
// uses the fields that concern it.
struct BackendMark {
    int frameNumber = 0;           // headless: the frames run so far
    std::size_t soundsLogged = 0;  // headless: the length of its log of sounds
    int cursorX = 0;               // the web page: where its records have put the game's cursor
    int cursorY = 0;
};

struct SoundData {
    WaveFormat format;
    std::vector<std::uint8_t> bytes;
    // The rest of an extensible header, when the format has one.
    std::optional<WaveFormatExtension> extension = std::nullopt;
};

class Backend {
  public:
    virtual ~Backend() = default;

    // True when `op` is to fail now (headless fault injection). Asked once per call of `op`.
    virtual bool injectedFailure(Op op) {
        (void)op;
        return false;
    }

    // Window. openWindow creates it (not shown); showWindow shows it and gives it the focus.
    virtual bool openWindow(const char* title) = 0;
    virtual void showWindow() = 0;
    virtual void closeWindow() = 0;
    // A new title (Windows-1252) for the open window; only called when it changes.
    virtual void setWindowTitle(const char* title) = 0;
    virtual void hideSystemPointer() = 0;
    // The next system event as a message, without waiting. False when none is waiting
    // right now. The headless back end also answers false when a frame is due.
    virtual bool pollSystemMessage(Message& message) = 0;
    // Blocks until pollSystemMessage may have something.
    virtual void waitSystemMessage() = 0;

    virtual void writeDebugLine(const std::string& utf8Line) = 0;
    [[noreturn]] virtual void exitProcess(int code) = 0;

    // Display: taking it, and showing a finished 800 x 600 RGB565 picture (pitch in pixels).
    virtual bool openDisplay() = 0;
    virtual bool setMode(int width, int height, int bitsPerPixel) = 0;
    virtual bool present(const std::uint16_t* pixels, int width, int height) = 0;
    // The same, for a back end that keeps the picture it shows (the headless one): it may take
    // `pixels` in exchange for a vector of the same size whose contents mean nothing, instead of
    // copying them; `exchanged` tells whether it did, and shownPixels() then gives the picture
    // taken until the next presentation.
    virtual bool presentByExchange(std::vector<std::uint16_t>& pixels, int width, int height,
                                   bool& exchanged) {
        exchanged = false;
        return present(pixels.data(), width, height);
    }
    virtual std::span<const std::uint16_t> shownPixels() const { return {}; }
    virtual void closeDisplay() = 0;
    // True once the surfaces have been lost (another program took the display).
    virtual bool surfacesLost() const = 0;

    // Input. The back end fills the common mouse buffer (pushMouseRecord below);
    // here it only reports the keyboard.
    virtual bool escapeDown() = 0;
    // The same key as the next escapeDown will find it, without taking a tap that came and went
    // since the last one: the mouse's second hand looks ahead of the game's keyboard read.
    virtual bool peekEscape() = 0;
    // The mouse's second hand (mouse_hand.h) put this record into the buffer. A back end that
    // turns an absolute pointer into the game's relative motion follows the cursor it moved, to
    // bring the cursor back under the pointer when the player's records pass again.
    virtual void handRecordAdded(std::uint32_t /*offset*/, std::int32_t /*data*/) {}

    // Sound device and buffers. A buffer id is the back end's own. Sounds come in the formats of
    // wave_formats.h only.
    virtual bool openSoundDevice() = 0;
    virtual void closeSoundDevice() = 0;
    // The bytes of a buffer were unlocked: convert and keep them under `id`.
    virtual void setSound(std::uint32_t id, const SoundData& sound) = 0;
    virtual void playSound(std::uint32_t id, bool loop) = 0;
    virtual void dropSound(std::uint32_t id) = 0;

    // Files of the player's (a saved game) were written. A back end whose files live somewhere
    // the process cannot write through at once (the browser's storage) stores them now.
    virtual void filesWritten() {}

    // Files that come while the program runs (the web page makes some of its pictures and sounds
    // in the background, made_files.h): whether the file at `path` (a path of this system) is
    // one still to come, and waiting until it has come or will not. None elsewhere.
    virtual bool fileBeingMade(const std::string& /*path*/) { return false; }
    virtual void waitForMadeFile(const std::string& /*path*/) {}
    // The same for every such file.
    virtual void waitForMadeFiles() {}

    // A take-back (take_back.h): what the back end keeps of the moment between two frames now,
    // and going back to such a moment.
    virtual void markBetweenFrames(BackendMark& /*mark*/) const {}
    virtual void returnBetweenFrames(const BackendMark& /*mark*/) {}
};

// The desktop's SDL back end and the headless one, for one made of both
// (headless::installOnScreen). An SDL back end that does not deliver input gives the game no mouse
// record and no key; Escape and the window's close command then come to its user as a Close
// message.
std::unique_ptr<Backend> makeSdlBackend(bool deliverInput);
std::unique_ptr<Backend> makeHeadlessBackend();
// Installs the headless back end as headless::install() does: what backend() falls back on when
// nothing has chosen one. Defined with it (headless/backend.cpp), so that this folder needs
// nothing of the back ends' own.
void installDefaultBackend();

// The back end in use; set by selectSdlBackend() or headless::install().
Backend& backend();
void setBackend(std::unique_ptr<Backend> backend);

// The mouse buffer shared by every back end: at most `capacity` records wait between two
// reads (32 once the game has set it); records beyond that are dropped. False for a dropped one.
bool pushMouseRecord(std::uint32_t offset, std::int32_t data);
// Forgets every object, block, message and mouse record (a new run of the game in tests).
void resetPlatformState();

}  // namespace plat
