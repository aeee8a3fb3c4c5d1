// The platform contract: every operation the game asks of the window system, the display,
// the input devices, the sound device and the files. The game includes this header and
// nothing below it; it never sees SDL.
//
// Three back ends fulfil the contract, each in a folder of its own beside this one: the desktop's
// SDL one (the real game, sdl/desktop_backend.cpp), the web page's (web/backend.cpp, which shares
// sdl/base.h with the desktop's) and the headless one (tests and gorvendal-replay,
// headless/backend.cpp); os/ holds what differs between Linux and Windows. The back end is chosen
// at start-up with selectSdlBackend() (the desktop's, or the web's in the web build) or
// headless::install() (headless/headless.h), before any other call. The shared software parts
// (the surfaces and the blitter, pictures, text, sound buffers, memory files) are in this folder.
//
// Objects (the window, the display, surfaces, pictures, the input object and its devices,
// the sound device and its buffers) are named by handles. kNoHandle is the empty handle;
// every operation given an empty, released or wrong-kind handle fails (or does nothing when it
// has no result). Operations report failure with a false result or kNoHandle, never by throwing.
// The one exception to that rule is the headless back end's exitProcess, which unwinds to the
// runner as the real process would have ended there.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

namespace plat {

using Handle = std::uint32_t;
inline constexpr Handle kNoHandle = 0;

// ---------------------------------------------------------------------------------------------
// Window and messages
// ---------------------------------------------------------------------------------------------

enum class MessageKind {
    ActivateApp,  // param 1: the program becomes the active application; 0: another one does
    Close,        // the system's close command; the default handling destroys the window
    Destroy,      // sent by destroyWindow to the window procedure, before the window is gone
    SetCursor,    // the pointer is over the window: the procedure hides the system pointer
    Quit,         // posted by postQuitMessage; param is the exit code
};

struct Message {
    MessageKind kind = MessageKind::Quit;
    std::int32_t param = 0;
};

using WindowProcedure = void (*)(Handle window, const Message& message);

// Creates the program's one window, covering the screen, not yet shown. kNoHandle on failure.
Handle createWindow(const char* title, WindowProcedure procedure);
// Shows the window and gives it the focus: ActivateApp(1) and SetCursor are queued.
void showWindow(Handle window);
// True when a message is waiting; nothing is removed.
bool peekMessage();
// Removes the next message, waiting for one if none is there. False for the quit message
// (its exit code in message.param), true for any other.
bool getMessage(Message& message);
// Hands a message taken with getMessage to the window procedure.
void dispatchMessage(const Message& message);
// Sleeps until a message is waiting.
void waitMessage();
// What the system does with a message the window procedure does not handle itself:
// Close destroys the window; everything else is ignored.
void defaultWindowProcedure(Handle window, const Message& message);
// Calls the window procedure with Destroy at once, then forgets the window.
void destroyWindow(Handle window);
// Queues the quit message with its exit code.
void postQuitMessage(int exitCode);
// Gives the window this title (Windows-1252 text), shown outside the game's picture: the
// window's title bar, the page's text beside the picture on the web. nullptr gives back the
// title the window was created with. The system is asked only when the title differs from the
// one shown; without a window nothing happens.
void setWindowTitle(const char* title);
// Hides the system's pointer over the window (the game draws its own cursor).
void hideSystemPointer();
// The debugger output: one line per call, the text in Windows-1252, a final line feed dropped.
void debugOutput(const char* text);
// Ends the process at once with this exit status, releasing nothing.
[[noreturn]] void exitProcess(int code);

// ---------------------------------------------------------------------------------------------
// Display: surfaces of 16-bit RGB565 pixels, keyed stretching blits, fills, flips, text
// ---------------------------------------------------------------------------------------------

struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;   // exclusive
    int bottom = 0;  // exclusive
};

inline constexpr std::uint32_t kPixelFormatRgb = 0x40;  // the only flag of a non-palettised mode
inline constexpr std::uint32_t kPixelFormatPalettised = 0x20;

struct PixelFormat {
    std::uint32_t flags = kPixelFormatRgb;
    int bitCount = 16;
};

struct SurfaceDesc {
    int width = 0;
    int height = 0;
    PixelFormat pixelFormat;
};

// Takes the display (the DirectDraw object). kNoHandle on failure.
Handle createDisplay();
// Exclusive full-screen use of the display by the window. False when either handle is not live.
bool setDisplayCooperativeLevel(Handle display, Handle window);
// The display mode; the game asks for 800 x 600 x 16. False for any other depth than 16 bits, a
// size of 0 or less or over 16384, or when the system cannot show pictures of that size.
bool setDisplayMode(Handle display, int width, int height, int bitsPerPixel);
// The visible surface with its back buffers (the game asks for one), with a source colour key,
// in the size of the display mode (800 x 600 before one is set). kNoHandle when `display` is not
// live or no back buffer is asked for.
Handle createPrimarySurface(Handle display, int backBufferCount, std::uint32_t colourKey);
// The back buffer attached to a primary surface. It belongs to the primary surface and goes
// with it when that is released. kNoHandle when `primary` is not a live primary surface.
Handle getBackBuffer(Handle primary);
// An off-screen surface of width x height pixels with a source colour key (a colour value
// 0x00BBGGRR, converted to the surface's pixel format), all pixels 0. kNoHandle for a size of 0
// or less or over 16384 on a side, or when `display` is not live.
Handle createSurface(Handle display, int width, int height, std::uint32_t colourKey);
// Fills `desc` with the surface's size and pixel format. False, leaving `desc` alone, when the
// handle is not a live surface.
bool getSurfaceDesc(Handle surface, SurfaceDesc& desc);
// Copies sourceRect of source into destinationRect of destination, stretching or shrinking
// (nearest neighbour) when the sizes differ; with sourceKey, pixels equal to the source's
// colour key are left out. A null rectangle means the whole surface. False, copying nothing,
// when either surface is lost or released, a rectangle is empty or inverted, or the source
// rectangle reaches outside its surface (a destination rectangle is clipped to its surface).
bool blit(Handle destination, const Rect* destinationRect, Handle source, const Rect* sourceRect,
          bool sourceKey);
// Fills the whole surface with a colour value 0x00BBGGRR. False when the surface is lost or not
// live.
bool colourFill(Handle destination, std::uint32_t colour);
// Shows the back buffer of a primary surface, waiting for the display's retrace or its pace.
// False when the surfaces are lost, `primary` is not a live primary surface, or the system
// cannot show the picture.
bool flip(Handle primary);

// The device context of a surface, for text and picture copies. False when it cannot be had.
bool getSurfaceDc(Handle surface);
// Gives back the device context taken with getSurfaceDc. No result: a surface that is not live,
// or whose context is not held, is left as it is.
void releaseSurfaceDc(Handle surface);
// Writes a Windows-1252 text with its top-left corner at (x, y) on a surface whose device
// context is held, in the default font (lines about 15 pixels high), every character cell
// filled with the background colour. Colours are 0x00BBGGRR.
void textOut(Handle surface, int x, int y, const char* text, std::uint32_t textColour,
             std::uint32_t backgroundColour);

// Loads a BMP file stretched to width x height, as a picture ready to be copied into a
// surface. kNoHandle when the file is missing or not a picture.
Handle loadPicture(const char* path, int width, int height);
// Copies a loaded picture whole into a surface whose device context is held, from (0, 0).
bool copyPictureToSurface(Handle picture, Handle surface);

// ---------------------------------------------------------------------------------------------
// Input: the mouse as buffered records, the keyboard as a snapshot
// ---------------------------------------------------------------------------------------------

inline constexpr std::uint32_t kMouseOffsetX = 0;
inline constexpr std::uint32_t kMouseOffsetY = 4;
inline constexpr std::uint32_t kMouseOffsetButton0 = 12;
inline constexpr std::uint32_t kMouseOffsetButton1 = 13;
inline constexpr std::uint8_t kKeyDown = 0x80;
inline constexpr int kScanCodeEscape = 1;

struct MouseRecord {
    std::uint32_t offset = 0;
    std::int32_t data = 0;
};

enum class ReadResult {
    Record,     // one record was taken from the buffer
    Empty,      // the buffer is empty
    InputLost,  // the device was taken away; acquire it again before reading
    Failed,     // any other failure
};

// The input object (DirectInput). kNoHandle on failure.
Handle createInput();
// The system mouse and keyboard, made from the input object, which owns them (they go when it is
// released). Not acquired yet. kNoHandle when `input` is not a live input object.
Handle createMouseDevice(Handle input);
Handle createKeyboardDevice(Handle input);
// Exclusive, foreground use of a device by the window.
bool setDeviceCooperativeLevel(Handle device, Handle window);
// How many records the mouse keeps between two reads; records beyond that are lost.
bool setMouseBufferSize(Handle mouse, int records);
// True when the device is acquired (the result 0 of the platform).
bool acquireDevice(Handle device);
// Takes the oldest record waiting in the mouse's buffer into `record` (Record), or says why there
// is none: Empty; InputLost when the device was taken away (it is no longer acquired); Failed when
// the handle is not a live mouse or the mouse is not acquired. `record` changes only with Record.
ReadResult readMouseRecord(Handle mouse, MouseRecord& record);
// The 256-byte key snapshot, a key down when bit 0x80 of its scan code's byte is set.
bool readKeyboard(Handle keyboard, std::uint8_t keys[256]);

// ---------------------------------------------------------------------------------------------
// Sound: a device and static buffers that hold a whole sound each
// ---------------------------------------------------------------------------------------------

// The 18 bytes at the start of a wave file's format chunk, in file order.
struct WaveFormat {
    std::uint16_t formatTag = 0;
    std::uint16_t channels = 0;
    std::uint32_t samplesPerSecond = 0;
    std::uint32_t averageBytesPerSecond = 0;
    std::uint16_t blockAlign = 0;
    std::uint16_t bitsPerSample = 0;
    std::uint16_t extraSize = 0;
};
inline constexpr std::uint16_t kWaveFormatPcm = 1;
inline constexpr std::uint16_t kWaveFormatFloat = 3;
// The extensible header: the real encoding is the sub-format of a WaveFormatExtension.
inline constexpr std::uint16_t kWaveFormatExtensible = 0xFFFE;

// What an extensible format chunk holds after its first 18 bytes (its extra size is then 22).
struct WaveFormatExtension {
    std::uint16_t validBitsPerSample = 0;  // bits that carry sound in each sample's container
    std::uint32_t channelMask = 0;         // which speakers the channels are meant for
    std::uint8_t subFormat[16] = {};       // a GUID whose first two bytes are a format tag
};

// Why a sound buffer cannot be made in a format; None when it can.
enum class SoundFormatProblem {
    None,
    Encoding,       // neither PCM nor float samples (a compressed encoding, an unknown sub-format)
    SampleSize,     // PCM of other than 8, 16, 24 or 32 bits, float of other than 32
    Channels,       // more than two channels
    Rate,           // fewer than 1,000 or more than 384,000 samples a second
    DamagedHeader,  // no channel, a block alignment that does not match, an extension missing or
                    // claiming more valid bits than its samples hold
};

// The default sound device; where the system has none, a silent one. kNoHandle on failure.
Handle createSoundDevice();
// Normal (shared) use of the sound device by the window. False when either handle is not live.
bool setSoundCooperativeLevel(Handle device, Handle window);
// A static buffer of `bytes` bytes for sound in `format`, whose extensible header goes on in
// `extension` (null when the format chunk holds no more than `format`). The formats taken, by both
// back ends: PCM of 8 (unsigned), 16, 24 or 32 bits and 32-bit float, 1 or 2 channels, 1,000 to
// 384,000 samples a second, with a plain tag or an extensible header whose sub-format is PCM or
// float. kNoHandle for 0 bytes or any other format (soundFormatProblem says why).
Handle createSoundBuffer(Handle device, const WaveFormat& format, std::uint32_t bytes,
                         const WaveFormatExtension* extension = nullptr);
// Why createSoundBuffer refuses a format, by the same rule; None when it takes it.
SoundFormatProblem soundFormatProblem(const WaveFormat& format,
                                      const WaveFormatExtension* extension);
// Locks `bytes` bytes from `offset`: region and regionBytes receive the writable memory.
bool lockSoundBuffer(Handle buffer, std::uint32_t offset, std::uint32_t bytes,
                     std::uint8_t*& region, std::uint32_t& regionBytes);
// Unlocks a locked region of which `written` bytes hold sound; the sound is made ready for
// the device then.
bool unlockSoundBuffer(Handle buffer, std::uint8_t* region, std::uint32_t written);
// Starts the buffer: from its beginning when it is not playing; a buffer that is playing
// carries on. With loop it plays until stopped.
bool playSoundBuffer(Handle buffer, bool loop);

// ---------------------------------------------------------------------------------------------
// Releasing objects
// ---------------------------------------------------------------------------------------------

// Releases any object named by a handle: a surface (a primary surface takes its back buffer
// with it), the display, a picture, the input object (its devices with it), the sound device,
// a sound buffer. Unknown handles are ignored.
void release(Handle object);
// How many objects exist now: zero once everything has been released. The window is not
// counted: it is not released but destroyed (destroyWindow).
int liveObjectCount();

// ---------------------------------------------------------------------------------------------
// Memory: locked global blocks
// ---------------------------------------------------------------------------------------------

// A new block of `bytes` bytes, locked, zero-filled. Null for 0 bytes or on failure.
std::uint8_t* globalAllocLocked(std::uint32_t bytes);
// Unlocks and frees a block made by globalAllocLocked. False when the address is not a block.
bool globalFree(std::uint8_t* block);
int liveBlockCount();

// ---------------------------------------------------------------------------------------------
// Files, named as the game names them ("sauv\ABCDE.SAV"): a backslash is a folder separator
// ---------------------------------------------------------------------------------------------

// Opens a file with the C library's modes ("r", "wb"...). Null when it cannot be opened (missing,
// not allowed, a folder missing on the way) or a name is null; the caller closes it with fclose.
std::FILE* openFile(const char* gamePath, const char* mode);
// Creates a folder; true when it exists afterwards.
bool makeDirectory(const char* gamePath);
// Puts `fromPath` in the place of `toPath` in one step, replacing any file there.
bool replaceFile(const char* fromPath, const char* toPath);
// Removes a file. False when it cannot (there is none, or it may not be removed).
bool removeFile(const char* gamePath);
// Waits until the game's pictures and sounds are all there as files: the web page makes some of
// them in the background (their pictures and sounds are owed to the game's surfaces and sound
// buffers until first used). Returns at once elsewhere. For a reader of the files themselves.
void waitForMadeFiles();

// ---------------------------------------------------------------------------------------------
// Watching what the game is given: the recorder's view
// ---------------------------------------------------------------------------------------------

// Told, as it happens and on the game's thread, what the devices, the window and the files
// deliver to the game, in the order the game takes it. A watcher only looks: it never changes
// what the game is given, and nothing it does can fail an operation of the game's.
class DeliveryWatcher {
  public:
    virtual ~DeliveryWatcher() = default;
    // A record that readMouseRecord handed to the game (after the device's buffer: a record
    // the buffer dropped never comes here).
    virtual void mouseRecordTaken(const MouseRecord& record) = 0;
    // A keyboard snapshot the game read: whether it showed Escape down (false after a failed
    // read, which shows no key down).
    virtual void keyboardRead(bool escapeDown) = 0;
    // A message that getMessage handed to the game (the quit message included).
    virtual void messageTaken(const Message& message) = 0;
    // The game is about to open a file: its game path, the path on this system, the mode.
    virtual void fileOpening(const char* gamePath, const std::string& systemPath,
                             const char* mode) = 0;
    // The game replaced or removed a file (the path on this system).
    virtual void fileChanged(const std::string& systemPath) = 0;
    // The window was destroyed: the message loop ends after what it is doing now.
    virtual void windowDestroyed() = 0;
    // exitProcess was called: the process ends now, with this status.
    virtual void processEnding(int code) = 0;
    // Between two frames, for a take-back (take_back.h): a function that puts the watcher back to
    // where it stands now, as if nothing had come since; empty when it cannot go back.
    virtual std::function<void()> markBetweenFrames() { return {}; }
};

// The watcher, or nullptr for none (the start: nothing is watched). Not owned.
void setDeliveryWatcher(DeliveryWatcher* watcher);
DeliveryWatcher* deliveryWatcher();
// True once the display's surfaces are lost: every drawing operation and flip on them fails.
bool displaySurfacesLost();
// A digest of which pictures loaded since the platform's state was last reset: each call of
// loadPicture adds its path and whether it succeeded, in order.
std::uint32_t pictureLoadDigest();

// ---------------------------------------------------------------------------------------------
// Choosing the back end
// ---------------------------------------------------------------------------------------------

// The real back end: SDL window, screen, mouse, keyboard and audio. Must be called before any
// other operation; headless::install() (headless.h) is its peer.
void selectSdlBackend();

}  // namespace plat
