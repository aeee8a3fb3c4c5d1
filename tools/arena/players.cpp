/*
 * Provides the players the arena can seat. ComputerPlayer hands each frame to the game's computer
 * opponent and notes whether it pressed. QuickPlayer clicks at once on a random or greedy square,
 * pressing in one frame and releasing in the next. Both turn the board and state they are shown
 * into mouse records, which the arena feeds to the game. ArenaRandom gives the players' seeded
 * random numbers, and parsePlayerChoice, PlayerChoice::name and makePlayer turn the command line's
 * player names into players.
 */
#include "arena/players.h"

#include <algorithm>

#include "computer/position.h"

namespace arena {

namespace {

using computer::kNeighbourOffsets;
using computer::Position;
using computer::squareIndex;

// Looks only at records from index from on, the ones this player added now, for a button record
// with the down bit 0x80.
bool pressesButton(const std::vector<plat::MouseRecord>& records, std::size_t from) {
    for (std::size_t i = from; i < records.size(); ++i) {
        if (records[i].offset == plat::kMouseOffsetButton0 && (records[i].data & 0x80) != 0) {
            return true;
        }
    }
    return false;
}

class ComputerPlayer final : public Player {
  public:
    ComputerPlayer(int side, int level, std::uint64_t seed, computer::HandPace pace)
        : opponent_(side, level, seed, pace) {}

    void betweenFrames(const Board& board, const GameState& state,
                       std::vector<plat::MouseRecord>& out) override {
        // out may already hold the other side's records; only those from before onward are this
        // player's.
        const std::size_t before = out.size();
        opponent_.betweenFrames(board, state, false, out);
        pressed_ = pressesButton(out, before);
    }
    bool pressedLast() const override { return pressed_; }
    bool thoughtLast() const override { return opponent_.thoughtLastFrame(); }

  private:
    computer::Opponent opponent_;
    bool pressed_ = false;
};

// Clicks at once: a motion straight to the square's centre and a press, then a release.
class QuickPlayer final : public Player {
  public:
    QuickPlayer(bool greedy, int side, std::uint64_t seed)
        : greedy_(greedy), side_(side), random_(seed) {}

    // A click takes two frames: the call after a press only releases. A button the game still sees
    // down on this side's turn is released too. Otherwise, on its turn, it picks a target, moves
    // by the difference from the game's cursor (zero deltas left out) and presses; with no target
    // it writes nothing.
    void betweenFrames(const Board& board, const GameState& state,
                       std::vector<plat::MouseRecord>& out) override {
        pressed_ = false;
        if (holding_ || (state.leftButton && computer::sideHasTurn(state, side_))) {
            out.push_back(plat::MouseRecord{plat::kMouseOffsetButton0, 0});
            holding_ = false;
            return;
        }
        if (!computer::sideHasTurn(state, side_)) {
            return;
        }
        Position position;
        computer::readPosition(board, state, side_, position);
        int target = -1;
        // During placement any empty square may be picked; in play the greedy or the random rule
        // picks.
        if (state.placementPhase) {
            target = pick(emptySquares(position));
        } else {
            target = greedy_ ? greedyClick(position, state) : randomClick(position, state);
        }
        if (target < 0) {
            return;  // nothing does anything: it waits
        }
        const int dx = computer::clickX(target) - state.cursorX;
        const int dy = computer::clickY(target) - state.cursorY;
        if (dx != 0) {
            out.push_back(plat::MouseRecord{plat::kMouseOffsetX, dx});
        }
        if (dy != 0) {
            out.push_back(plat::MouseRecord{plat::kMouseOffsetY, dy});
        }
        out.push_back(plat::MouseRecord{plat::kMouseOffsetButton0, 0x80});
        holding_ = true;
        pressed_ = true;
    }
    bool pressedLast() const override { return pressed_; }

  private:
    // A uniform choice through ArenaRandom::below, or -1 for an empty list, which callers read as
    // nothing to click. The order the squares are listed in, column by column, decides which
    // square a draw gives, so the same seed picks the same squares.
    int pick(const std::vector<int>& squares) {
        if (squares.empty()) {
            return -1;
        }
        return squares[static_cast<std::size_t>(random_.below(squares.size()))];
    }

    static std::vector<int> emptySquares(const Position& position) {
        std::vector<int> squares;
        for (int x = 0; x < BOARD_COLUMNS; ++x) {
            for (int y = 0; y < BOARD_ROWS; ++y) {
                if (position.at[squareIndex(x, y)].owner == computer::kEmpty) {
                    squares.push_back(squareIndex(x, y));
                }
            }
        }
        return squares;
    }

    std::vector<int> ownPieces(const Position& position) const {
        std::vector<int> squares;
        for (int x = 0; x < BOARD_COLUMNS; ++x) {
            for (int y = 0; y < BOARD_ROWS; ++y) {
                if (position.at[squareIndex(x, y)].owner == side_) {
                    squares.push_back(squareIndex(x, y));
                }
            }
        }
        return squares;
    }

    // The empty squares one neighbour offset away from square.
    static std::vector<int> stepsOf(const Position& position, int square) {
        std::vector<int> squares;
        for (const int offset : kNeighbourOffsets) {
            if (position.at[square + offset].owner == computer::kEmpty) {
                squares.push_back(square + offset);
            }
        }
        return squares;
    }

    // The landing square of each capture rule, kept when captureRuleFor finds a rule that applies
    // from square to that landing.
    static std::vector<int> landingsOf(const Position& position, int square) {
        std::vector<int> squares;
        const computer::CaptureRule* rules = computer::captureRules();
        for (int r = 0; r < computer::captureRuleCount(); ++r) {
            const int to = square + rules[r].landing;
            if (computer::captureRuleFor(position, square, to) >= 0) {
                squares.push_back(to);
            }
        }
        return squares;
    }

    // The selected square when it holds one of this side's pieces, else -1.
    int selectedPiece(const Position& position, const GameState& state) const {
        if (!state.selectionActive) {
            return -1;
        }
        const int square = squareIndex(state.selectedX, state.selectedY);
        return position.at[square].owner == side_ ? square : -1;
    }

    // Any own piece, which selects it, or, with an own piece selected, one of its free neighbours
    // or capture landings, all equally likely. A click on a piece may only change the selection.
    int randomClick(const Position& position, const GameState& state) {
        std::vector<int> clicks = ownPieces(position);
        const int selected = selectedPiece(position, state);
        if (selected >= 0) {
            for (int square : stepsOf(position, selected)) {
                clicks.push_back(square);
            }
            for (int square : landingsOf(position, selected)) {
                clicks.push_back(square);
            }
        }
        return pick(clicks);
    }

    // Chooses in this order: a capture landing of the selected piece; a piece that can capture, to
    // select it; a step of the piece it chose before, once that piece is selected; else a new
    // piece with a free neighbour, remembered in stepper_. Example: with no captures, it clicks
    // piece P and sets stepper_ to P; when P is selected on a later call, it clicks one of P's
    // free neighbours.
    int greedyClick(const Position& position, const GameState& state) {
        const int selected = selectedPiece(position, state);
        if (selected >= 0) {
            const std::vector<int> landings = landingsOf(position, selected);
            if (!landings.empty()) {
                return pick(landings);
            }
        }
        std::vector<int> capturers;
        computer::forEachCapture(position, side_, [&](int from, int) {
            // Drops a square only when it repeats the one before, so captures from one piece
            // reported in a row give that piece one entry.
            if (capturers.empty() || capturers.back() != from) {
                capturers.push_back(from);
            }
        });
        if (!capturers.empty()) {
            return pick(capturers);
        }
        if (selected >= 0 && selected == stepper_) {
            const std::vector<int> steps = stepsOf(position, selected);
            if (!steps.empty()) {
                return pick(steps);
            }
        }
        std::vector<int> steppers;
        for (int square : ownPieces(position)) {
            if (!stepsOf(position, square).empty()) {
                steppers.push_back(square);
            }
        }
        // -1 when no piece can step, which makes the player wait.
        stepper_ = pick(steppers);
        return stepper_;
    }

    bool greedy_;
    int side_;
    ArenaRandom random_;
    bool holding_ = false;
    bool pressed_ = false;
    int stepper_ = -1;
};

}  // namespace

// Each call moves the state on by a fixed step and returns the mixed state, so one seed always
// gives one sequence.
std::uint64_t ArenaRandom::next() {
    state_ += 0x9E3779B97F4A7C15ull;
    std::uint64_t z = state_;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

std::uint64_t ArenaRandom::below(std::uint64_t bound) {
    // Draws under the largest multiple of bound are kept, so that every remainder is as likely.
    const std::uint64_t rejected = (0 - bound) % bound;  // 2^64 mod bound
    // Example with bound 3: 2^64 mod 3 is 1, so only a draw of 0 is drawn again, and the 2^64 - 1
    // values kept split evenly over 0, 1 and 2.
    for (;;) {
        const std::uint64_t value = next();
        if (value >= rejected) {
            return value % bound;
        }
    }
}

// The names parsePlayerChoice accepts; ? appears only for a kind outside the three.
std::string PlayerChoice::name() const {
    switch (kind) {
        case Kind::Random:
            return "random";
        case Kind::Greedy:
            return "greedy";
        case Kind::Computer:
            return "computer:" + std::to_string(level);
    }
    return "?";
}

bool parsePlayerChoice(const std::string& text, PlayerChoice& choice) {
    if (text == "random") {
        choice = PlayerChoice{PlayerChoice::Kind::Random, 0};
        return true;
    }
    if (text == "greedy") {
        choice = PlayerChoice{PlayerChoice::Kind::Greedy, 0};
        return true;
    }
    // Exactly computer: followed by one digit from 1 to 3, so computer:4 and computer:10 are
    // refused. choice is left unchanged on any refusal.
    if (text.size() == 10 && text.compare(0, 9, "computer:") == 0 && text[9] >= '1' &&
        text[9] <= '3') {
        choice = PlayerChoice{PlayerChoice::Kind::Computer, text[9] - '0'};
        return true;
    }
    return false;
}

std::unique_ptr<Player> makePlayer(const PlayerChoice& choice, int side, std::uint64_t seed,
                                   computer::HandPace pace) {
    // Random, and any kind not listed, gives a non-greedy QuickPlayer; pace reaches only the
    // computer player.
    switch (choice.kind) {
        case PlayerChoice::Kind::Computer:
            return std::make_unique<ComputerPlayer>(side, choice.level, seed, pace);
        case PlayerChoice::Kind::Greedy:
            return std::make_unique<QuickPlayer>(true, side, seed);
        case PlayerChoice::Kind::Random:
            break;
    }
    return std::make_unique<QuickPlayer>(false, side, seed);
}

}  // namespace arena
