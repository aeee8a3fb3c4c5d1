// Pictures: BMP files loaded, converted to RGB565 and stretched to the size asked for, in every
// common form (palettised, run-length, OS/2, bit fields, 32-bit, top-down); damaged files refused
// without harm; the runner's 24-bit shots; the game's paths with backslashes.
#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "kit/shot.h"
#include "platform/backend.h"
#include "platform_fixture.h"
#include "scratch_folder.h"

namespace {

using plat::Handle;
namespace fs = std::filesystem;

void put16(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) {
    bytes[at] = static_cast<std::uint8_t>(value);
    bytes[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

void put32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

// A 24-bit bottom-up BMP; colour(x, y) gives 0x00RRGGBB.
template <class Colour>
std::vector<std::uint8_t> bmp24(int width, int height, Colour colour) {
    const int rowBytes = (width * 3 + 3) & ~3;
    std::vector<std::uint8_t> bytes(54 + static_cast<std::size_t>(rowBytes) * height, 0);
    bytes[0] = 'B';
    bytes[1] = 'M';
    put32(bytes, 2, static_cast<std::uint32_t>(bytes.size()));
    put32(bytes, 10, 54);
    put32(bytes, 14, 40);
    put32(bytes, 18, static_cast<std::uint32_t>(width));
    put32(bytes, 22, static_cast<std::uint32_t>(height));
    put16(bytes, 26, 1);
    put16(bytes, 28, 24);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::uint32_t rgb = colour(x, y);
            const std::size_t at = 54 + static_cast<std::size_t>(height - 1 - y) * rowBytes + 3 * x;
            bytes[at] = static_cast<std::uint8_t>(rgb);
            bytes[at + 1] = static_cast<std::uint8_t>(rgb >> 8);
            bytes[at + 2] = static_cast<std::uint8_t>(rgb >> 16);
        }
    }
    return bytes;
}

class PictureTest : public PlatformTest {
  protected:
    void SetUp() override {
        PlatformTest::SetUp();
        ASSERT_FALSE(scratch.path().empty());
        folder = scratch.path();
    }

    std::string write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        const fs::path path = folder / name;
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
        return path.string();
    }

    // Loads a picture into a new surface of its size; the surface's pixels, or nothing.
    std::vector<std::uint16_t> loadInto(const std::string& path, int width, int height) {
        const Handle picture = plat::loadPicture(path.c_str(), width, height);
        if (picture == plat::kNoHandle) {
            return {};
        }
        const Handle surface = plat::createSurface(display, width, height, 0);
        EXPECT_TRUE(plat::getSurfaceDc(surface));
        EXPECT_TRUE(plat::copyPictureToSurface(picture, surface));
        plat::releaseSurfaceDc(surface);
        plat::release(picture);
        return pixelsOf(surface);
    }

    ScratchFolder scratch{"pictures"};
    fs::path folder;  // the scratch folder
};

TEST_F(PictureTest, LoadsConvertsAndStretches) {
    // Four columns: red, green, blue, and a grey too dark for RGB565 (black after loading).
    const std::uint32_t colours[] = {0xFF0000, 0x00FF00, 0x0000FF, 0x030303};
    const std::string path =
        write("strip.bmp", bmp24(4, 2, [&](int x, int) { return colours[x]; }));
    EXPECT_EQ(loadInto(path, 4, 2),
              (std::vector<std::uint16_t>{0xF800, 0x07E0, 0x001F, 0, 0xF800, 0x07E0, 0x001F, 0}));
    // Stretched to 8 x 1: each column twice, as the sheets' frames are.
    EXPECT_EQ(loadInto(path, 8, 1),
              (std::vector<std::uint16_t>{0xF800, 0xF800, 0x07E0, 0x07E0, 0x001F, 0x001F, 0, 0}));
    // The game's paths use a backslash before the file name.
    const std::string gamePath = folder.string() + "\\strip.bmp";
    // Shrunk to 2 x 1: the pixels at the centres of the two halves.
    EXPECT_EQ(loadInto(gamePath, 2, 1), (std::vector<std::uint16_t>{0x07E0, 0}));
}

TEST_F(PictureTest, CopyNeedsTheDeviceContextAndCanBeMadeToFail) {
    const std::string path = write("one.bmp", bmp24(1, 1, [](int, int) { return 0xFFFFFFu; }));
    const Handle picture = plat::loadPicture(path.c_str(), 2, 2);
    ASSERT_NE(picture, plat::kNoHandle);
    const Handle surface = plat::createSurface(display, 2, 2, 0);
    EXPECT_FALSE(plat::copyPictureToSurface(picture, surface));
    ASSERT_TRUE(plat::getSurfaceDc(surface));
    EXPECT_FALSE(plat::getSurfaceDc(surface));  // held already
    plat::headless::failOperation(plat::Op::CopyPicture);
    EXPECT_FALSE(plat::copyPictureToSurface(picture, surface));
    EXPECT_EQ(pixelsOf(surface), std::vector<std::uint16_t>(4, 0));
    EXPECT_TRUE(plat::copyPictureToSurface(picture, surface));
    EXPECT_EQ(pixelsOf(surface), std::vector<std::uint16_t>(4, 0xFFFF));
    plat::releaseSurfaceDc(surface);
    plat::headless::failOperation(plat::Op::GetSurfaceDc);
    EXPECT_FALSE(plat::getSurfaceDc(surface));
    plat::headless::failOperation(plat::Op::LoadPicture);
    EXPECT_EQ(plat::loadPicture(path.c_str(), 2, 2), plat::kNoHandle);
    EXPECT_NE(plat::loadPicture(path.c_str(), 2, 2), plat::kNoHandle);
}

// How a picture is stored in a BMP file, for the table of forms below.
struct BmpForm {
    const char* name;
    std::uint32_t headerSize;  // 12 (OS/2), 40, 108 or 124
    int bits;
    std::uint32_t compression = 0;  // 1 RLE8, 2 RLE4, 3 bit fields
    bool topDown = false;
    bool alpha = false;  // 32-bit bit fields with an alpha mask
};

// The colours of the forms' pictures (each exact in RGB565), and which one each pixel has: the
// 1-bit form uses the first two only.
constexpr std::uint32_t kFormColours[4] = {0xF80000, 0x00FC00, 0x0000F8, 0xF8FCF8};
constexpr int kFormWidth = 5;  // odd, so that rows need padding
constexpr int kFormHeight = 3;

int formIndex(const BmpForm& form, int x, int y) {
    return (x + 2 * y) % (form.bits == 1 ? 2 : 4);
}

// The 5 x 3 picture of formIndex in `form`.
std::vector<std::uint8_t> bmpOfForm(const BmpForm& form) {
    const bool os2 = form.headerSize == 12;
    const bool palettised = form.bits <= 8;
    const int paletteEntries = palettised ? 1 << form.bits : 0;
    const int entryBytes = os2 ? 3 : 4;
    const bool masksAfterHeader = form.compression == 3 && form.headerSize == 40;
    // The pixels, bottom row first unless top-down.
    std::vector<std::uint8_t> pixels;
    for (int row = 0; row < kFormHeight; ++row) {
        const int y = form.topDown ? row : kFormHeight - 1 - row;
        if (form.compression == 1 || form.compression == 2) {
            // One run of one pixel each, then the end of the line (or of the picture).
            for (int x = 0; x < kFormWidth; ++x) {
                const int index = formIndex(form, x, y);
                pixels.push_back(1);
                pixels.push_back(
                    static_cast<std::uint8_t>(form.compression == 2 ? index * 0x11 : index));
            }
            pixels.push_back(0);
            pixels.push_back(row == kFormHeight - 1 ? 1 : 0);
            continue;
        }
        std::vector<std::uint8_t> line;
        std::uint32_t bitBuffer = 0;
        int bitCount = 0;
        for (int x = 0; x < kFormWidth; ++x) {
            const int index = formIndex(form, x, y);
            const std::uint32_t rgb = kFormColours[index];
            const std::uint32_t r = rgb >> 16;
            const std::uint32_t g = (rgb >> 8) & 0xFF;
            const std::uint32_t b = rgb & 0xFF;
            std::uint32_t value = 0;
            if (palettised) {
                bitBuffer = (bitBuffer << form.bits) | static_cast<std::uint32_t>(index);
                bitCount += form.bits;
                if (bitCount == 8) {
                    line.push_back(static_cast<std::uint8_t>(bitBuffer));
                    bitBuffer = 0;
                    bitCount = 0;
                }
                continue;
            }
            if (form.bits == 16) {
                value = form.compression == 3 ? ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3)
                                              : ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3);
            } else {
                value = rgb | (form.alpha ? 0xFF000000u : 0);
            }
            for (int byte = 0; byte < form.bits / 8; ++byte) {
                line.push_back(static_cast<std::uint8_t>(value >> (8 * byte)));
            }
        }
        if (bitCount > 0) {
            line.push_back(static_cast<std::uint8_t>(bitBuffer << (8 - bitCount)));
        }
        line.resize((line.size() + 3) / 4 * 4, 0);
        pixels.insert(pixels.end(), line.begin(), line.end());
    }
    const std::size_t pixelsStart =
        14 + form.headerSize + (masksAfterHeader ? 12 : 0) + paletteEntries * entryBytes;
    std::vector<std::uint8_t> bytes(pixelsStart, 0);
    bytes[0] = 'B';
    bytes[1] = 'M';
    put32(bytes, 10, static_cast<std::uint32_t>(pixelsStart));
    put32(bytes, 14, form.headerSize);
    if (os2) {
        put16(bytes, 18, kFormWidth);
        put16(bytes, 20, kFormHeight);
        put16(bytes, 22, 1);
        put16(bytes, 24, static_cast<std::uint32_t>(form.bits));
    } else {
        put32(bytes, 18, kFormWidth);
        put32(bytes, 22, static_cast<std::uint32_t>(form.topDown ? -kFormHeight : kFormHeight));
        put16(bytes, 26, 1);
        put16(bytes, 28, static_cast<std::uint32_t>(form.bits));
        put32(bytes, 30, form.compression);
        put32(bytes, 34, static_cast<std::uint32_t>(pixels.size()));
        if (form.compression == 3) {
            const std::size_t masks = 54;  // after the 40-byte header, or inside a longer one
            put32(bytes, masks, form.bits == 16 ? 0xF800 : 0xFF0000);
            put32(bytes, masks + 4, form.bits == 16 ? 0x07E0 : 0x00FF00);
            put32(bytes, masks + 8, form.bits == 16 ? 0x001F : 0x0000FF);
            if (form.headerSize > 40) {
                put32(bytes, masks + 12, form.alpha ? 0xFF000000u : 0);
            }
        }
    }
    const std::size_t palette = 14 + form.headerSize + (masksAfterHeader ? 12 : 0);
    for (int i = 0; i < paletteEntries && i < 4; ++i) {
        const std::uint32_t rgb = kFormColours[i];
        bytes[palette + i * entryBytes] = static_cast<std::uint8_t>(rgb);
        bytes[palette + i * entryBytes + 1] = static_cast<std::uint8_t>(rgb >> 8);
        bytes[palette + i * entryBytes + 2] = static_cast<std::uint8_t>(rgb >> 16);
    }
    bytes.insert(bytes.end(), pixels.begin(), pixels.end());
    put32(bytes, 2, static_cast<std::uint32_t>(bytes.size()));
    return bytes;
}

// The forms a player's pictures come in, made by the usual tools: each shows the same picture.
TEST_F(PictureTest, EveryCommonFormShowsThePictureItHolds) {
    const BmpForm forms[] = {
        {"1-bit palettised", 40, 1},
        {"4-bit palettised", 40, 4},
        {"8-bit palettised", 40, 8},
        {"4-bit run-length", 40, 4, 2},
        {"8-bit run-length", 40, 8, 1},
        {"OS/2 header, 8-bit", 12, 8},
        {"OS/2 header, 24-bit", 12, 24},
        {"16-bit RGB555", 40, 16},
        {"16-bit RGB565 bit fields", 40, 16, 3},
        {"24-bit, 108-byte header", 108, 24},
        {"24-bit, 124-byte header", 124, 24},
        {"32-bit", 40, 32},
        {"32-bit with alpha", 124, 32, 3, false, true},
        {"24-bit top-down", 40, 24, 0, true},
        {"8-bit top-down", 40, 8, 0, true},
    };
    for (const BmpForm& form : forms) {
        SCOPED_TRACE(form.name);
        std::vector<std::uint16_t> expected;
        for (int y = 0; y < kFormHeight; ++y) {
            for (int x = 0; x < kFormWidth; ++x) {
                const std::uint32_t rgb = kFormColours[formIndex(form, x, y)];
                expected.push_back(static_cast<std::uint16_t>(
                    ((rgb >> 19) << 11) | (((rgb >> 10) & 0x3F) << 5) | ((rgb >> 3) & 0x1F)));
            }
        }
        EXPECT_EQ(loadInto(write("form.bmp", bmpOfForm(form)), kFormWidth, kFormHeight), expected);
    }
}

// SDL's own reading of a BMP file as RGB565 pixels, or nothing when it refuses the file.
std::vector<std::uint16_t> sdlPixels(const std::vector<std::uint8_t>& bytes) {
    SDL_Surface* loaded =
        SDL_LoadBMP_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
    if (loaded == nullptr) {
        return {};
    }
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB565, 0);
    SDL_FreeSurface(loaded);
    std::vector<std::uint16_t> pixels;
    if (converted != nullptr && SDL_LockSurface(converted) == 0) {
        for (int y = 0; y < converted->h; ++y) {
            const auto* row = reinterpret_cast<const std::uint16_t*>(
                static_cast<const std::uint8_t*>(converted->pixels) + y * converted->pitch);
            pixels.insert(pixels.end(), row, row + converted->w);
        }
        SDL_UnlockSurface(converted);
    }
    SDL_FreeSurface(converted);
    return pixels;
}

// Plain 24-bit files are read without SDL's decoder: every value of every channel, rows of every
// padding, both row orders and the longer headers give SDL's own pixels, and a file short of its
// last row's padding or of pixels is taken or refused as SDL takes or refuses it.
TEST_F(PictureTest, PlainTwentyFourBitFilesGiveSdlsOwnPixels) {
    for (const int width : {1, 2, 3, 4, 7}) {
        const int height = 1024 / width + 1;  // every byte value in each channel
        std::vector<std::uint8_t> plain = bmp24(width, height, [&](int x, int y) {
            const std::uint32_t i = static_cast<std::uint32_t>(y * width + x);
            return ((i & 0xFF) << 16) | (((i * 7 + 3) & 0xFF) << 8) | ((i * 13 + 5) & 0xFF);
        });
        struct Variant {
            const char* name;
            std::vector<std::uint8_t> bytes;
        };
        std::vector<Variant> variants{{"bottom-up", plain}};
        // Top-down: the rows in the other order, the height negative.
        std::vector<std::uint8_t> topDown = plain;
        const std::size_t rowBytes = static_cast<std::size_t>((width * 3 + 3) & ~3);
        for (int row = 0; row < height; ++row) {
            std::copy_n(
                plain.begin() + 54 + static_cast<std::ptrdiff_t>(row * rowBytes), rowBytes,
                topDown.begin() + 54 + static_cast<std::ptrdiff_t>((height - 1 - row) * rowBytes));
        }
        put32(topDown, 22, static_cast<std::uint32_t>(-height));
        variants.push_back({"top-down", topDown});
        // A 124-byte header: the pixels further on.
        std::vector<std::uint8_t> longHeader = plain;
        longHeader.insert(longHeader.begin() + 54, 124 - 40, 0);
        put32(longHeader, 10, 14 + 124);
        put32(longHeader, 14, 124);
        variants.push_back({"124-byte header", longHeader});
        for (const std::size_t cut : {std::size_t{1}, rowBytes - width * 3, rowBytes + 1}) {
            if (cut > 0) {
                std::vector<std::uint8_t> shorter = plain;
                shorter.resize(shorter.size() - cut);
                variants.push_back({"cut", shorter});
            }
        }
        for (const Variant& variant : variants) {
            SCOPED_TRACE(std::string(variant.name) + ", width " + std::to_string(width));
            EXPECT_EQ(loadInto(write("plain.bmp", variant.bytes), width, height),
                      sdlPixels(variant.bytes));
        }
    }
}

TEST_F(PictureTest, DamagedFilesAreRefused) {
    const std::vector<std::uint8_t> good =
        bmp24(5, 3, [](int x, int y) { return static_cast<std::uint32_t>(x * 40 + y * 9000); });
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<Case> cases;
    auto damaged = [&](const char* name, auto change) {
        std::vector<std::uint8_t> bytes = good;
        change(bytes);
        cases.push_back({name, bytes});
    };
    cases.push_back({"empty", {}});
    cases.push_back({"only the signature", {'B', 'M'}});
    cases.push_back({"not a BMP", std::vector<std::uint8_t>(200, 'x')});
    damaged("header cut", [](auto& b) { b.resize(30); });
    damaged("pixels cut", [](auto& b) { b.resize(b.size() - 7); });
    damaged("width 0", [](auto& b) { put32(b, 18, 0); });
    damaged("negative width", [](auto& b) { put32(b, 18, static_cast<std::uint32_t>(-5)); });
    damaged("height 0", [](auto& b) { put32(b, 22, 0); });
    damaged("huge width", [](auto& b) { put32(b, 18, 0x7FFFFFFF); });
    damaged("huge height", [](auto& b) { put32(b, 22, 0x7FFFFFFF); });
    damaged("most negative height", [](auto& b) { put32(b, 22, 0x80000000u); });
    damaged("a million by a million", [](auto& b) {
        put32(b, 18, 1000000);
        put32(b, 22, 1000000);
    });
    damaged("0 bits per pixel", [](auto& b) { put16(b, 28, 0); });
    damaged("7 bits per pixel", [](auto& b) { put16(b, 28, 7); });
    damaged("pixels beyond the end", [](auto& b) { put32(b, 10, 0x7FFFFFF0); });
    damaged("info header of 4 GB", [](auto& b) { put32(b, 14, 0xFFFFFFFF); });
    damaged("unknown compression", [](auto& b) { put32(b, 30, 77); });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = write("damaged.bmp", c.bytes);
        EXPECT_EQ(plat::loadPicture(path.c_str(), 20, 20), plat::kNoHandle);
    }
    // A palettised picture with 2 colours, then claiming 4 billion: only the 256 an 8-bit
    // picture can use are taken, and the two it has are found where they are.
    std::vector<std::uint8_t> palettised(54 + 8 + 4, 0);
    palettised[0] = 'B';
    palettised[1] = 'M';
    put32(palettised, 10, 62);
    put32(palettised, 14, 40);
    put32(palettised, 18, 2);
    put32(palettised, 22, 1);
    put16(palettised, 26, 1);
    put16(palettised, 28, 8);
    put32(palettised, 46, 2);
    put32(palettised, 54, 0x0000FF);  // blue
    put32(palettised, 58, 0xFF0000);  // red
    palettised[62] = 1;
    palettised[63] = 0;
    EXPECT_EQ(loadInto(write("palette.bmp", palettised), 2, 1),
              (std::vector<std::uint16_t>{0xF800, 0x001F}));
    put32(palettised, 46, 0xFFFFFFFF);
    put32(palettised, 10, 54 + 1024);
    palettised.resize(54 + 1024 + 4, 0);
    put32(palettised, 54 + 1024, 0x0001);
    EXPECT_EQ(loadInto(write("palette.bmp", palettised), 2, 1),
              (std::vector<std::uint16_t>{0xF800, 0x001F}));
    // Missing files and impossible sizes.
    EXPECT_EQ(plat::loadPicture((folder / "missing.bmp").c_str(), 20, 20), plat::kNoHandle);
    const std::string path = write("good.bmp", good);
    EXPECT_EQ(plat::loadPicture(path.c_str(), 0, 20), plat::kNoHandle);
    EXPECT_EQ(plat::loadPicture(path.c_str(), 20, -1), plat::kNoHandle);
    EXPECT_EQ(plat::loadPicture(path.c_str(), INT_MAX, INT_MAX), plat::kNoHandle);
    EXPECT_NE(plat::loadPicture(path.c_str(), 20, 20), plat::kNoHandle);
}

TEST_F(PictureTest, ShotsAreTwentyFourBitBmpsThatLoadBack) {
    std::vector<std::uint16_t> picture(800 * 600);
    for (std::size_t i = 0; i < picture.size(); ++i) {
        picture[i] = static_cast<std::uint16_t>(i * 2654435761u >> 7);
    }
    const std::string path = (folder / "shot.bmp").string();
    ASSERT_TRUE(kit::writeShot(path.c_str(), picture, 800, 600));
    std::ifstream in(path, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)),
                                  std::istreambuf_iterator<char>());
    ASSERT_EQ(bytes.size(), 54u + 800u * 600u * 3u);
    EXPECT_EQ(bytes[0], 'B');
    EXPECT_EQ(bytes[28], 24);
    // RGB565 widened to 8 bits per channel and read back by the picture loader: the same
    // pixels, top row first.
    EXPECT_EQ(loadInto(path, 800, 600), picture);
    // Rows of an odd width are padded to four bytes.
    const std::vector<std::uint16_t> small = {0xF800, 0x07E0, 0x001F, 0xFFFF, 0, 0x1234};
    ASSERT_TRUE(kit::writeShot(path.c_str(), small, 3, 2));
    EXPECT_EQ(fs::file_size(path), 54u + 2u * 12u);
    EXPECT_EQ(loadInto(path, 3, 2), small);
    EXPECT_FALSE(kit::writeShot(path.c_str(), small, 4, 2));
    EXPECT_FALSE(kit::writeShot((folder / "no" / "shot.bmp").c_str(), small, 3, 2));
}

}  // namespace
