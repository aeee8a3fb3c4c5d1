// The game's reader of RIFF files held in memory: the wave images' parser (wave_image.cpp), in the
// place of the system's multimedia file I/O opened on memory. It walks chunk headers that come from
// a file on disk, so every size and offset is computed in 64 bits and checked against the block
// before anything is read: a header may claim any size at all.
#pragma once

#include <cstdint>

// A chunk found by MemoryFile: its identifier, the size its header gives, its form type (for
// RIFF chunks) and where its data starts in the image.
struct ChunkInfo {
    std::uint32_t id = 0;
    std::uint32_t size = 0;
    std::uint32_t formType = 0;
    std::uint32_t dataOffset = 0;
};

constexpr std::uint32_t fourCc(char a, char b, char c, char d) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(a)) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(b)) << 8) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(c)) << 16) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(d)) << 24);
}

// A read-only file over a block of memory in RIFF form. Nothing it does reads outside the
// block: a chunk whose header claims more bytes than the block holds is cut at its end.
class MemoryFile {
  public:
    MemoryFile(const std::uint8_t* data, std::uint32_t size) : data_(data), size_(size) {}
    // Finds the RIFF chunk with this form type at the top of the file, and stands at the start
    // of its data (after the form type).
    bool descendRiff(std::uint32_t formType, ChunkInfo& chunk);
    // Finds the chunk with this identifier among the children of `parent` (or at the top of the
    // file with no parent), from the current position, and stands at the start of its data.
    bool descendChunk(std::uint32_t id, const ChunkInfo* parent, ChunkInfo& chunk);
    // Stands at the end of a chunk (after its pad byte).
    bool ascend(const ChunkInfo& chunk);
    // Copies up to `bytes` bytes from the current position, never past the end of the block.
    // Returns the number copied.
    std::uint32_t read(void* destination, std::uint32_t bytes);
    std::uint32_t position() const { return position_; }

  private:
    const std::uint8_t* data_;
    std::uint32_t size_;
    std::uint32_t position_ = 0;
};
