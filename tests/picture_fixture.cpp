/*
 * Builds a headless game whose bitmaps and waves folders hold small made-up files with known
 * colours in place of the game's own. SetUp runs HeadlessGame::SetUp first and stops if that
 * failed fatally. It then writes 24-bit BMPs through bmp24 and silent 8-bit waves by hand. Tests
 * read pixels back from the shown 800-wide picture or from the back buffer. startOnBareBoard
 * starts the game and runs one frame before taking away the menu and the user's cursor control.
 */
#include "picture_fixture.h"

#include <cstddef>
#include <fstream>

#include "bmp24/bmp24.h"
#include "board/board.h"
#include "platform/headless/headless.h"
#include "shell/app.h"

namespace fs = std::filesystem;

namespace {

// Little-endian: 0x1234 is written as 0x34, then 0x12.
void put16(std::ofstream& out, std::uint32_t value) {
    out.put(static_cast<char>(value & 0xFF));
    out.put(static_cast<char>((value >> 8) & 0xFF));
}

// Low half first, so the four bytes come out little-endian.
void put32(std::ofstream& out, std::uint32_t value) {
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

// A short silent 8-bit mono sound.
void writeTestWave(const std::string& path) {
    constexpr std::uint32_t kSamples = 64;
    std::ofstream out(path, std::ios::binary);
    out.write("RIFF", 4);
    // 36 counts "WAVE" (4), the fmt chunk header and body (8 + 16) and the data header (8), so 64
    // samples give 100.
    put32(out, 36 + kSamples);
    out.write("WAVEfmt ", 8);
    put32(out, 16);
    put16(out, 1);      // PCM
    put16(out, 1);      // mono
    put32(out, 11025);  // samples per second
    put32(out, 11025);  // bytes per second
    put16(out, 1);      // block align
    put16(out, 8);      // bits per sample
    out.write("data", 4);
    put32(out, kSamples);
    for (std::uint32_t i = 0; i < kSamples; ++i) {
        // 0x80 is the zero level of unsigned 8-bit PCM, so every sample is silence.
        out.put(static_cast<char>(0x80));
    }
}

// True on the outer two pixels of each 20-wide slice: x = 21 gives sx = 1, a border; x = 50, y =
// 10 gives sx = 10, inside.
bool inSliceBorder(int x, int y) {
    const int sx = x % 20;
    return sx < 2 || sx >= 18 || y < 2 || y >= 18;
}

}  // namespace

void writeTestBmpPixels(const std::string& path, int width, int height,
                        const std::vector<Rgb>& pixels) {
    // Packs the pixels as r, g, b byte triples in their given order.
    std::vector<std::uint8_t> rgb;
    rgb.reserve(pixels.size() * 3);
    for (const Rgb& c : pixels) {
        rgb.insert(rgb.end(), {c.r, c.g, c.b});
    }
    ASSERT_TRUE(bmp24::write(path.c_str(), rgb.data(), width, height)) << path;
}

void PictureGame::SetUp() {
    HeadlessGame::SetUp();
    if (HasFatalFailure()) {
        return;
    }
    for (const char* folder : {"bitmaps", "waves"}) {
        // Removed first so the folder is created empty.
        fs::remove(workDir / folder);  // the links to the game's own files
        fs::create_directory(workDir / folder);
    }
    const std::string bitmaps = (workDir / "bitmaps").string() + "/";
    writeTestBmp(bitmaps + "cur.bmp", 20, 20, [](int x, int y) {
        if (y < 10) {
            return x < 10 ? kCursorTopLeft : kCursorTopRight;
        }
        return x < 10 ? kCursorBottomLeft : kCursorBottomRight;
    });
    writeTestBmp(bitmaps + "grille.bmp", 40, 20,
                 [](int x, int) { return x < 20 ? kGridLine : kBoardBackground; });
    writeTestBmp(bitmaps + "pion.bmp", 76, 38,
                 [](int x, int) { return x < 38 ? kWhitePiece : kBlackPiece; });
    // Four 100-wide bands with red at 40, 80, 120 and 160.
    writeTestBmp(bitmaps + "win.bmp", 400, 75, [](int x, int) {
        return Rgb{static_cast<std::uint8_t>(40 * (x / 100 + 1)), 40, 40};
    });
    // 2100 / 150 gives 14 frames, numbered 1 to 14.
    writeTestBmp(bitmaps + "menu.bmp", 2100, 75,
                 [](int x, int) { return menuFrameColour(x / 150 + 1); });
    writeTestBmp(bitmaps + "ok.bmp", 40, 20,
                 [](int x, int) { return x < 20 ? kOkLeft : kOkRight; });
    // Five 20-wide slices: red, black, green inside a two-pixel black border, blue, then white.
    writeTestBmp(bitmaps + "abcd.bmp", 100, 20, [](int x, int y) {
        switch (x / 20) {
            case 0:
                return kSliceRed;
            case 1:
                return Rgb{0, 0, 0};
            case 2:
                return inSliceBorder(x, y) ? Rgb{0, 0, 0} : kSliceGreen;
            case 3:
                return kSliceBlue;
            default:
                return kSliceWhite;
        }
    });
    for (const char* wave : {"clic", "depl", "att", "win"}) {
        writeTestWave((workDir / "waves" / (std::string(wave) + ".wav")).string());
    }
}

std::uint16_t PictureGame::shown(int x, int y) const {
    return plat::headless::shownPicture()[static_cast<std::size_t>(y) * 800 + x];
}

std::uint16_t PictureGame::back(int x, int y) const {
    int width = 0;
    int height = 0;
    const std::vector<std::uint16_t>* pixels =
        plat::headless::surfacePixels(backBuffer, &width, &height);
    // Records a failure but still returns a value, so the test goes on and its comparisons fail
    // visibly.
    if (pixels == nullptr || x < 0 || y < 0 || x >= width || y >= height) {
        ADD_FAILURE() << "no back-buffer pixel at (" << x << ", " << y << ")";
        return 0xDEAD;
    }
    return (*pixels)[static_cast<std::size_t>(y) * width + x];
}

void PictureGame::startOnBareBoard() {
    ASSERT_TRUE(start());
    runFrames(1);
    gameState.menuVisible = 0;
    gameState.cursorUserControlled = 0;
}
