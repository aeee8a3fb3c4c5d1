// Text on surfaces (opaque, Windows-1252, clipped) and the sound buffers (lock, unlock, play,
// the formats the device takes, failures on demand).
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "platform/backend.h"
#include "platform/text_cache.h"
#include "platform_fixture.h"
#include "wave_extension.h"

namespace {

using plat::Handle;
namespace headless = plat::headless;

// Surfaces hold 16-bit 5-6-5 pixels. Every surface starts in this colour, so any pixel that
// differs from it was written by textOut.
constexpr std::uint16_t kRed = 0xF800;
// This is the 5-6-5 value the tests expect for the 0x7F7F7F background: 0x7F is 127, 127 >> 3
// gives 15 for the 5-bit fields and 127 >> 2 gives 31 for the 6-bit one, which packs to 0x7BEF.
constexpr std::uint16_t kGrey = (15 << 11) | (31 << 5) | 15;  // 0x7F7F7F
constexpr std::uint16_t kWhite = 0xFFFF;

// Every helper assumes the fixed 200 x 40 size that draw uses. boxOf indexes pixels as y * 200 +
// x.
class TextTest : public PlatformTest {
  protected:
    // Writes a text at (x, y) on a 200 x 40 surface filled with red; returns its pixels.
    std::vector<std::uint16_t> draw(const char* text, int x = 10, int y = 10,
                                    std::uint32_t textColour = 0xFFFFFF,
                                    std::uint32_t background = 0x7F7F7F) {
        // The surface is made fresh on each call, so one drawing never shows through in the next.
        const Handle surface = surfaceWith(200, 40, std::vector<std::uint16_t>(200 * 40, kRed));
        // textOut draws only while the device context is held.
        // TextNeedsTheDeviceContextAndIsClipped shows that without it the surface stays red.
        EXPECT_TRUE(plat::getSurfaceDc(surface));
        plat::textOut(surface, x, y, text, textColour, background);
        plat::releaseSurfaceDc(surface);
        // The pixels are read after the context is released and before the surface is freed; after
        // release the handle can no longer be read.
        const auto pixels = pixelsOf(surface);
        plat::release(surface);
        return pixels;
    }

    // The box of pixels that are not red.
    struct Box {
        // The box starts empty, with left above right. An all-red picture keeps these values, so
        // its width (-1 - INT_MAX) is negative rather than zero.
        int left = INT_MAX;
        int top = INT_MAX;
        // Right and bottom are exclusive: a single inked pixel at x = 10 gives left 10 and right
        // 11, a width of 1.
        int right = -1;
        int bottom = -1;
    };
    static Box boxOf(const std::vector<std::uint16_t>& pixels) {
        Box box;
        for (int y = 0; y < 40; ++y) {
            for (int x = 0; x < 200; ++x) {
                if (pixels[y * 200 + x] != kRed) {
                    box.left = std::min(box.left, x);
                    box.top = std::min(box.top, y);
                    box.right = std::max(box.right, x + 1);
                    box.bottom = std::max(box.bottom, y + 1);
                }
            }
        }
        return box;
    }
};

// Text drawn at (10, 10) has its top-left corner exactly there. Its background fills the whole
// box, so no red shows inside it.
TEST_F(TextTest, TextIsOpaqueOnItsBackgroundColour) {
    const auto pixels = draw("Joueur1 (blanc)");
    const Box box = boxOf(pixels);
    EXPECT_EQ(box.left, 10);
    EXPECT_EQ(box.top, 10);
    EXPECT_GT(box.right, 60);
    // Lines are placed 15 pixels apart by the game: a line's box is no taller.
    EXPECT_GE(box.bottom - box.top, 12);
    EXPECT_LE(box.bottom - box.top, 15);
    int background = 0;
    int glyph = 0;
    // Each pixel in the box must be background or ink. Counting both makes sure the box is neither
    // all background nor all glyph.
    for (int y = box.top; y < box.bottom; ++y) {
        for (int x = box.left; x < box.right; ++x) {
            const std::uint16_t pixel = pixels[y * 200 + x];
            ASSERT_NE(pixel, kRed) << "the picture under the text shows at " << x << "," << y;
            background += pixel == kGrey;
            glyph += pixel == kWhite;
        }
    }
    EXPECT_GT(background, 0);
    EXPECT_GT(glyph, 0);
}

TEST_F(TextTest, WindowsLatinCharactersAreDrawn) {
    // é, the euro sign and the ellipsis of Windows-1252 are glyphs, each unlike the others
    // and unlike a plain e.
    const auto e = draw("e");
    const auto eAcute = draw("\xE9");
    const auto euro = draw("\x80");
    const auto ellipsis = draw("\x85");
    // The bytes are single Windows-1252 codes, not UTF-8. Each must give a glyph more than 3
    // pixels wide with more than 3 pixels that are neither red nor grey.
    for (const auto* pixels : {&eAcute, &euro, &ellipsis}) {
        const Box box = boxOf(*pixels);
        EXPECT_GT(box.right - box.left, 3);
        const auto inked = std::count_if(pixels->begin(), pixels->end(),
                                         [](std::uint16_t p) { return p != kRed && p != kGrey; });
        EXPECT_GT(inked, 3);
    }
    // Whole pictures are compared, so two glyphs differ if any pixel differs.
    EXPECT_NE(eAcute, e);
    EXPECT_NE(eAcute, euro);
    EXPECT_NE(euro, ellipsis);
    // The same text twice (the second from the cache) draws the same pixels.
    EXPECT_EQ(draw("\xE9"), eAcute);
    // The colours are part of what is kept: red on black is not white on grey.
    const auto redOnBlack = draw("\xE9", 10, 10, 0x0000FF, 0x000000);
    EXPECT_EQ(std::count(redOnBlack.begin(), redOnBlack.end(), kGrey), 0);
    EXPECT_GT(std::count(redOnBlack.begin(), redOnBlack.end(), 0), 0);
}

TEST_F(TextTest, TextNeedsTheDeviceContextAndIsClipped) {
    const Handle surface = surfaceWith(200, 40, std::vector<std::uint16_t>(200 * 40, kRed));
    // The device context was never taken, so this call must leave every pixel red.
    plat::textOut(surface, 10, 10, "3", 0xFFFFFF, 0x7F7F7F);
    EXPECT_EQ(pixelsOf(surface), std::vector<std::uint16_t>(200 * 40, kRed));
    // Partly and wholly off the surface, at extreme positions: only what lies on it is drawn.
    const auto left = draw("12345", -20, -5);
    const Box box = boxOf(left);
    EXPECT_EQ(box.left, 0);
    EXPECT_EQ(box.top, 0);
    // At (195, 35) only 5 columns and 5 rows remain on the surface. The text still starts exactly
    // at x = 195.
    EXPECT_EQ(boxOf(draw("12345", 195, 35)).left, 195);
    // Each position lies wholly off the surface. Adding a text width to INT_MAX - 3, or a height
    // to INT_MIN + 1, goes past the int range, and the expected untouched surface means such a sum
    // must not bring the text back onto the surface.
    for (const auto& [x, y] : {std::pair{INT_MIN, INT_MIN}, std::pair{INT_MAX, INT_MAX},
                               std::pair{INT_MAX - 3, 0}, std::pair{0, INT_MIN + 1}}) {
        EXPECT_EQ(draw("12345", x, y), std::vector<std::uint16_t>(200 * 40, kRed));
    }
    // An empty text draws nothing, not even its background box.
    EXPECT_EQ(draw(""), std::vector<std::uint16_t>(200 * 40, kRed));
}

// Where the font comes from: the game's own copy in its working folder first, then the system's;
// none at all leaves the game without text, said once on the debugger output.
class FontTest : public TextTest {
  protected:
    // The working folder becomes a fresh temporary folder with an empty fonts/ in it, so the
    // game's own copy is looked for there. The process id keeps test processes that run at the
    // same time apart.
    void SetUp() override {
        TextTest::SetUp();
        previousDir = std::filesystem::current_path();
        folder = std::filesystem::temp_directory_path() /
                 ("gorvendal-font-test-" + std::to_string(::getpid()));
        // Anything left by an earlier run with the same process id is cleared first.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder / "fonts");
        std::filesystem::current_path(folder);
    }
    void TearDown() override {
        // The old working folder is restored before the temporary one is removed, so the process
        // never sits in a deleted folder.
        std::filesystem::current_path(previousDir);
        std::filesystem::remove_all(folder);
        // The font list is set back before the next test so that a list set here does not carry
        // over.
        plat::detail::setFontFiles({});
        TextTest::TearDown();
    }
    // The width of a text's box in the font found now.
    int widthOf(const char* text) {
        const Box box = boxOf(draw(text));
        return box.right - box.left;
    }
    std::filesystem::path previousDir;
    std::filesystem::path folder;
};

// Test 180 skips itself when either of these files is missing.
constexpr const char* kSystemSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kSystemMono = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";

TEST_F(FontTest, NoFontAnywhereMeansNoTextAndOneLineSayingSo) {
    // Neither entry exists. Drawing twice must still give only one debug line.
    plat::detail::setFontFiles({(folder / "fonts/DejaVuSans.ttf").string(), "/nowhere/a.ttf"});
    EXPECT_EQ(draw("Joueur1 (blanc)"), std::vector<std::uint16_t>(200 * 40, kRed));
    EXPECT_EQ(draw("3"), std::vector<std::uint16_t>(200 * 40, kRed));
    ASSERT_EQ(headless::debugLines().size(), 1u);
    EXPECT_EQ(headless::debugLines()[0],
              "Police DejaVuSans.ttf introuvable (ni dans fonts/ ni sur le syst\xC3\xA8me) : "
              "le jeu continue sans texte.");
    // A file that is there but is no font counts as missing; the next one in the list is taken.
    {
        // The file is closed at the end of this scope, so its content is on disk before the list
        // is set.
        std::ofstream notAFont(folder / "fonts/DejaVuSans.ttf");
        notAFont << "not a font";
    }
    // The first entry exists but is not a font. A width over 50 shows the second entry was used,
    // and the debug count staying at 1 shows no second line was written.
    plat::detail::setFontFiles({"fonts/DejaVuSans.ttf", kSystemSans});
    EXPECT_GT(widthOf("Joueur1 (blanc)"), 50);
    EXPECT_EQ(headless::debugLines().size(), 1u);
}

TEST_F(FontTest, TheGamesOwnCopyComesBeforeTheSystemsFont) {
    if (!std::filesystem::exists(kSystemSans) || !std::filesystem::exists(kSystemMono)) {
        GTEST_SKIP() << "fonts-dejavu-core is not installed";
    }
    // This list is given before the copy exists in fonts/, so the width comes from the system's
    // proportional face.
    plat::detail::setFontFiles({});
    const int systemWidth = widthOf("iiiiiiii");
    // A copy in fonts/ that draws differently (the monospaced face: eight wide i's) is the one
    // used.
    std::filesystem::copy_file(kSystemMono, folder / "fonts/DejaVuSans.ttf");
    // The list is set again after the copy, so the lookup runs again and finds the file just
    // placed.
    plat::detail::setFontFiles({});
    const int ownWidth = widthOf("iiiiiiii");
    // Eight monospaced i's are more than 10 pixels wider than eight proportional ones, which shows
    // the copy in fonts/ was used.
    EXPECT_GT(ownWidth, systemWidth + 10);
    // No line is written when a font is found.
    EXPECT_TRUE(headless::debugLines().empty());
}

class SoundTest : public PlatformTest {
  protected:
    void SetUp() override {
        PlatformTest::SetUp();
        // Each sound test gets its own device, tied to the fixture's window. Every buffer in the
        // tests is made on it.
        device = plat::createSoundDevice();
        ASSERT_NE(device, plat::kNoHandle);
        ASSERT_TRUE(plat::setSoundCooperativeLevel(device, window));
    }
    // The fields are, in order: tag, channels, rate, bytes per second, block alignment, bits and
    // extra size. For 2 channels of 16 bits, align = 2 * 16 / 8 = 4 and bytes per second = 22050 *
    // 4 = 88200.
    plat::WaveFormat pcm(std::uint16_t channels, std::uint16_t bits) {
        const auto align = static_cast<std::uint16_t>(channels * bits / 8);
        return {plat::kWaveFormatPcm, channels, 22050, 22050u * align, align, bits, 0};
    }
    Handle device = plat::kNoHandle;
};

TEST_F(SoundTest, FormatsAndSizesTheDeviceTakes) {
    using Problem = plat::SoundFormatProblem;
    struct Case {
        const char* name;
        plat::WaveFormat format;
        std::optional<plat::WaveFormatExtension> extension;
        std::uint32_t bytes;
        Problem problem;  // None: the buffer is made
    };
    // The block alignment and bytes per second stay as pcm computed them from channels and bits.
    // `change` may then alter one field to make a damaged or edge-case header.
    const auto with = [this](std::uint16_t tag, std::uint16_t channels, std::uint16_t bits,
                             auto change) {
        plat::WaveFormat format = pcm(channels, bits);
        format.formatTag = tag;
        // Extensible formats carry 22 extra bytes. The "extra size short" case sets 20 and is
        // refused as a damaged header.
        format.extraSize = tag == plat::kWaveFormatExtensible ? 22 : 0;
        change(format);
        return format;
    };
    const auto same = [](plat::WaveFormat&) {};
    constexpr std::uint16_t kPcm = plat::kWaveFormatPcm;
    constexpr std::uint16_t kFloat = plat::kWaveFormatFloat;
    constexpr std::uint16_t kExt = plat::kWaveFormatExtensible;
    // The rates 1000 and 384000 are accepted while 999 and 384001 are refused, so both bounds are
    // inclusive. The expected bytes are not checked against the format.
    const std::vector<Case> cases = {
        {"8-bit mono", pcm(1, 8), {}, 100, Problem::None},
        {"16-bit stereo", pcm(2, 16), {}, 400, Problem::None},
        {"24-bit stereo", pcm(2, 24), {}, 600, Problem::None},
        {"32-bit mono", pcm(1, 32), {}, 400, Problem::None},
        {"float stereo", with(kFloat, 2, 32, same), {}, 800, Problem::None},
        {"extensible 16-bit", with(kExt, 1, 16, same), waveExtension(1, 16), 200, Problem::None},
        {"extensible 24 bits in 32", with(kExt, 2, 32, same), waveExtension(1, 24), 800,
         Problem::None},
        {"extensible float", with(kExt, 2, 32, same), waveExtension(3, 32), 800, Problem::None},
        {"extensible, valid bits unset", with(kExt, 1, 24, same), waveExtension(1, 0), 300,
         Problem::None},
        {"1,000 Hz",
         with(kPcm, 1, 16, [](auto& f) { f.samplesPerSecond = 1000; }),
         {},
         20,
         Problem::None},
        {"384,000 Hz",
         with(kPcm, 2, 24, [](auto& f) { f.samplesPerSecond = 384000; }),
         {},
         60,
         Problem::None},
        {"no bytes", pcm(1, 8), {}, 0, Problem::None},
        {"4 GB", pcm(1, 8), {}, 0xFFFFFFFF, Problem::None},
        {"ADPCM", with(2, 1, 4, same), {}, 100, Problem::Encoding},
        {"A-law", with(6, 1, 8, same), {}, 100, Problem::Encoding},
        {"extensible A-law", with(kExt, 1, 8, same), waveExtension(6, 8), 100, Problem::Encoding},
        {"12-bit", pcm(1, 12), {}, 300, Problem::SampleSize},
        {"64-bit float", with(kFloat, 1, 64, same), {}, 800, Problem::SampleSize},
        {"16-bit float", with(kFloat, 1, 16, same), {}, 800, Problem::SampleSize},
        {"three channels", pcm(3, 16), {}, 600, Problem::Channels},
        {"six channels, extensible", with(kExt, 6, 24, same), waveExtension(1, 24), 1800,
         Problem::Channels},
        {"no channel", pcm(0, 16), {}, 600, Problem::DamagedHeader},
        {"block alignment wrong",
         with(kPcm, 2, 16, [](auto& f) { f.blockAlign = 2; }),
         {},
         400,
         Problem::DamagedHeader},
        {"extensible without its extension",
         with(kExt, 1, 16, same),
         {},
         200,
         Problem::DamagedHeader},
        {"extensible, extra size short", with(kExt, 1, 16, [](auto& f) { f.extraSize = 20; }),
         waveExtension(1, 16), 200, Problem::DamagedHeader},
        {"extensible, more valid bits than held", with(kExt, 1, 16, same), waveExtension(1, 24),
         200, Problem::DamagedHeader},
        {"999 Hz",
         with(kPcm, 1, 16, [](auto& f) { f.samplesPerSecond = 999; }),
         {},
         200,
         Problem::Rate},
        {"384,001 Hz",
         with(kPcm, 1, 16, [](auto& f) { f.samplesPerSecond = 384001; }),
         {},
         200,
         Problem::Rate},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const plat::WaveFormatExtension* ext = c.extension ? &*c.extension : nullptr;
        EXPECT_EQ(plat::soundFormatProblem(c.format, ext), c.problem);
        // A size of 0 or 0xFFFFFFFF is refused by createSoundBuffer even when the format has no
        // problem. soundFormatProblem does not look at the size.
        const bool sized = c.bytes != 0 && c.bytes != 0xFFFFFFFF;
        const Handle buffer = plat::createSoundBuffer(device, c.format, c.bytes, ext);
        // A buffer is made only when both the format and the size are acceptable.
        EXPECT_EQ(buffer != plat::kNoHandle, c.problem == Problem::None && sized);
        plat::release(buffer);
    }
    // The injected failure makes the next creation fail even though its format and size are valid.
    headless::failOperation(plat::Op::CreateSoundBuffer);
    EXPECT_EQ(plat::createSoundBuffer(device, pcm(1, 8), 100), plat::kNoHandle);
}

TEST_F(SoundTest, LockUnlockAndPlay) {
    const Handle buffer = plat::createSoundBuffer(device, pcm(1, 8), 100);
    ASSERT_NE(buffer, plat::kNoHandle);
    std::uint8_t* region = nullptr;
    std::uint32_t regionBytes = 0;
    // 101 bytes is one more than the buffer holds.
    EXPECT_FALSE(plat::lockSoundBuffer(buffer, 0, 101, region, regionBytes));
    // 0xFFFFFFF0 + 0x20 wraps in 32 bits to 0x10, which is inside the 100 bytes. The refusal shows
    // the range check is not fooled by the wrap.
    EXPECT_FALSE(plat::lockSoundBuffer(buffer, 0xFFFFFFF0u, 0x20, region, regionBytes));
    headless::failOperation(plat::Op::LockSoundBuffer);
    // The failure is injected for one call only: the next lock, with the same arguments, succeeds.
    EXPECT_FALSE(plat::lockSoundBuffer(buffer, 0, 100, region, regionBytes));
    ASSERT_TRUE(plat::lockSoundBuffer(buffer, 0, 100, region, regionBytes));
    ASSERT_EQ(regionBytes, 100u);
    std::fill(region, region + 100, 0x80);
    // A buffer already locked cannot be locked again until it is unlocked.
    EXPECT_FALSE(plat::lockSoundBuffer(buffer, 0, 100, region, regionBytes));  // locked
    // Unlock must be given the exact region pointer that lock returned, and no more bytes than
    // were locked.
    EXPECT_FALSE(plat::unlockSoundBuffer(buffer, region + 1, 10));
    EXPECT_FALSE(plat::unlockSoundBuffer(buffer, region, 101));
    headless::failOperation(plat::Op::UnlockSoundBuffer);
    EXPECT_FALSE(plat::unlockSoundBuffer(buffer, region, 100));
    ASSERT_TRUE(plat::unlockSoundBuffer(buffer, region, 100));
    // A second unlock fails because the buffer is no longer locked.
    EXPECT_FALSE(plat::unlockSoundBuffer(buffer, region, 100));  // no longer locked

    std::vector<headless::SoundEvent> heard;
    headless::setSoundListener([&heard](const headless::SoundEvent& e) { heard.push_back(e); });
    EXPECT_TRUE(plat::playSoundBuffer(buffer, false));
    // Each play is logged, even while the buffer is already playing. Frame 0 shows no frame has
    // run yet.
    EXPECT_TRUE(plat::playSoundBuffer(buffer, false));
    ASSERT_EQ(headless::soundLog().size(), 2u);
    EXPECT_EQ(headless::soundLog()[0].bufferHandle, buffer);
    EXPECT_EQ(headless::soundLog()[0].frame, 0);
    EXPECT_EQ(heard.size(), 2u);
    // A released buffer plays nothing and logs nothing.
    plat::release(buffer);
    EXPECT_FALSE(plat::playSoundBuffer(buffer, false));
    EXPECT_EQ(headless::soundLog().size(), 2u);
}

// What the back end is given at the unlock: the bytes written, in the buffer's format.
class RecordingBackend : public plat::Backend {
  public:
    // One entry is added for each setSound call, holding the buffer's id and a copy of its sound
    // data.
    std::vector<std::pair<std::uint32_t, plat::SoundData>> sounds;
    // Every device call succeeds with no effect, so the platform can start up on this backend.
    bool openWindow(const char*) override { return true; }
    void showWindow() override {}
    void closeWindow() override {}
    void setWindowTitle(const char*) override {}
    void hideSystemPointer() override {}
    bool pollSystemMessage(plat::Message&) override { return false; }
    void waitSystemMessage() override {}
    void writeDebugLine(const std::string&) override {}
    // A throw is what keeps this [[noreturn]]. Tests can catch the ProcessExit instead of the
    // process ending.
    [[noreturn]] void exitProcess(int code) override { throw headless::ProcessExit{code}; }
    bool openDisplay() override { return true; }
    bool setMode(int, int, int) override { return true; }
    bool present(const std::uint16_t*, int, int) override { return true; }
    void closeDisplay() override {}
    bool surfacesLost() const override { return false; }
    bool escapeDown() override { return false; }
    bool peekEscape() override { return false; }
    bool openSoundDevice() override { return true; }
    void closeSoundDevice() override {}
    void setSound(std::uint32_t id, const plat::SoundData& sound) override {
        sounds.emplace_back(id, sound);
    }
    void playSound(std::uint32_t, bool) override {}
    void dropSound(std::uint32_t) override {}
};

TEST(SoundBufferBackendTest, UnlockHandsTheWrittenBytesToTheBackEnd) {
    // The reference is taken before the move, because the move empties `owned`. The reference
    // stays valid while the platform holds the backend.
    auto owned = std::make_unique<RecordingBackend>();
    RecordingBackend& recording = *owned;
    plat::setBackend(std::move(owned));
    // Platform state is reset after the swap, so the device and buffers below are made on the
    // recording backend.
    plat::resetPlatformState();
    const Handle device = plat::createSoundDevice();
    // Mono, 11025 Hz, 8-bit: the alignment is 1 byte and the rate is 11025 bytes per second.
    const plat::WaveFormat format{plat::kWaveFormatPcm, 1, 11025, 11025, 1, 8, 0};
    const Handle buffer = plat::createSoundBuffer(device, format, 10);
    std::uint8_t* region = nullptr;
    std::uint32_t regionBytes = 0;
    ASSERT_TRUE(plat::lockSoundBuffer(buffer, 0, 10, region, regionBytes));
    // The bytes 1 to 10 make it plain which prefix the backend received.
    for (std::uint8_t i = 0; i < 10; ++i) {
        region[i] = static_cast<std::uint8_t>(i + 1);
    }
    // Only 6 bytes hold sound (a wave file cut short): the sound is those 6.
    ASSERT_TRUE(plat::unlockSoundBuffer(buffer, region, 6));
    ASSERT_EQ(recording.sounds.size(), 1u);
    EXPECT_EQ(recording.sounds[0].first, buffer);
    EXPECT_EQ(recording.sounds[0].second.format.samplesPerSecond, 11025u);
    EXPECT_EQ(recording.sounds[0].second.bytes, (std::vector<std::uint8_t>{1, 2, 3, 4, 5, 6}));
    // The headless backend is put back so later tests do not run on the recording one.
    headless::install();
}

}  // namespace
