// Inside the platform layer: the objects behind the handles of platform.h, and the helpers the
// common code's files share. Nothing outside src/platform includes this header.
//
// Every object lives in one registry, keyed by its handle. Handles count up from 1 for the whole
// life of the process and are never given twice, so a handle kept after its object was released
// (or from an earlier run in the same test process) names nothing and every operation on it fails.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/backend.h"
#include "platform/platform.h"

namespace plat::detail {

struct WindowObject {
    WindowProcedure procedure = nullptr;
    std::string createdTitle;  // Windows-1252, as createWindow was given it
    std::string shownTitle;
};

struct DisplayObject {
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;
};

// A picture whose file was still being made when it was loaded (made_files.h): its file, and the
// size it is stretched to.
struct MadePicture {
    std::string file;
    int width = 0;
    int height = 0;
};

// A surface of RGB565 pixels, rows packed (pitch = width).
struct SurfaceObject {
    // What the pixels are still owed (surfaces.cpp): a fill not written yet, because a blit may
    // cover the whole surface before anything reads it; or, after a flip that handed the back
    // buffer's pixels to the back end in exchange for others, the picture the back end shows; or
    // a picture copied in whose file was still being made (made_files.h).
    enum class Owed : std::uint8_t { Nothing, Fill, ShownPicture, MadePicture };

    int width = 0;
    int height = 0;
    // Read and written through settledPixels() only, which first pays what is owed.
    std::vector<std::uint16_t> store;
    Owed owed = Owed::Nothing;
    std::uint16_t owedFill = 0;
    MadePicture owedPicture;
    std::uint16_t colourKey = 0;
    bool primary = false;
    Handle backBuffer = kNoHandle;  // of a primary surface, which owns it
    Handle owner = kNoHandle;       // of a back buffer: its primary surface
    bool dcHeld = false;
};

// Whether drawing into the surface can be skipped: a back buffer while online play fast-forwards
// (platform/frame_gate.h). The game draws its whole picture anew every frame, so what is skipped
// is never shown; the other surfaces (sprite sheets) keep what is drawn into them.
bool unseen(const SurfaceObject& surface);

// The surface's pixels as they stand, anything owed written into them first.
std::vector<std::uint16_t>& settledPixels(SurfaceObject& surface);

// Every surface's pixels settled: before the back end is replaced, since a surface may owe the
// picture the old one shows.
void settleAllSurfaces();

struct PictureObject {
    int width = 0;
    int height = 0;
    std::vector<std::uint16_t> pixels;
    // A file still being made when the picture was loaded: no pixels, they are owed to the
    // surfaces it is copied to.
    std::string madeFile;
};

struct InputObject {
    std::vector<Handle> devices;  // owned: released with the input object
};

struct DeviceObject {
    Handle input = kNoHandle;
    bool mouse = false;
    bool acquired = false;
};

struct SoundDeviceObject {};

struct SoundBufferObject {
    WaveFormat format;
    std::optional<WaveFormatExtension> extension;
    std::vector<std::uint8_t> bytes;
    bool locked = false;
    std::uint32_t lockOffset = 0;
    std::uint32_t lockBytes = 0;
    // How far from the start the buffer holds written sound.
    std::uint32_t filled = 0;
    // The file whose samples the buffer is owed, when it was given a stand-in's (made_files.h).
    std::string owedFile;
};

using Object = std::variant<WindowObject, DisplayObject, SurfaceObject, PictureObject, InputObject,
                            DeviceObject, SoundDeviceObject, SoundBufferObject>;

// Registry. addObject gives the object a fresh handle.
Handle addObject(Object object);
Object* findObject(Handle handle);
// Removes one entry only (no owned objects, no back-end calls).
void eraseObject(Handle handle);

template <class T>
T* find(Handle handle) {
    Object* object = findObject(handle);
    return object == nullptr ? nullptr : std::get_if<T>(object);
}

// True when the back end says `op` is to fail now.
inline bool injected(Op op) {
    return backend().injectedFailure(op);
}

// 0x00BBGGRR to RGB565: the top 5, 6 and 5 bits of red, green and blue.
constexpr std::uint16_t toRgb565(std::uint32_t colour) {
    const std::uint32_t red = colour & 0xFF;
    const std::uint32_t green = (colour >> 8) & 0xFF;
    const std::uint32_t blue = (colour >> 16) & 0xFF;
    return static_cast<std::uint16_t>(((red >> 3) << 11) | ((green >> 2) << 5) | (blue >> 3));
}

// A game path ("bitmaps\cur.bmp") as a path of this system ("bitmaps/cur.bmp").
std::string systemPath(const char* gamePath);

// The whole of a file of 1 to `maxBytes` bytes; false when it cannot be read, is empty or is
// larger (pictures.cpp).
bool readWholeFile(const std::string& path, long maxBytes, std::vector<std::uint8_t>& bytes);

// A picture file decoded into RGB565 pixels and stretched to width x height; false when the file
// cannot be read or decoded, or is not a picture (pictures.cpp).
bool readPictureFile(const std::string& file, int width, int height,
                     std::vector<std::uint16_t>& pixels);

// Every call of loadPicture, for pictureLoadDigest.
void notePictureLoad(const char* gamePath, bool loaded);

// The watcher, when there is one.
inline DeliveryWatcher* watcher() {
    return deliveryWatcher();
}

// Changes whenever another delivery watcher (or none) is set: a take-back's mark goes back only
// to the watcher it was taken with.
std::uint64_t watcherGeneration();

// The mouse buffer as a take-back keeps it: the records waiting, and whether the player's own
// are set aside (mouse_hand.h).
std::vector<MouseRecord> waitingMouseRecords();
bool playerRecordsAside();
// Puts those back, as they were (the buffer's room stays as the game set it).
void returnMouseBuffer(const std::vector<MouseRecord>& records, bool playerAside);

// Per-part resets, called by resetPlatformState.
void resetMessages();
void resetMouseBuffer();
void resetBlocks();
// Forgets the cached text pictures (the font stays open).
void resetTextCache();
void resetPictureLoads();
// The take-back's key and frame-end handlers (take_back.cpp): none.
void resetTakeBack();

}  // namespace plat::detail
