#include "computer/take_back.h"

#include <cstdint>
#include <cstring>
#include <deque>
#include <vector>

#include "board/board.h"
#include "common/timers.h"
#include "computer/opponent.h"
#include "computer/title.h"
#include "input/frame_input.h"
#include "platform/fnv1a.h"
#include "platform/platform.h"
#include "platform/take_back.h"

namespace computer {

namespace {

// The moment between two frames when a turn of the player's started.
struct TurnStart {
    GameState state;
    Board board;
    char text[TEXT_BUFFER_SIZE];
    TimerBank timers;
    // A copy of the opponent. Its planner points at the history of the opponent it was copied
    // from, which is the one it is assigned back to: the copy itself never thinks.
    Opponent opponent;
    std::vector<plat::MouseRecord> heldBack;
    std::shared_ptr<const plat::BetweenFramesMark> platform;
    std::uint64_t moves;  // movesKey of the moment
};

struct Turns {
    std::weak_ptr<Opponent> opponent;  // whose game they are
    std::deque<TurnStart> starts;      // oldest first
    // At the last frame end that asked a side for a click: that side (-1: none yet) and
    // movesKey. `gap`: frame ends since then that asked no one (a menu, a screen, a lesson).
    int lastAsked = -1;
    std::uint64_t lastMoves = 0;
    bool gap = false;
    // A turn of the player's has begun and is not kept yet: its start is kept at the first frame
    // end with no button of the player's held, as long as nothing has moved.
    bool pending = false;
};

Turns& turns() {
    static Turns instance;
    return instance;
}

template <class T>
void addValue(plat::Fnv1a64& key, const T& value) {
    key.addBytes(&value, sizeof value);
}

// What moves change: the pieces, the side to move, the phase, the pieces in reserve and on the
// board, the captures of the turn. The cursor, the selection, the blink, the screens are not, nor
// a piece's level and moves per turn, which follow from its kills when the board is drawn.
std::uint64_t movesKey(const Board& b, const GameState& s) {
    plat::Fnv1a64 key;
    for (const Cell& cell : b.cells) {
        addValue(key, cell.owner);
        addValue(key, cell.occupied);
        addValue(key, cell.kills);
        addValue(key, cell.movesLeft);
    }
    addValue(key, s.currentPlayer);
    addValue(key, s.placementPhase);
    addValue(key, s.reinforcementPhase);
    addValue(key, s.playPhase);
    addValue(key, s.gameOver);
    addValue(key, s.reserve);
    addValue(key, s.onBoard);
    addValue(key, s.capturesThisTurn);
    addValue(key, s.pieceCount);
    return key.value;
}

TurnStart keepNow(const Opponent& opponent, std::uint64_t moves) {
    TurnStart start{
        gameState, board, {}, timerBank, opponent, heldBackRecords(), plat::markBetweenFrames(),
        moves};
    std::memcpy(start.text, textBuffer, sizeof start.text);
    return start;
}

void returnTo(const TurnStart& start, Opponent& opponent) {
    gameState = start.state;
    board = start.board;
    std::memcpy(textBuffer, start.text, sizeof start.text);
    timerBank = start.timers;
    opponent = start.opponent;
    returnHeldBackRecords(start.heldBack);
    plat::returnBetweenFrames(*start.platform);
    plat::setWindowTitle(turnTitle(gameState, opponent.side(), opponent.level()).c_str());
    Turns& kept = turns();
    kept.lastAsked = opponent.side() ^ 1;
    kept.lastMoves = start.moves;
    kept.gap = false;
    kept.pending = false;
}

// No button of the player's is down for the coming frame: a turn's start kept then never comes
// back with a button held that the player's hand has long let go. The computer's own press, let go
// by the records it has just put down, is no matter: they come back with it.
bool playerHoldsNoButton(const Opponent& opponent) {
    return gameState.rightButton == 0 && (gameState.leftButton == 0 || opponent.takesMouse());
}

}  // namespace

void keepTurnsAgainst(const std::shared_ptr<Opponent>& opponent) {
    turns() = Turns{};
    turns().opponent = opponent;
    if (opponent == nullptr) {
        plat::setFrameEndHandler(nullptr);
        plat::setTakeBackHandler(nullptr);
        return;
    }
    plat::setFrameEndHandler(noteFrameEnd);
    plat::setTakeBackHandler([] { takeBack(); });
}

void noteFrameEnd() {
    Turns& kept = turns();
    const std::shared_ptr<Opponent> opponent = kept.opponent.lock();
    if (opponent == nullptr) {
        kept.starts.clear();
        return;
    }
    const int computerSide = opponent->side();
    const int playerSide = computerSide ^ 1;
    const int asked = sideHasTurn(gameState, playerSide)     ? playerSide
                      : sideHasTurn(gameState, computerSide) ? computerSide
                                                             : -1;
    if (asked < 0) {
        kept.gap = true;
        return;
    }
    const std::uint64_t moves = movesKey(board, gameState);
    if (kept.gap && moves != kept.lastMoves) {
        // Moves are made only while a side is asked: this is a new game, or a loaded one.
        kept.starts.clear();
        kept.lastAsked = -1;
    }
    if (asked != playerSide) {
        kept.pending = false;
    } else if (kept.lastAsked != playerSide) {
        kept.pending = true;
    } else if (moves != kept.lastMoves) {
        kept.pending = false;  // moved under a button held from before: that start is lost
    }
    if (kept.pending && playerHoldsNoButton(*opponent)) {
        if (static_cast<int>(kept.starts.size()) == kTurnsKept) {
            kept.starts.pop_front();
        }
        kept.starts.push_back(keepNow(*opponent, moves));
        kept.pending = false;
    }
    kept.lastAsked = asked;
    kept.lastMoves = moves;
    kept.gap = false;
}

bool takeBack() {
    Turns& kept = turns();
    const std::shared_ptr<Opponent> opponent = kept.opponent.lock();
    if (opponent == nullptr || kept.starts.empty()) {
        return false;
    }
    if (movesKey(board, gameState) == kept.starts.back().moves) {
        // Nothing has moved since the player's last turn began: the turn before it.
        if (kept.starts.size() < 2) {
            return false;
        }
        kept.starts.pop_back();
    }
    returnTo(kept.starts.back(), *opponent);
    return true;
}

int turnsKept() {
    return static_cast<int>(turns().starts.size());
}

}  // namespace computer
