// font_check FONT.ttf OUT: draws every text the game can write, at 12 points with
// TTF_RenderUTF8_Shaded as the game does, into OUT: every character it can show after every other
// (so that each pair's spacing is drawn too), a line each, its size and its 8-bit pixels.
// font_check --compare A B: says whether two such files are the same, and where they first
// differ. Built for this machine and for the page (em++, run by node), it shows that the page's
// cut-down font and its own builds of SDL_ttf, HarfBuzz and FreeType draw what the desktop draws.
// Exits with 0 when drawn or the same, 1 when different, 2 on an error.
#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/windows1252.h"

namespace {

constexpr int kGamePointSize = 12;
constexpr int kFirstShown = 32;

// Line `first`: that character before each character of the set (the bytes 1 to 31 are control
// characters the game never writes: they start no line, but follow as any other).
std::string lineOf(int first) {
    std::string bytes(1, static_cast<char>(first));
    for (int next = 1; next < 256; ++next) {
        bytes += static_cast<char>(next);
        bytes += static_cast<char>(first);
    }
    return plat::detail::windows1252ToUtf8(bytes.c_str());
}

void putNumber(std::FILE* out, int value) {
    const unsigned char bytes[4] = {static_cast<unsigned char>(value),
                                    static_cast<unsigned char>(value >> 8),
                                    static_cast<unsigned char>(value >> 16),
                                    static_cast<unsigned char>(value >> 24)};
    std::fwrite(bytes, 1, 4, out);
}

int draw(const char* fontPath, const char* outPath) {
    if (TTF_Init() != 0) {
        std::fprintf(stderr, "font_check: %s\n", TTF_GetError());
        return 2;
    }
    TTF_Font* font = TTF_OpenFont(fontPath, kGamePointSize);
    if (font == nullptr) {
        std::fprintf(stderr, "font_check: %s: %s\n", fontPath, TTF_GetError());
        return 2;
    }
    std::FILE* out = std::fopen(outPath, "wb");
    if (out == nullptr) {
        std::fprintf(stderr, "font_check: cannot create %s\n", outPath);
        return 2;
    }
    const SDL_Color ink{255, 255, 0, 255};
    const SDL_Color paper{0, 0, 64, 255};
    int status = 0;
    for (int first = kFirstShown; first < 256; ++first) {
        const std::string line = lineOf(first);
        int width = 0, height = 0;
        TTF_SizeUTF8(font, line.c_str(), &width, &height);
        SDL_Surface* picture = TTF_RenderUTF8_Shaded(font, line.c_str(), ink, paper);
        if (picture == nullptr || picture->format->BytesPerPixel != 1) {
            std::fprintf(stderr, "font_check: the line of character %d was not drawn: %s\n", first,
                         TTF_GetError());
            status = 2;
            SDL_FreeSurface(picture);
            break;
        }
        putNumber(out, width);
        putNumber(out, height);
        putNumber(out, picture->w);
        putNumber(out, picture->h);
        for (int y = 0; y < picture->h; ++y) {
            std::fwrite(static_cast<const Uint8*>(picture->pixels) + y * picture->pitch, 1,
                        static_cast<std::size_t>(picture->w), out);
        }
        SDL_FreeSurface(picture);
    }
    if (std::fclose(out) != 0 && status == 0) {
        std::fprintf(stderr, "font_check: cannot write %s\n", outPath);
        status = 2;
    }
    TTF_CloseFont(font);
    TTF_Quit();
    return status;
}

bool readNumber(std::FILE* in, int& value) {
    unsigned char bytes[4];
    if (std::fread(bytes, 1, 4, in) != 4) {
        return false;
    }
    value = bytes[0] | bytes[1] << 8 | bytes[2] << 16 | bytes[3] << 24;
    return true;
}

// One line of a drawing: its size as measured, and its picture.
struct Line {
    int width = 0, height = 0, pictureWidth = 0, pictureHeight = 0;
    std::vector<unsigned char> pixels;
};

bool readLine(std::FILE* in, Line& line) {
    if (!readNumber(in, line.width) || !readNumber(in, line.height) ||
        !readNumber(in, line.pictureWidth) || !readNumber(in, line.pictureHeight) ||
        line.pictureWidth < 0 || line.pictureHeight < 0 ||
        line.pictureWidth > 1 << 16 || line.pictureHeight > 1 << 12) {
        return false;
    }
    line.pixels.resize(static_cast<std::size_t>(line.pictureWidth) *
                       static_cast<std::size_t>(line.pictureHeight));
    return std::fread(line.pixels.data(), 1, line.pixels.size(), in) == line.pixels.size();
}

int compare(const char* aPath, const char* bPath) {
    std::FILE* a = std::fopen(aPath, "rb");
    std::FILE* b = std::fopen(bPath, "rb");
    if (a == nullptr || b == nullptr) {
        std::fprintf(stderr, "font_check: cannot read %s\n", a == nullptr ? aPath : bPath);
        return 2;
    }
    int differing = 0;
    int lines = 0;
    for (int first = kFirstShown; first < 256; ++first) {
        Line la, lb;
        if (!readLine(a, la) || !readLine(b, lb)) {
            std::printf("font_check: a drawing ends at the line of character %d\n", first);
            return 1;
        }
        if (la.width != lb.width || la.height != lb.height ||
            la.pictureWidth != lb.pictureWidth || la.pictureHeight != lb.pictureHeight ||
            la.pixels != lb.pixels) {
            if (differing++ < 10) {
                std::printf("font_check: the line of character %d differs (%d x %d, %d x %d)\n",
                            first, la.width, la.height, lb.width, lb.height);
            }
        }
        ++lines;
    }
    std::fclose(a);
    std::fclose(b);
    if (differing > 0) {
        std::printf("font_check: %d of %d lines differ\n", differing, lines);
        return 1;
    }
    std::printf("font_check: %d lines of every pair of characters drawn the same\n", lines);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--compare") == 0) {
        return compare(argv[2], argv[3]);
    }
    if (argc != 3) {
        std::fprintf(stderr, "usage: font_check FONT.ttf OUT | font_check --compare A B\n");
        return 2;
    }
    return draw(argv[1], argv[2]);
}
