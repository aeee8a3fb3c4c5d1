// Pictures and sounds whose files come while the program runs, as the web page makes some
// (platform/made_files.h): a picture loaded while its file is being made is owed to the surface
// it is copied to until something reads that surface, and a surface drawn over whole never waits
// for it; a sound read from a stand-in gets its file's samples at its first play; a file that
// never comes leaves the surface as it was and the sound silent, with a line saying so.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/headless/headless.h"
#include "platform/made_files.h"
#include "platform/platform.h"
#include "scratch_folder.h"
#include "wave_builder.h"

namespace {

using plat::Handle;

// A back end that makes its files on demand: each path in `making` is one still to come, until
// the program waits for it; then `make` is called with it.
class MakingBackend : public plat::Backend {
  public:
    std::set<std::string> making;
    std::function<void(const std::string&)> make;
    std::vector<std::string> waited;
    std::vector<std::pair<std::uint32_t, plat::SoundData>> sounds;
    std::vector<std::uint32_t> played;
    std::vector<std::string> debugLines;

    bool fileBeingMade(const std::string& path) override { return making.count(path) != 0; }
    void waitForMadeFile(const std::string& path) override {
        if (making.erase(path) != 0) {
            waited.push_back(path);
            make(path);
        }
    }
    void waitForMadeFiles() override {
        while (!making.empty()) {
            waitForMadeFile(*making.begin());
        }
    }

    bool openWindow(const char*) override { return true; }
    void showWindow() override {}
    void closeWindow() override {}
    void setWindowTitle(const char*) override {}
    void hideSystemPointer() override {}
    bool pollSystemMessage(plat::Message&) override { return false; }
    void waitSystemMessage() override {}
    void writeDebugLine(const std::string& line) override { debugLines.push_back(line); }
    [[noreturn]] void exitProcess(int code) override { throw plat::headless::ProcessExit{code}; }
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
    void playSound(std::uint32_t id, bool) override { played.push_back(id); }
    void dropSound(std::uint32_t) override {}
};

void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// A 24-bit BMP of 2 x 2 pixels: red, green (top row), blue, white.
std::string fourColours() {
    using wave_builder::le16;
    using wave_builder::le32;
    const std::string rows =
        std::string("\xFF\x00\x00\xFF\xFF\xFF\x00\x00", 8) +  // bottom: blue, white, padding
        std::string("\x00\x00\xFF\x00\xFF\x00\x00\x00", 8);   // top: red, green, padding
    return "BM" + le32(54 + 16) + le32(0) + le32(54) + le32(40) + le32(2) + le32(2) + le16(1) +
           le16(24) + le32(0) + le32(16) + le32(2835) + le32(2835) + le32(0) + le32(0) + rows;
}

class MadeFilesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        auto owned = std::make_unique<MakingBackend>();
        backend = owned.get();
        plat::setBackend(std::move(owned));
        plat::resetPlatformState();
        display = plat::createDisplay();
        ASSERT_NE(display, plat::kNoHandle);
        ASSERT_TRUE(plat::setDisplayMode(display, 800, 600, 16));
        ASSERT_FALSE(folder.path().empty());
    }
    void TearDown() override { plat::headless::install(); }

    std::vector<std::uint16_t> pixelsOf(Handle surface) {
        const std::vector<std::uint16_t>* pixels =
            plat::headless::surfacePixels(surface, nullptr, nullptr);
        return pixels == nullptr ? std::vector<std::uint16_t>{} : *pixels;
    }

    // The picture file, still being made, loaded and copied into a 3 x 2 sheet of `fill`.
    Handle sheetOwing(const std::string& picture, std::uint32_t fill) {
        backend->making.insert(picture);
        const Handle loaded = plat::loadPicture(picture.c_str(), 2, 2);
        EXPECT_NE(loaded, plat::kNoHandle);
        const Handle sheet = plat::createSurface(display, 3, 2, 0);
        EXPECT_TRUE(plat::colourFill(sheet, fill));
        EXPECT_TRUE(plat::getSurfaceDc(sheet));
        EXPECT_TRUE(plat::copyPictureToSurface(loaded, sheet));
        plat::releaseSurfaceDc(sheet);
        plat::release(loaded);
        return sheet;
    }

    MakingBackend* backend = nullptr;
    Handle display = plat::kNoHandle;
    ScratchFolder folder{"made-files"};
};

TEST_F(MadeFilesTest, APictureIsOwedUntilItsSurfaceIsRead) {
    const std::string picture = (folder.path() / "screens.bmp").string();
    backend->make = [](const std::string& path) { writeBytes(path, fourColours()); };
    const Handle sheet = sheetOwing(picture, 0x00FFFFFF);
    EXPECT_TRUE(backend->waited.empty()) << "loading and copying the picture waited for its file";

    // The first read of the sheet (a blit from it) waits for the file, then reads it: its
    // pixels at the top-left corner, the fill beside them.
    const Handle target = plat::createSurface(display, 3, 2, 0);
    ASSERT_TRUE(plat::blit(target, nullptr, sheet, nullptr, false));
    EXPECT_EQ(backend->waited, std::vector<std::string>{picture});
    EXPECT_EQ(pixelsOf(target),
              (std::vector<std::uint16_t>{0xF800, 0x07E0, 0xFFFF, 0x001F, 0xFFFF, 0xFFFF}));
    EXPECT_TRUE(backend->debugLines.empty());

    // A sheet filled whole after the copy never needs the file.
    backend->waited.clear();
    const Handle filled = sheetOwing((folder.path() / "other.bmp").string(), 0x00FFFFFF);
    ASSERT_TRUE(plat::colourFill(filled, 0x000000FF));
    ASSERT_TRUE(plat::blit(target, nullptr, filled, nullptr, false));
    EXPECT_TRUE(backend->waited.empty());
    EXPECT_EQ(pixelsOf(target), std::vector<std::uint16_t>(6, 0xF800));
}

TEST_F(MadeFilesTest, APictureThatNeverComesLeavesTheSurfaceAsItWas) {
    const std::string picture = (folder.path() / "screens.bmp").string();
    backend->make = [](const std::string&) {};
    const Handle sheet = sheetOwing(picture, 0x00FFFFFF);
    const Handle target = plat::createSurface(display, 3, 2, 0);
    ASSERT_TRUE(plat::blit(target, nullptr, sheet, nullptr, false));
    EXPECT_EQ(pixelsOf(target), std::vector<std::uint16_t>(6, 0xFFFF));
    ASSERT_EQ(backend->debugLines.size(), 1u);
    EXPECT_NE(backend->debugLines[0].find(picture), std::string::npos);
}

TEST_F(MadeFilesTest, AStandInsSoundGetsItsFilesSamplesAtItsFirstPlay) {
    // A stand-in names a sound of the game's folder, as the game names it: waves/NAME, from the
    // working folder.
    struct WorkingFolder {
        std::filesystem::path before = std::filesystem::current_path();
        ~WorkingFolder() { std::filesystem::current_path(before); }
    } restore;
    std::filesystem::current_path(folder.path());
    std::filesystem::create_directory("waves");
    const std::string sound = "waves/win.wav";
    const std::string format = wave_builder::pcmFormat(1, 22050, 8);
    const std::string tag = std::string(plat::detail::kStandInTag) + sound + '\0';
    const std::string standIn = tag + std::string(40 - tag.size() % 40, '\0');
    std::string samples;
    for (std::size_t i = 0; i < standIn.size(); ++i) {
        samples += static_cast<char>(i % 200 + 1);
    }
    const auto wave = [&](const std::string& data) {
        return wave_builder::riff(
            "WAVE", {wave_builder::chunk("fmt ", format), wave_builder::chunk("data", data)});
    };
    // The game reads the stand-in and hands its samples to a buffer of their size and format.
    const Handle device = plat::createSoundDevice();
    const plat::WaveFormat pcm{plat::kWaveFormatPcm, 1, 22050, 22050, 1, 8, 0};
    const auto bufferOf = [&](const std::string& data) {
        const auto size = static_cast<std::uint32_t>(data.size());
        const Handle buffer = plat::createSoundBuffer(device, pcm, size);
        std::uint8_t* region = nullptr;
        std::uint32_t regionBytes = 0;
        EXPECT_TRUE(plat::lockSoundBuffer(buffer, 0, size, region, regionBytes));
        std::copy(data.begin(), data.end(), region);
        EXPECT_TRUE(plat::unlockSoundBuffer(buffer, region, regionBytes));
        return buffer;
    };

    struct Case {
        const char* what;
        bool made;
        std::string expected;
    };
    const Case cases[] = {
        {"the file made", true, samples},
        {"the file never made", false, std::string(standIn.size(), '\0')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        backend->sounds.clear();
        backend->waited.clear();
        backend->debugLines.clear();
        writeBytes(sound, wave(standIn));
        backend->making = {sound};
        backend->make = [&](const std::string& path) {
            if (c.made) {
                writeBytes(path, wave(samples));
            }
        };
        const Handle buffer = bufferOf(standIn);
        EXPECT_TRUE(backend->sounds.empty()) << "the stand-in's samples went to the back end";
        EXPECT_TRUE(backend->waited.empty());
        ASSERT_TRUE(plat::playSoundBuffer(buffer, false));
        EXPECT_EQ(backend->waited, std::vector<std::string>{sound});
        ASSERT_EQ(backend->sounds.size(), 1u);
        EXPECT_EQ(backend->sounds[0].first, buffer);
        EXPECT_EQ(std::string(backend->sounds[0].second.bytes.begin(),
                              backend->sounds[0].second.bytes.end()),
                  c.expected);
        EXPECT_EQ(backend->debugLines.size(), c.made ? 0u : 1u);
        // Played once settled; a second play plays it again without reading anything.
        ASSERT_TRUE(plat::playSoundBuffer(buffer, false));
        EXPECT_EQ(backend->sounds.size(), 1u);
        EXPECT_EQ(backend->played.back(), buffer);
    }

    // Ordinary samples go to the back end at the unlock, as always; so do the samples of a
    // stand-in that names a file elsewhere than the game's sounds.
    for (const std::string& other : {std::string(), std::string("../win.wav"),
                                     std::string("/tmp/win.wav"), std::string("waves/a/win.wav")}) {
        SCOPED_TRACE(other);
        backend->sounds.clear();
        if (other.empty()) {
            bufferOf(samples);
        } else {
            const std::string named = std::string(plat::detail::kStandInTag) + other + '\0';
            bufferOf(named + std::string(40 - named.size() % 40, '\0'));
        }
        EXPECT_EQ(backend->sounds.size(), 1u);
    }
}

}  // namespace
