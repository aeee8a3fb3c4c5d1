// The generator's record of a picture's lettering (tools/assets/lettering.h): replayed without
// any font, it makes the same screens' picture as the build's generator lettered with the fonts;
// a damaged record is refused, and a text it does not hold comes out empty.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "game_files.h"
#include "lettering.h"

namespace {

std::vector<std::uint8_t> readAll(const std::string& relative) {
    std::ifstream in(std::string(GORVENDAL_GAME_DIR) + "/" + relative, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(GeneratorLettering, TheRecordMakesTheSamePictureWithoutTheFonts) {
    const std::vector<std::uint8_t> record = readAll(art::letteringOf("bitmaps/win.bmp"));
    ASSERT_FALSE(record.empty());
    art::Fonts fonts;
    ASSERT_TRUE(fonts.replay(record));
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(art::makeGameFile("bitmaps/win.bmp", fonts, bytes));
    EXPECT_TRUE(bytes == readAll("bitmaps/win.bmp"));

    // A text the record does not hold: no letters.
    EXPECT_EQ(art::renderText(fonts, art::Face::SerifBold, 50, "Absent").width, 0);
}

TEST(GeneratorLettering, ADamagedRecordIsRefused) {
    std::vector<std::uint8_t> record = readAll(art::letteringOf("bitmaps/win.bmp"));
    ASSERT_GT(record.size(), 100u);
    record.resize(record.size() - 1);
    art::Fonts fonts;
    EXPECT_FALSE(fonts.replay(record));
    EXPECT_FALSE(fonts.replaying());
}

}  // namespace
