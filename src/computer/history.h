// The positions that the computer's turns have left in the game so far, each with the number of
// times. The game has no rule against repeating a position; the computer keeps away from them
// itself, so that a game where neither side can come closer without loss still moves on.
#pragma once

#include <cstdint>
#include <unordered_map>

namespace computer {

class PositionHistory {
  public:
    // A new game: nothing played yet.
    void clear() { counts_.clear(); }
    // The position (its positionKey) that one of its turns has left.
    void add(std::uint64_t key) { ++counts_[key]; }
    // How many of its turns have left this position.
    int count(std::uint64_t key) const {
        const auto found = counts_.find(key);
        return found == counts_.end() ? 0 : found->second;
    }

  private:
    std::unordered_map<std::uint64_t, int> counts_;
};

}  // namespace computer
