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
    void clear() {
        counts_.clear();
        otherPieces_ = -1;
        quietTurns_ = 0;
    }
    // The position (its positionKey) that one of its turns has left, with the number of pieces
    // the other side had left then (-1: not counted).
    void add(std::uint64_t key, int otherPieces = -1) {
        ++counts_[key];
        quietTurns_ = otherPieces >= 0 && otherPieces == otherPieces_ ? quietTurns_ + 1 : 0;
        otherPieces_ = otherPieces;
    }
    // Its turns in a row, up to the last, that took nothing.
    int quietTurns() const { return quietTurns_; }
    // How many of its turns have left this position.
    int count(std::uint64_t key) const {
        const auto found = counts_.find(key);
        return found == counts_.end() ? 0 : found->second;
    }

  private:
    std::unordered_map<std::uint64_t, int> counts_;
    int otherPieces_ = -1;
    int quietTurns_ = 0;
};

}  // namespace computer
