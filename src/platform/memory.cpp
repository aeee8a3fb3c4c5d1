// Memory: locked global blocks (the wave files are held whole in them).
#include <cstdlib>
#include <memory>
#include <unordered_map>

#include "platform/objects.h"

namespace plat {

namespace {

// Releases each block with free, matching the calloc that made it.
struct FreeDeleter {
    void operator()(std::uint8_t* block) const { std::free(block); }
};

// Owns each live block, keyed by its own address, so erasing an entry frees the block and the
// map's size is the live count.
std::unordered_map<std::uint8_t*, std::unique_ptr<std::uint8_t, FreeDeleter>>& blocks() {
    static std::unordered_map<std::uint8_t*, std::unique_ptr<std::uint8_t, FreeDeleter>> live;
    return live;
}

}  // namespace

namespace detail {

// Frees every block still held.
void resetBlocks() {
    blocks().clear();
}

}  // namespace detail

// A request for zero bytes, or a failed allocation, yields null. Every block starts zeroed.
std::uint8_t* globalAllocLocked(std::uint32_t bytes) {
    if (bytes == 0) {
        return nullptr;
    }
    auto* block = static_cast<std::uint8_t*>(std::calloc(bytes, 1));
    if (block == nullptr) {
        return nullptr;
    }
    blocks().emplace(block, std::unique_ptr<std::uint8_t, FreeDeleter>(block));
    return block;
}

// Frees only a pointer that globalAllocLocked returned and that is still live. Null, unknown or
// already freed pointers give false.
bool globalFree(std::uint8_t* block) {
    return block != nullptr && blocks().erase(block) == 1;
}

int liveBlockCount() {
    return static_cast<int>(blocks().size());
}

}  // namespace plat
