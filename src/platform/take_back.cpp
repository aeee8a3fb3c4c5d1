// The platform's part of a take-back: the key's handler, the frame-end handler, and the mark of
// the moment between two frames (take_back.h).
#include "platform/take_back.h"

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/objects.h"

namespace plat {

class BetweenFramesMark {
  public:
    std::vector<MouseRecord> mouseRecords;
    bool playerAside = false;
    BackendMark backend;
    std::uint64_t watcherGeneration = 0;
    std::function<void()> returnWatcher;  // empty: no watcher, or one that cannot go back
};

namespace {

struct Handlers {
    std::function<void()> takeBack;
    std::function<void()> frameEnd;
};

Handlers& handlers() {
    static Handlers instance;
    return instance;
}

}  // namespace

namespace detail {

void resetTakeBack() {
    handlers() = Handlers{};
}

}  // namespace detail

void setTakeBackHandler(std::function<void()> handler) {
    handlers().takeBack = std::move(handler);
}

void takeBackKeyPressed() {
    // A copy: the handler may set another.
    const std::function<void()> handler = handlers().takeBack;
    if (handler) {
        handler();
    }
}

void setFrameEndHandler(std::function<void()> handler) {
    handlers().frameEnd = std::move(handler);
}

void frameEnded() {
    const std::function<void()> handler = handlers().frameEnd;
    if (handler) {
        handler();
    }
}

std::shared_ptr<const BetweenFramesMark> markBetweenFrames() {
    auto mark = std::make_shared<BetweenFramesMark>();
    mark->mouseRecords = detail::waitingMouseRecords();
    mark->playerAside = detail::playerRecordsAside();
    backend().markBetweenFrames(mark->backend);
    mark->watcherGeneration = detail::watcherGeneration();
    if (DeliveryWatcher* watcher = detail::watcher()) {
        mark->returnWatcher = watcher->markBetweenFrames();
    }
    return mark;
}

void returnBetweenFrames(const BetweenFramesMark& mark) {
    detail::returnMouseBuffer(mark.mouseRecords, mark.playerAside);
    backend().returnBetweenFrames(mark.backend);
    if (mark.returnWatcher && mark.watcherGeneration == detail::watcherGeneration()) {
        mark.returnWatcher();
    }
}

}  // namespace plat
