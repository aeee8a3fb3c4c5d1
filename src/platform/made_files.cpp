#include "platform/made_files.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "platform/wave_formats.h"

namespace plat {

namespace detail {

namespace {

// Largest wave file read whole (the buffers themselves are limited to 256 MB).
constexpr long kMaxWaveFileBytes = 256L * 1024 * 1024 + 4096;

// Assembles the value little-endian whatever the host's byte order: the bytes 10 00 00 00 give 16.
std::uint32_t readLe32(const std::uint8_t* at) {
    return static_cast<std::uint32_t>(at[0]) | (static_cast<std::uint32_t>(at[1]) << 8) |
           (static_cast<std::uint32_t>(at[2]) << 16) | (static_cast<std::uint32_t>(at[3]) << 24);
}

// The data chunk of a RIFF WAVE file, whose format chunk's first 16 bytes must be `format`'s.
bool waveSamples(const std::vector<std::uint8_t>& file, const WaveFormat& format,
                 std::size_t& start, std::size_t& length) {
    // A file shorter than the 12-byte RIFF header, or without the RIFF and WAVE marks, has no
    // samples.
    if (file.size() < 12 || std::memcmp(file.data(), "RIFF", 4) != 0 ||
        std::memcmp(file.data() + 8, "WAVE", 4) != 0) {
        return false;
    }
    bool formatSeen = false;
    // Each chunk is a 4-byte id, a 4-byte size and then its body, so the loop needs 8 header bytes
    // left to read one.
    for (std::size_t at = 12; at + 8 <= file.size();) {
        const std::uint8_t* chunk = file.data() + at;
        const std::size_t size = readLe32(chunk + 4);
        const std::size_t body = at + 8;
        // The format is compared only when all 16 of its bytes lie in the file. A later format
        // chunk overwrites the verdict of an earlier one.
        if (std::memcmp(chunk, "fmt ", 4) == 0 && size >= 16 && body + 16 <= file.size()) {
            const std::uint8_t* f = file.data() + body;
            formatSeen = static_cast<std::uint16_t>(f[0] | (f[1] << 8)) == format.formatTag &&
                         static_cast<std::uint16_t>(f[2] | (f[3] << 8)) == format.channels &&
                         readLe32(f + 4) == format.samplesPerSecond &&
                         readLe32(f + 8) == format.averageBytesPerSecond &&
                         static_cast<std::uint16_t>(f[12] | (f[13] << 8)) == format.blockAlign &&
                         static_cast<std::uint16_t>(f[14] | (f[15] << 8)) == format.bitsPerSample;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            // The data length is clamped to the bytes actually present. A data chunk met before
            // any matching format chunk yields false.
            start = body;
            length = std::min(size, file.size() - body);
            return formatSeen;
        }
        // Comparing against the bytes left, rather than adding to `at`, keeps a huge size from
        // overflowing.
        if (size > file.size() - body) {
            return false;  // a chunk that runs past the end (and whose size could wrap `at`)
        }
        // Odd-sized bodies are padded to an even length. A chunk at 12 with size 5 puts the next
        // one at 12 + 8 + 5 + 1 = 26.
        at = body + size + (size & 1);
    }
    return false;
}

}  // namespace

bool settleMadePicture(const MadePicture& picture, std::vector<std::uint16_t>& pixels) {
    backend().waitForMadeFile(picture.file);
    if (!readPictureFile(picture.file, picture.width, picture.height, pixels)) {
        backend().writeDebugLine("The picture " + picture.file + " could not be made.");
        return false;
    }
    return true;
}

// The tag must be followed by a name and a zero byte within `size`. A name that fills all the room
// has no terminator and is refused.
bool standInFile(const std::uint8_t* samples, std::size_t size, std::string& file) {
    if (size < kStandInTag.size() ||
        std::memcmp(samples, kStandInTag.data(), kStandInTag.size()) != 0) {
        return false;
    }
    const auto* name = reinterpret_cast<const char*>(samples) + kStandInTag.size();
    const std::size_t room = size - kStandInTag.size();
    const std::size_t length = strnlen(name, room);
    if (length == 0 || length == room) {
        return false;
    }
    // Only a sound of the game's own folder: "waves/NAME".
    const std::string_view named(name, length);
    // The name must be "waves/" followed by a non-empty name with no further slash and no "..".
    // This keeps the read inside that folder.
    if (named.substr(0, 6) != "waves/" || named.find('/', 6) != std::string_view::npos ||
        named.find("..") != std::string_view::npos || named.size() == 6) {
        return false;
    }
    file.assign(name, length);
    return true;
}

void settleMadeSound(Handle buffer, SoundBufferObject& sound) {
    // The name is kept before the field is cleared, so the sound counts as settled even when the
    // read then fails.
    const std::string file = sound.owedFile;
    sound.owedFile.clear();
    backend().waitForMadeFile(file);
    std::vector<std::uint8_t> bytes;
    std::size_t start = 0;
    std::size_t length = 0;
    std::string stillStandIn;
    const bool read = readWholeFile(file, kMaxWaveFileBytes, bytes) &&
                      waveSamples(bytes, sound.format, start, length);
    // The buffer is zeroed first, so a failed read leaves silence, and data shorter than the
    // buffer leaves silence after it.
    std::fill(sound.bytes.begin(), sound.bytes.end(), std::uint8_t{0});
    // A file that is still the stand-in was not made.
    if (read && !standInFile(bytes.data() + start, length, stillStandIn)) {
        // The copy is clamped to the buffer's size: a longer data chunk is cut.
        std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(start),
                    std::min(length, sound.bytes.size()), sound.bytes.begin());
    } else {
        backend().writeDebugLine("The sound " + file + " could not be made.");
    }
    // The whole buffer counts as filled whatever was copied, silence included.
    sound.filled = static_cast<std::uint32_t>(sound.bytes.size());
    SoundData data;
    data.format = sound.format;
    data.extension = sound.extension;
    data.bytes = sound.bytes;
    backend().setSound(buffer, data);
}

}  // namespace detail

void waitForMadeFiles() {
    backend().waitForMadeFiles();
}

}  // namespace plat
