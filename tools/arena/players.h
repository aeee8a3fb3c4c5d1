// The players of the arena: the computer at a level, and two simple players that click at
// once (no glide, no rest) among the clicks that do something.
//   random: a uniformly random click among those that do something: an empty square in a
//           placement; in play one of its own pieces, or a step or a capture landing of the
//           selected piece.
//   greedy: a capture whenever one exists (its piece first, then its landing), else a random
//           step (a random piece that can step, then a random step of it); in a placement a
//           random empty square.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "board/board.h"
#include "computer/opponent.h"
#include "platform/platform.h"

namespace arena {

struct PlayerChoice {
    enum class Kind { Random, Greedy, Computer } kind = Kind::Random;
    int level = 0;  // the computer's
    std::string name() const;
};
// "random", "greedy" or "computer:L" with L from 1 to 3.
bool parsePlayerChoice(const std::string& text, PlayerChoice& choice);

// The quick players' random numbers: SplitMix64 and an unbiased draw below a bound, written out
// here so that a seed gives the same games with every compiler and standard library (the
// standard's distributions are not the same from one library to the next).
class ArenaRandom {
  public:
    explicit ArenaRandom(std::uint64_t seed) : state_(seed) {}
    std::uint64_t next();
    // A number from 0 to bound - 1, each as likely (bound > 0).
    std::uint64_t below(std::uint64_t bound);

  private:
    std::uint64_t state_;
};

class Player {
  public:
    virtual ~Player() = default;
    // Between two frames: the records this player's hand adds for the next frame.
    virtual void betweenFrames(const Board& board, const GameState& state,
                               std::vector<plat::MouseRecord>& out) = 0;
    // True when the records it added last press the button.
    virtual bool pressedLast() const = 0;
    // True when the last betweenFrames did search work (the computer only).
    virtual bool thoughtLast() const { return false; }
};

// `pace`: the computer's hand (the quick players click at once).
std::unique_ptr<Player> makePlayer(const PlayerChoice& choice, int side, std::uint64_t seed,
                                   computer::HandPace pace = computer::kNormalPace);

}  // namespace arena
