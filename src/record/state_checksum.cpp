#include "record/state_checksum.h"

#include "board/board.h"
#include "board/state_fields.h"
#include "common/timers.h"
#include "platform/fnv1a.h"
#include "platform/platform.h"

namespace {

// Each value, cut to 32 bits, mixed in with one multiplication: every step is one-to-one in
// the sum so far, so two states that differ in one value never give the same checksum.
class Summer {
  public:
    void number(const char*, long long value) { add(static_cast<std::uint32_t>(value)); }
    void array(const char*, const long long* values, int count) {
        for (int i = 0; i < count; ++i) {
            add(static_cast<std::uint32_t>(values[i]));
        }
    }
    void add(std::uint32_t value) { sum_.add(value); }
    // A last mix (one-to-one as well) spreads a change over every digit.
    std::uint32_t result() const {
        std::uint32_t h = sum_.value;
        h ^= h >> 16;
        h *= 0x85EBCA6Bu;
        h ^= h >> 13;
        h *= 0xC2B2AE35u;
        h ^= h >> 16;
        return h;
    }

  private:
    plat::Fnv1a32 sum_;
};

}  // namespace

std::uint32_t stateChecksum() {
    Summer summer;
    visitGameStateFields(gameState, summer);
    for (const Cell& cell : board.cells) {
        visitCellFields(cell, summer);
    }
    for (int i = 0; i < TIMER_COUNT; ++i) {
        summer.add(static_cast<std::uint32_t>(timerBank.counters[i]));
        summer.add(timerBank.running[i]);
    }
    summer.add(plat::pictureLoadDigest());
    return summer.result();
}
