// The page's own pictures and sounds: the entry that web/module.js's worker calls, in its own copy
// of the program, to make each file the page does not download (web/web.cmake lists them) with
// the game's generator (tools/assets/game_files.h), lettering from the desktop's record. The same
// bytes come out as from a desktop's build (the web stage compares them); the worker sends them to
// the page, which writes them into its folder, where the platform takes them
// (platform/made_files.h).
#include <emscripten.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "game_files.h"
#include "lettering.h"

namespace {

bool readWhole(const std::string& path, std::vector<std::uint8_t>& bytes) {
    std::FILE* in = std::fopen(path.c_str(), "rb");
    if (in == nullptr) {
        return false;
    }
    std::uint8_t block[4096];
    for (std::size_t got = 0; (got = std::fread(block, 1, sizeof block, in)) > 0;) {
        bytes.insert(bytes.end(), block, block + got);
    }
    const bool read = std::ferror(in) == 0;
    std::fclose(in);
    return read;
}

}  // namespace

// Makes FILE ("bitmaps/win.bmp") into FOLDER/FILE, a picture lettered from the record of the
// desktop's lettering in FOLDER (art::letteringOf). 1 when it was written; 0, with a message on
// the console, when it could not be.
extern "C" EMSCRIPTEN_KEEPALIVE int gorvendal_make_file(const char* folder, const char* file) {
    const std::string game = folder;
    art::Fonts fonts;
    if (art::isPicture(file)) {
        std::vector<std::uint8_t> record;
        if (!readWhole(game + "/" + art::letteringOf(file), record) || !fonts.replay(record)) {
            std::fprintf(stderr, "gorvendal: %s cannot be made: no record of its lettering\n",
                         file);
            return 0;
        }
    }
    std::vector<std::uint8_t> bytes;
    if (!art::makeGameFile(file, fonts, bytes)) {
        return 0;
    }
    const std::string path = game + "/" + file;
    std::FILE* out = std::fopen(path.c_str(), "wb");
    const bool written =
        out != nullptr && std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    if ((out != nullptr && std::fclose(out) != 0) || !written) {
        std::fprintf(stderr, "gorvendal: %s cannot be written\n", path.c_str());
        return 0;
    }
    return 1;
}
