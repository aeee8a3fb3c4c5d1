/*
 * Makes the bytes of each file named in the game's picture and wave lists, which are expanded here
 * through the PICTURE and WAVE macros. A name is matched against every list entry with its
 * backslashes made into slashes. A picture is drawn by its artwork function, checked against the
 * list's size and encoded as a 24-bit BMP; a sound is synthesised and encoded as WAV.
 * writeGameFiles creates the three folders, then for each file in list order starts recording
 * lettering, makes the file, moves it into place through a temporary file and, for a picture,
 * writes its lettering record. It stops at the first failure.
 */
#include "game_files.h"

#include <cstdio>
#include <fstream>
#include <system_error>

#include "artwork.h"
#include "bmp24/bmp24.h"
#include "common/sound_id.h"
#include "common/sprite_id.h"
#include "sound_synth.h"
#include "wav_writer.h"

namespace art {

namespace {

// A name of the game's lists ("bitmaps\\cur.bmp") as a path in its folder ("bitmaps/cur.bmp").
std::string fileOf(const char* gamePath) {
    std::string path = gamePath;
    for (char& c : path) {
        // The lists give paths with backslashes, and the comparisons in makeGameFile and the
        // prefix test in isPicture both expect the slashed form.
        c = c == '\\' ? '/' : c;
    }
    return path;
}

Image makePicture(SpriteId id, Fonts& fonts) {
    switch (id) {
        case SPRITE_CURSOR:
            return makeCursorSheet();
        case SPRITE_GRID:
            return makeGridSheet();
        case SPRITE_PAWN:
            return makePieceSheet();
        case SPRITE_SCREENS:
            return makeScreenSheet(fonts);
        case SPRITE_MENU:
            return makeMenuSheet(fonts);
        case SPRITE_OK:
            return makeOkButton(fonts);
        case SPRITE_LETTERS:
            return makeLetterStrip(fonts);
    }
    // Reached only for an id that none of the cases name. The empty image then goes through the
    // size check in makePictureFile.
    return Image{};
}

std::vector<std::uint8_t> makeSound(SoundId id) {
    switch (id) {
        case SOUND_CLICK:
            return sound::encodeWav(sound::makeClick());
        case SOUND_MOVE:
            return sound::encodeWav(sound::makeMove());
        case SOUND_ATTACK:
            return sound::encodeWav(sound::makeAttack());
        case SOUND_WIN:
            return sound::encodeWav(sound::makeVictory());
    }
    return {};
}

bool makePictureFile(SpriteId id, const std::string& file, int width, int height, Fonts& fonts,
                     std::vector<std::uint8_t>& bytes) {
    const Image image = makePicture(id, fonts);
    // The artwork's size must match the list's, so a drawing change that alters a sheet's size
    // fails here instead of writing a file the game's list disagrees with.
    if (image.width != width || image.height != height) {
        std::fprintf(stderr, "gorvendal-assets: %s came out %d x %d instead of %d x %d\n",
                     file.c_str(), image.width, image.height, width, height);
        return false;
    }
    bytes = bmp24::encode(image.rgb.data(), image.width, image.height);
    return true;
}

// Writes the bytes beside the target, then renames them into place, so that a reader never
// sees half a file.
bool writeFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::filesystem::path partial = path;
    // The partial file sits next to the target, so the rename moves it within the same folder.
    partial += ".part";
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        if (!out) {
            std::fprintf(stderr, "gorvendal-assets: cannot create %s\n", partial.c_str());
            return false;
        }
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
        // Closing flushes the buffered bytes, so failures that only show up when the data reaches
        // the disk are caught by the check below.
        out.close();
        if (!out) {
            std::fprintf(stderr, "gorvendal-assets: cannot write %s\n", partial.c_str());
            return false;
        }
    }
    std::error_code error;
    std::filesystem::rename(partial, path, error);
    if (error) {
        std::fprintf(stderr, "gorvendal-assets: cannot write %s: %s\n", path.c_str(),
                     error.message().c_str());
        // Removes the leftover partial file and reuses the error code, so a failure here is
        // ignored.
        std::filesystem::remove(partial, error);
        return false;
    }
    return true;
}

bool makeFolder(const std::filesystem::path& folder) {
    std::error_code error;
    // An error is reported only when a folder is missing and cannot be made; one that already
    // exists passes.
    std::filesystem::create_directories(folder, error);
    if (error) {
        std::fprintf(stderr, "gorvendal-assets: cannot create the folder %s: %s\n", folder.c_str(),
                     error.message().c_str());
        return false;
    }
    return true;
}

}  // namespace

bool isPicture(const std::string& file) {
    return file.starts_with("bitmaps/");
}

bool makeGameFile(const std::string& file, Fonts& fonts, std::vector<std::uint8_t>& bytes) {
// Each list entry becomes an if statement, and the first one whose name matches returns. Pictures
// are tried before sounds.
#define PICTURE(id, gamePath, width, height)                           \
    if (file == fileOf(gamePath)) {                                    \
        return makePictureFile(id, file, width, height, fonts, bytes); \
    }
#include "display/picture_files.def"
#undef PICTURE
#define WAVE(id, gamePath)          \
    if (file == fileOf(gamePath)) { \
        bytes = makeSound(id);      \
        return true;                \
    }
#include "sound/wave_files.def"
#undef WAVE
    std::fprintf(stderr, "gorvendal-assets: %s is none of the game's files\n", file.c_str());
    return false;
}

std::string letteringOf(const std::string& file) {
    // The file name without folder or extension names the record: "bitmaps/win.bmp" gives
    // "lettering/win.masks".
    const std::string name = std::filesystem::path(file).stem().string();
    return "lettering/" + name + ".masks";
}

bool writeGameFiles(const std::filesystem::path& game, Fonts& fonts) {
    if (!makeFolder(game / "bitmaps") || !makeFolder(game / "waves") ||
        !makeFolder(game / "lettering")) {
        return false;
    }
    std::vector<std::string> files;
#define PICTURE(id, gamePath, width, height) files.push_back(fileOf(gamePath));
#include "display/picture_files.def"
#undef PICTURE
#define WAVE(id, gamePath) files.push_back(fileOf(gamePath));
#include "sound/wave_files.def"
#undef WAVE
    for (const std::string& file : files) {
        std::vector<std::uint8_t> bytes;
        // Recording is started before each file is made, so that the lettering it draws goes into
        // the record written after it. Sounds start a recording too, but none is written for them.
        fonts.startRecording();
        if (!makeGameFile(file, fonts, bytes) || !writeFile(game / file, bytes)) {
            return false;
        }
        if (isPicture(file) && !writeFile(game / letteringOf(file), fonts.record())) {
            return false;
        }
    }
    return true;
}

}  // namespace art
