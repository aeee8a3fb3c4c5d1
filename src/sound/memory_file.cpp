/*
 * Walks RIFF chunk headers in a memory block through one read position that every method shares.
 * descendRiff or descendChunk searches forward from that position for a matching header and leaves
 * it at the chunk's data; read copies from there and advances; ascend moves past the chunk. A
 * caller descends into a parent, then into each child, reads and ascends, so each child search
 * begins where the last one left off.
 */
#include "sound/memory_file.h"

#include <algorithm>
#include <cstring>

namespace {

// fourCc puts the first letter in the low byte, the order readLe32 reads, so identifiers compare
// directly.
constexpr std::uint32_t kRiff = fourCc('R', 'I', 'F', 'F');
constexpr std::uint32_t kList = fourCc('L', 'I', 'S', 'T');

// The 32-bit little-endian value at `at`; the caller has checked that 4 bytes are there.
std::uint32_t readLe32(const std::uint8_t* data, std::uint64_t at) {
    return static_cast<std::uint32_t>(data[at]) | (static_cast<std::uint32_t>(data[at + 1]) << 8) |
           (static_cast<std::uint32_t>(data[at + 2]) << 16) |
           (static_cast<std::uint32_t>(data[at + 3]) << 24);
}

// Where the chunk whose header is at `at` ends, its pad byte included (may lie past the block).
std::uint64_t chunkEnd(std::uint64_t at, std::uint32_t size) {
    // A chunk at 12 with size 5 ends at 12 + 8 + 5 + 1 = 26; with size 4, at 24.
    return at + 8 + static_cast<std::uint64_t>(size) + (size & 1u);
}

}  // namespace

bool MemoryFile::descendRiff(std::uint32_t formType, ChunkInfo& chunk) {
    if (data_ == nullptr) {
        return false;
    }
    std::uint64_t at = position_;
    // Both header words lie inside the block; a skipped chunk whose size runs past the block puts
    // `at` beyond size_ and ends the search.
    while (at + 8 <= size_) {
        const std::uint32_t id = readLe32(data_, at);
        const std::uint32_t size = readLe32(data_, at + 4);
        // The form type is read only when its 4 bytes are there; a RIFF chunk of another form type
        // is skipped like any chunk.
        if (id == kRiff && at + 12 <= size_ && readLe32(data_, at + 8) == formType) {
            chunk.id = id;
            chunk.size = size;
            chunk.formType = formType;
            // dataOffset points at the form type, where the header's size is counted from; the
            // position stands after it.
            chunk.dataOffset = static_cast<std::uint32_t>(at + 8);
            position_ = static_cast<std::uint32_t>(at + 12);
            return true;
        }
        at = chunkEnd(at, size);
    }
    return false;
}

bool MemoryFile::descendChunk(std::uint32_t id, const ChunkInfo* parent, ChunkInfo& chunk) {
    if (data_ == nullptr) {
        return false;
    }
    std::uint64_t at = position_;
    std::uint64_t end = size_;
    if (parent != nullptr) {
        // The children of a RIFF or LIST chunk start after its form type.
        const std::uint64_t first = static_cast<std::uint64_t>(parent->dataOffset) +
                                    ((parent->id == kRiff || parent->id == kList) ? 4 : 0);
        // The search stops at the parent's claimed end, cut to the block.
        end = std::min<std::uint64_t>(
            end, static_cast<std::uint64_t>(parent->dataOffset) + parent->size);
        // The search keeps going forward from a sibling already ascended past, but never starts
        // before the parent's first child.
        at = std::max(at, first);
    }
    while (at + 8 <= end) {
        const std::uint32_t foundId = readLe32(data_, at);
        const std::uint32_t size = readLe32(data_, at + 4);
        if (foundId == id) {
            chunk.id = id;
            chunk.size = size;
            chunk.formType = 0;
            chunk.dataOffset = static_cast<std::uint32_t>(at + 8);
            std::uint64_t start = at + 8;
            // Without 4 bytes for the form type, it stays 0 and the position stays at the data.
            if ((id == kRiff || id == kList) && at + 12 <= size_) {
                chunk.formType = readLe32(data_, at + 8);
                start += 4;
            }
            position_ = static_cast<std::uint32_t>(start);
            return true;
        }
        at = chunkEnd(at, size);
    }
    return false;
}

bool MemoryFile::ascend(const ChunkInfo& chunk) {
    // Same pad rule as chunkEnd; clamped to the block, so a following read returns 0.
    const std::uint64_t end =
        static_cast<std::uint64_t>(chunk.dataOffset) + chunk.size + (chunk.size & 1u);
    position_ = static_cast<std::uint32_t>(std::min<std::uint64_t>(end, size_));
    return true;
}

std::uint32_t MemoryFile::read(void* destination, std::uint32_t bytes) {
    if (data_ == nullptr || destination == nullptr || position_ >= size_) {
        return 0;
    }
    // position_ < size_ was checked above, so the subtraction cannot wrap.
    const std::uint32_t count = std::min(bytes, size_ - position_);
    std::memcpy(destination, data_ + position_, count);
    position_ += count;
    return count;
}
