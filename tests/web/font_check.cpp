// font_check FULL.ttf SMALL.ttf: checks that the page's cut-down font draws the game's texts
// exactly as the full font does. The game writes Windows-1252 text at 12 points with
// TTF_RenderUTF8_Shaded; every character it can show is drawn here after every other (so that
// each pair's spacing is compared too), with both fonts, and the pictures and sizes compared.
// Prints what differs and exits with 1, or exits with 0 when everything is the same.
#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/windows1252.h"

namespace {

constexpr int kGamePointSize = 12;

// Both pictures the same size and the same pixels.
bool samePicture(SDL_Surface* a, SDL_Surface* b) {
    if (a == nullptr || b == nullptr) {
        return a == b;
    }
    if (a->w != b->w || a->h != b->h || a->format->format != b->format->format) {
        return false;
    }
    const int rowBytes = a->w * a->format->BytesPerPixel;
    for (int y = 0; y < a->h; ++y) {
        if (std::memcmp(static_cast<const Uint8*>(a->pixels) + y * a->pitch,
                        static_cast<const Uint8*>(b->pixels) + y * b->pitch, rowBytes) != 0) {
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: font_check FULL.ttf SMALL.ttf\n");
        return 2;
    }
    if (TTF_Init() != 0) {
        std::fprintf(stderr, "font_check: %s\n", TTF_GetError());
        return 2;
    }
    TTF_Font* full = TTF_OpenFont(argv[1], kGamePointSize);
    TTF_Font* small = TTF_OpenFont(argv[2], kGamePointSize);
    if (full == nullptr || small == nullptr) {
        std::fprintf(stderr, "font_check: %s\n", TTF_GetError());
        return 2;
    }
    const SDL_Color ink{255, 255, 0, 255};
    const SDL_Color paper{0, 0, 64, 255};
    int differing = 0;
    int lines = 0;
    // Line `first`: that character before each character of the set (the text 1 to 31 are
    // control characters the game never writes: they start no line, but follow as any other).
    for (int first = 32; first < 256; ++first) {
        std::string bytes(1, static_cast<char>(first));
        for (int next = 1; next < 256; ++next) {
            bytes += static_cast<char>(next);
            bytes += static_cast<char>(first);
        }
        const std::string line = plat::detail::windows1252ToUtf8(bytes.c_str());
        int fullWidth = 0, fullHeight = 0, smallWidth = 0, smallHeight = 0;
        TTF_SizeUTF8(full, line.c_str(), &fullWidth, &fullHeight);
        TTF_SizeUTF8(small, line.c_str(), &smallWidth, &smallHeight);
        SDL_Surface* a = TTF_RenderUTF8_Shaded(full, line.c_str(), ink, paper);
        SDL_Surface* b = TTF_RenderUTF8_Shaded(small, line.c_str(), ink, paper);
        if (fullWidth != smallWidth || fullHeight != smallHeight || !samePicture(a, b)) {
            if (differing++ < 10) {
                std::printf("font_check: the line of character %d differs (%d x %d, %d x %d)\n",
                            first, fullWidth, fullHeight, smallWidth, smallHeight);
            }
        }
        SDL_FreeSurface(a);
        SDL_FreeSurface(b);
        ++lines;
    }
    TTF_CloseFont(full);
    TTF_CloseFont(small);
    TTF_Quit();
    if (differing > 0) {
        std::printf("font_check: %d of %d lines differ\n", differing, lines);
        return 1;
    }
    std::printf("font_check: %d lines of every pair of characters drawn the same\n", lines);
    return 0;
}
