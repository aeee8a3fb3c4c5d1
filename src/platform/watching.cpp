// The one watcher of what the game is given (the recorder, when the game records), the query of
// lost surfaces, and the digest of the pictures that loaded. The operations that deliver
// something to the game tell the watcher themselves (input.cpp, core.cpp, files.cpp).
#include <cstdint>

#include "platform/objects.h"

namespace plat {

namespace {

DeliveryWatcher* watcherSlot = nullptr;
std::uint64_t watcherSetCount = 0;

// FNV-1a: the same digest on every system for the same paths and results.
constexpr std::uint32_t kDigestStart = 2166136261u;
std::uint32_t pictureDigest = kDigestStart;

void addByte(std::uint32_t& digest, std::uint8_t byte) {
    digest = (digest ^ byte) * 16777619u;
}

}  // namespace

void setDeliveryWatcher(DeliveryWatcher* watcher) {
    watcherSlot = watcher;
    ++watcherSetCount;
}

DeliveryWatcher* deliveryWatcher() {
    return watcherSlot;
}

bool displaySurfacesLost() {
    return backend().surfacesLost();
}

std::uint32_t pictureLoadDigest() {
    return pictureDigest;
}

namespace detail {

void notePictureLoad(const char* gamePath, bool loaded) {
    for (const char* c = gamePath; c != nullptr && *c != '\0'; ++c) {
        addByte(pictureDigest, static_cast<std::uint8_t>(*c));
    }
    addByte(pictureDigest, 0);
    addByte(pictureDigest, loaded ? 1 : 0);
}

void resetPictureLoads() {
    pictureDigest = kDigestStart;
}

std::uint64_t watcherGeneration() {
    return watcherSetCount;
}

}  // namespace detail

}  // namespace plat
