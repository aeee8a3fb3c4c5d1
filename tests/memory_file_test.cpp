// The RIFF reader over a block: chunks found among their parent's children, pad bytes of odd
// sizes, and no read outside the block whatever the headers claim.
#include "sound/memory_file.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

// The four-character codes of the form type and of the two chunks these tests search for.
constexpr std::uint32_t kWave = fourCc('W', 'A', 'V', 'E');
constexpr std::uint32_t kFmt = fourCc('f', 'm', 't', ' ');
constexpr std::uint32_t kData = fourCc('d', 'a', 't', 'a');

// Builds RIFF images byte by byte.
struct Image {
    std::vector<std::uint8_t> bytes;

    Image& text(const char* four) {
        for (int i = 0; i < 4; ++i) {
            bytes.push_back(static_cast<std::uint8_t>(four[i]));
        }
        return *this;
    }
    Image& u32(std::uint32_t value) {
        for (int i = 0; i < 4; ++i) {
            // Least significant byte first, because RIFF sizes are little-endian.
            bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
        }
        return *this;
    }
    Image& fill(std::size_t count, std::uint8_t value) {
        bytes.resize(bytes.size() + count, value);
        return *this;
    }
    // A chunk with `count` bytes of `value`, and its pad byte when the count is odd.
    Image& chunk(const char* id, std::size_t count, std::uint8_t value) {
        // The size field holds `count` without the pad byte; padding odd chunks to an even length
        // makes the next chunk start at an even offset, and 0xEE keeps the pad distinct from the
        // fill.
        text(id).u32(static_cast<std::uint32_t>(count)).fill(count, value);
        if (count % 2 == 1) {
            bytes.push_back(0xEE);
        }
        return *this;
    }
    MemoryFile file() const {
        return MemoryFile(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    }
};

// RIFF, its size (what follows the size field), WAVE.
Image waveHeader(std::uint32_t riffSize) {
    // riffSize counts everything after the size field, so it includes the four bytes of WAVE.
    Image image;
    image.text("RIFF").u32(riffSize).text("WAVE");
    return image;
}

Image wave(const std::vector<std::pair<const char*, std::size_t>>& chunks) {
    Image body;
    for (const auto& [id, count] : chunks) {
        // Each chunk is filled with its own count (a 40-byte data chunk holds forty bytes of 40),
        // so bytes read back show which chunk they came from.
        body.chunk(id, count, static_cast<std::uint8_t>(count));
    }
    // Four bytes for WAVE plus the chunks: fmt 16 and data 40 give 4 + 24 + 48 = 76.
    Image image = waveHeader(static_cast<std::uint32_t>(4 + body.bytes.size()));
    for (const std::uint8_t byte : body.bytes) {
        image.bytes.push_back(byte);
    }
    return image;
}

TEST(MemoryFileTest, FindsTheChunksOfAWaveForm) {
    struct Case {
        const char* name;
        Image image;
        std::uint32_t dataSize;
        std::uint32_t dataOffset;
    };
    // Offsets are 12 bytes of form header plus, for each earlier chunk, 8 bytes of header, its
    // data and its pad, then the data chunk's own 8: 12 + 24 + 8 = 44; with fact, 48 + 8 = 56;
    // with LIST 7 and its pad, 52 + 8 = 60; with data first, 12 + 8 = 20.
    const std::vector<Case> cases = {
        {"fmt then data", wave({{"fmt ", 16}, {"data", 40}}), 40, 44},
        {"a fact chunk between", wave({{"fmt ", 16}, {"fact", 4}, {"data", 40}}), 40, 56},
        {"an odd chunk with its pad byte", wave({{"fmt ", 16}, {"LIST", 7}, {"data", 3}}), 3, 60},
        {"data before fmt", wave({{"data", 10}, {"fmt ", 16}}), 10, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryFile file = c.image.file();
        ChunkInfo form;
        ASSERT_TRUE(file.descendRiff(kWave, form));
        EXPECT_EQ(form.formType, kWave);
        // 12 is just past RIFF, the size field and WAVE.
        EXPECT_EQ(file.position(), 12u);
        ChunkInfo data;
        ASSERT_TRUE(file.descendChunk(kData, &form, data));
        EXPECT_EQ(data.size, c.dataSize);
        EXPECT_EQ(data.dataOffset, c.dataOffset);
        EXPECT_EQ(file.position(), c.dataOffset);
        std::vector<std::uint8_t> samples(data.size);
        EXPECT_EQ(file.read(samples.data(), data.size), data.size);
        EXPECT_EQ(samples,
                  std::vector<std::uint8_t>(data.size, static_cast<std::uint8_t>(data.size)));
    }
}

TEST(MemoryFileTest, EighteenBytesFromASixteenByteFormatChunk) {
    // The two bytes after a plain PCM format chunk are the next chunk's first two.
    const Image image = wave({{"fmt ", 16}, {"data", 4}});
    MemoryFile file = image.file();
    ChunkInfo form;
    ChunkInfo format;
    ASSERT_TRUE(file.descendRiff(kWave, form));
    ASSERT_TRUE(file.descendChunk(kFmt, &form, format));
    std::uint8_t bytes[18] = {};
    // read is bounded by the block, not by the chunk, so 18 bytes come back: the 16 bytes of fmt,
    // then the first two letters of the data chunk's id.
    ASSERT_EQ(file.read(bytes, 18), 18u);
    EXPECT_EQ(bytes[15], 16);
    EXPECT_EQ(bytes[16], 'd');
    EXPECT_EQ(bytes[17], 'a');
    // ascend moves to the end of the chunk as its header gives it, 12 + 8 + 16 = 36, whatever was
    // read.
    ASSERT_TRUE(file.ascend(format));
    EXPECT_EQ(file.position(), 36u);
}

TEST(MemoryFileTest, ChunksPastTheEndAreCutAtTheEndOfTheBlock) {
    // The data chunk claims 1000 bytes; the block holds 6 of them.
    Image image = waveHeader(1000);
    // The block is 12 + 24 + 8 + 6 = 50 bytes long.
    image.chunk("fmt ", 16, 1).text("data").u32(1000).fill(6, 0x55);
    MemoryFile file = image.file();
    ChunkInfo form;
    ChunkInfo data;
    ASSERT_TRUE(file.descendRiff(kWave, form));
    ASSERT_TRUE(file.descendChunk(kData, &form, data));
    EXPECT_EQ(data.size, 1000u);  // what the header says
    std::vector<std::uint8_t> samples(1000, 0);
    // Reading stops at the block's end: 6 bytes, then 0 on the next call.
    EXPECT_EQ(file.read(samples.data(), 1000), 6u);
    EXPECT_EQ(std::count(samples.begin(), samples.end(), 0x55), 6);
    EXPECT_EQ(file.read(samples.data(), 1000), 0u);
    ASSERT_TRUE(file.ascend(data));
    // ascend lands on the block end, 50, rather than on 44 + 1000.
    EXPECT_EQ(file.position(), image.bytes.size());
}

TEST(MemoryFileTest, DamagedImagesFindNothingAndReadNothingOutside) {
    Image hugeChunk = waveHeader(0xFFFFFFFF);
    // Skipping an fmt chunk of size 0xFFFFFFFF would go past the block, so the data chunk behind
    // it is never reached.
    hugeChunk.text("fmt ").u32(0xFFFFFFFF).fill(8, 0).text("data").u32(4).fill(4, 0);
    Image hugeOddChunk = waveHeader(0xFFFFFFFF);
    // With the offset and the 8-byte header added, 0xFFFFFFFE (or its pad) no longer fits in 32
    // bits.
    hugeOddChunk.text("junk").u32(0xFFFFFFFE).text("data").u32(4).fill(4, 0);
    // 4 + 24 covers WAVE and the fmt chunk only, so the data chunk lies outside its form.
    Image childPastParent = waveHeader(4 + 24);  // the form ends before its data chunk
    childPastParent.chunk("fmt ", 16, 1).chunk("data", 8, 2);
    Image otherForm;
    otherForm.text("RIFF").u32(12).text("AVI ").chunk("data", 4, 0);
    Image notRiff;
    notRiff.text("RIFX").u32(12).text("WAVE").chunk("data", 4, 0);
    Image headerCut;
    // Only two bytes of the form type follow the size.
    headerCut.text("RIFF").u32(100).fill(1, 'W').fill(1, 'A');
    Image chunkHeaderCut = waveHeader(100);
    // The data id is followed by only three of its four size bytes.
    chunkHeaderCut.text("data").fill(3, 0);
    struct Case {
        const char* name;
        Image image;
        bool form;
    };
    const std::vector<Case> cases = {
        {"a chunk of 4 GB hides the data", hugeChunk, true},
        {"an odd size near 4 GB", hugeOddChunk, true},
        {"a child beyond its form's end", childPastParent, true},
        {"another form type", otherForm, false},
        {"not RIFF", notRiff, false},
        {"the form type cut", headerCut, false},
        {"the data chunk's header cut", chunkHeaderCut, true},
        {"empty", Image{}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryFile file = c.image.file();
        ChunkInfo form;
        ASSERT_EQ(file.descendRiff(kWave, form), c.form);
        ChunkInfo data;
        // When the form is not found the search has no parent. In every case no data chunk may be
        // found, and the position must stay inside the block.
        EXPECT_FALSE(file.descendChunk(kData, c.form ? &form : nullptr, data));
        EXPECT_LE(file.position(), c.image.bytes.size());
    }
}

TEST(MemoryFileTest, RandomBytesNeverLeadOutsideTheBlock) {
    // A fixed seed makes every run check the same 2000 images.
    std::mt19937 random(99);
    for (int round = 0; round < 2000; ++round) {
        // Real headers with random sizes, then random bytes.
        Image image = waveHeader(static_cast<std::uint32_t>(random()));
        const int chunks = static_cast<int>(random() % 4);
        for (int i = 0; i < chunks; ++i) {
            image.text(random() % 2 == 0 ? "fmt " : "LIST")
                .u32(random() % 3 == 0 ? static_cast<std::uint32_t>(random()) : random() % 40);
            image.fill(random() % 20, static_cast<std::uint8_t>(random()));
        }
        image.text("data").u32(static_cast<std::uint32_t>(random()));
        image.fill(random() % 10, 1);
        // Cut to a random length from 0 to the full size, so the cut can fall inside any header.
        image.bytes.resize(random() % (image.bytes.size() + 1));
        // The reader gets a block of exactly that size, so that any read past it is caught
        // by the sanitizer builds.
        std::vector<std::uint8_t> block(image.bytes);
        MemoryFile file(block.data(), static_cast<std::uint32_t>(block.size()));
        ChunkInfo form;
        ChunkInfo chunk;
        std::uint8_t buffer[64];
        if (file.descendRiff(kWave, form)) {
            if (file.descendChunk(kFmt, &form, chunk)) {
                file.read(buffer, sizeof buffer);
                file.ascend(chunk);
            }
            file.descendChunk(kData, &form, chunk);
            // descendChunk may fail here; reading must still return at most the buffer's size.
            EXPECT_LE(file.read(buffer, sizeof buffer), sizeof buffer);
        }
        ASSERT_LE(file.position(), block.size());
    }
}

}  // namespace
