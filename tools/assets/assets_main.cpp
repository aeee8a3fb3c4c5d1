// gorvendal-assets GAME_DIR: writes the game's seven pictures into GAME_DIR/bitmaps and its four
// sounds into GAME_DIR/waves, under the names and at the sizes the game's lists give
// (src/display/picture_files.def, src/sound/wave_files.def). Everything is drawn and synthesised
// here from fixed seeds, so the same files come out at every run. Exits with status 1 and a message
// on standard error when the font is missing or a file cannot be written.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "artwork.h"
#include "bmp24/bmp24.h"
#include "common/sprite_id.h"
#include "lettering.h"
#include "common/sound_id.h"
#include "sound_synth.h"
#include "wav_writer.h"

namespace {

// Writes the bytes beside the target, then renames them into place, so that a reader never
// sees half a file.
bool writeFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::filesystem::path partial = path;
    partial += ".part";
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        if (!out) {
            std::fprintf(stderr, "gorvendal-assets: cannot create %s\n", partial.c_str());
            return false;
        }
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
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
        std::filesystem::remove(partial, error);
        return false;
    }
    return true;
}

// A file of the game's lists ("bitmaps\\cur.bmp") under the game's folder.
std::filesystem::path pathIn(const std::filesystem::path& game, const char* gamePath) {
    std::string path = gamePath;
    for (char& c : path) {
        c = c == '\\' ? '/' : c;
    }
    return game / path;
}

art::Image makePicture(SpriteId id, art::Fonts& fonts) {
    switch (id) {
        case SPRITE_CURSOR:
            return art::makeCursorSheet();
        case SPRITE_GRID:
            return art::makeGridSheet();
        case SPRITE_PAWN:
            return art::makePieceSheet();
        case SPRITE_SCREENS:
            return art::makeScreenSheet(fonts);
        case SPRITE_MENU:
            return art::makeMenuSheet(fonts);
        case SPRITE_OK:
            return art::makeOkButton(fonts);
        case SPRITE_LETTERS:
            return art::makeLetterStrip(fonts);
    }
    return art::Image{};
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

bool writePicture(const std::filesystem::path& game, SpriteId id, const char* gamePath, int width,
                  int height, art::Fonts& fonts) {
    const std::filesystem::path path = pathIn(game, gamePath);
    const art::Image image = makePicture(id, fonts);
    if (image.width != width || image.height != height) {
        std::fprintf(stderr, "gorvendal-assets: %s came out %d x %d instead of %d x %d\n",
                     path.filename().c_str(), image.width, image.height, width, height);
        return false;
    }
    return writeFile(path, bmp24::encode(image.rgb.data(), image.width, image.height));
}

bool makeFolder(const std::filesystem::path& folder) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        std::fprintf(stderr, "gorvendal-assets: cannot create the folder %s: %s\n", folder.c_str(),
                     error.message().c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: gorvendal-assets GAME_DIR\n");
        return 1;
    }
    const std::filesystem::path game(argv[1]);
    const std::filesystem::path bitmaps = game / "bitmaps";
    const std::filesystem::path waves = game / "waves";

    art::Fonts fonts;
    if (!fonts.open(GORVENDAL_FONT)) {
        std::fprintf(stderr, "gorvendal-assets: %s\n", fonts.error().c_str());
        return 1;
    }
    if (!makeFolder(bitmaps) || !makeFolder(waves)) {
        return 1;
    }

#define PICTURE(id, file, width, height)                       \
    if (!writePicture(game, id, file, width, height, fonts)) { \
        return 1;                                              \
    }
#include "display/picture_files.def"
#undef PICTURE
#define WAVE(id, file)                                   \
    if (!writeFile(pathIn(game, file), makeSound(id))) { \
        return 1;                                        \
    }
#include "sound/wave_files.def"
#undef WAVE
    return 0;
}
