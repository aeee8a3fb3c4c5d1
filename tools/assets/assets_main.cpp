// gorvendal-assets GAME_DIR: writes the game's seven pictures into GAME_DIR/bitmaps and its four
// sounds into GAME_DIR/waves (game_files.h). Exits with status 1 and a message on standard error
// when the font is missing or a file cannot be written.
#include <cstdio>

#include "game_files.h"
#include "lettering.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: gorvendal-assets GAME_DIR\n");
        return 1;
    }
    art::Fonts fonts;
    if (!fonts.open(GORVENDAL_FONT)) {
        std::fprintf(stderr, "gorvendal-assets: %s\n", fonts.error().c_str());
        return 1;
    }
    return art::writeGameFiles(argv[1], fonts) ? 0 : 1;
}
