// The one watcher of what the game is given (the recorder, when the game records), the query of
// lost surfaces, and the digest of the pictures that loaded. The operations that deliver
// something to the game tell the watcher themselves (input.cpp, core.cpp, files.cpp).
#include <cstdint>

#include "platform/fnv1a.h"
#include "platform/objects.h"

namespace plat {

namespace {

DeliveryWatcher* watcherSlot = nullptr;
std::uint64_t watcherSetCount = 0;

// The same digest on every system for the same paths and results.
Fnv1a32 pictureDigest;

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
    return pictureDigest.value;
}

namespace detail {

void notePictureLoad(const char* gamePath, bool loaded) {
    for (const char* c = gamePath; c != nullptr && *c != '\0'; ++c) {
        pictureDigest.add(static_cast<std::uint8_t>(*c));
    }
    pictureDigest.add(0);
    pictureDigest.add(loaded ? 1 : 0);
}

void resetPictureLoads() {
    pictureDigest = Fnv1a32{};
}

std::uint64_t watcherGeneration() {
    return watcherSetCount;
}

}  // namespace detail

}  // namespace plat
