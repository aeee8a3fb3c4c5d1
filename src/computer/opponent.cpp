#include "computer/opponent.h"

#include <algorithm>

#include "input/input.h"

namespace computer {

namespace {

// The phase is part of what a plan was made for.
std::uint64_t stateKey(const Position& position, const GameState& state) {
    const std::uint64_t phase = state.playPhase ? 1 : state.reinforcementPhase ? 2 : 3;
    return positionKey(position) ^ (phase * 0xD1B54A32D192ED03ull);
}

}  // namespace

int clickX(int square) {
    return std::min(columnOf(square) * SQUARE_SIZE + SQUARE_SIZE / 2, kCursorLimitX - 1);
}

int clickY(int square) {
    return std::min(rowOf(square) * SQUARE_SIZE + SQUARE_SIZE / 2, kCursorLimitY - 1);
}

bool sideHasTurn(const GameState& state, int side) {
    if (!state.firstFrameDone || state.menuVisible || state.saveScreenActive ||
        state.loadScreenActive || state.demoMode || state.gameOver) {
        return false;
    }
    const int toMove = sideToMove(state);
    if (state.placementPhase) {
        if (state.reinforcementPhase) {
            return (toMove ^ 1) == side && state.reserve[side] > 0;
        }
        return toMove == side;
    }
    return state.playPhase && toMove == side;
}

Opponent::Opponent(int side, int level, std::uint64_t seed, HandPace pace)
    : side_(side), level_(level), seed_(seed), hand_(pace) {}

void Opponent::startThinking(const Position& now, const GameState& state) {
    if (state.placementPhase) {
        if (!state.reinforcementPhase) {
            history_.clear();  // a new game
        }
        planner_.startPlacement(now, !state.reinforcementPhase, level_, seed_);
    } else {
        const int cursor = squareIndex(std::min(state.cursorX / SQUARE_SIZE, BOARD_COLUMNS - 1),
                                       std::min(state.cursorY / SQUARE_SIZE, BOARD_ROWS - 1));
        planner_.startTurn(now, level_, seed_, cursor, &history_);
    }
    thinking_ = true;
}

void Opponent::adoptPlan(const Position& now, std::uint64_t key) {
    plan_ = planner_.plan();
    planReady_ = true;
    thinking_ = false;
    next_ = 0;
    // What the position should be before each action, so that anything unexpected (a loaded
    // game, a new game) makes it think again rather than click blindly.
    expectedKeys_.clear();
    expectedKeys_.push_back(key);
    Position position = now;
    const std::uint64_t phaseBits = key ^ positionKey(now);
    planEndsTurn_ = false;
    for (const Action& action : plan_.actions) {
        switch (action.kind) {
            case ActionKind::Place:
                applyPlacement(position, action.to, side_);
                break;
            case ActionKind::Capture:
                applyCapture(position, action.from,
                             captureRuleFor(position, action.from, action.to));
                break;
            case ActionKind::Step:
                planEndsTurn_ = applyStep(position, action.from, action.to);
                break;
        }
        expectedKeys_.push_back(positionKey(position) ^ phaseBits);
    }
    leftKey_ = positionKey(position);
    leftOtherPieces_ = position.count[side_ ^ 1];
}

// The square to click next for the current action: its piece when that piece is not the
// selected one, else its target.
int Opponent::aimFor(const GameState& state) const {
    const Action& action = plan_.actions[next_];
    if (action.kind == ActionKind::Place) {
        return action.to;
    }
    const bool selected =
        state.selectionActive && squareIndex(state.selectedX, state.selectedY) == action.from;
    return selected ? action.to : action.from;
}

void Opponent::betweenFrames(const Board& board, const GameState& state, bool escapeDown,
                             std::vector<plat::MouseRecord>& out) {
    thought_ = false;
    if (hand_.holding()) {
        // The button it pressed is let go whatever happened in that frame.
        hand_.nextRecords(state.cursorX, state.cursorY, out);
        takesMouse_ = true;
        return;
    }
    if (escapeDown || !sideHasTurn(state, side_)) {
        hand_.forgetAim();
        takesMouse_ = false;
        return;
    }
    takesMouse_ = true;
    if (state.leftButton) {
        // It takes the turn with the button held: a held button never acts for it.
        Hand::release(out);
        return;
    }
    Position now;
    readPosition(board, state, side_, now);
    const std::uint64_t key = stateKey(now, state);
    if (planReady_) {
        const bool onCourse = next_ < plan_.actions.size() && expectedKeys_[next_] == key;
        const bool waiting =
            next_ >= plan_.actions.size() && !plan_.endsTurn && expectedKeys_.back() == key;
        if (waiting) {
            return;  // no piece can end the turn: nothing more to click
        }
        if (!onCourse) {
            planReady_ = false;
        }
    }
    if (!planReady_) {
        if (!thinking_ || thinkingKey_ != key) {
            startThinking(now, state);
            thinkingKey_ = key;
        }
        thought_ = true;
        if (!planner_.think(levelSettings(level_).workPerFrame)) {
            return;  // still thinking: the cursor rests
        }
        adoptPlan(now, key);
        if (plan_.actions.empty()) {
            return;
        }
    }
    const int square = aimFor(state);
    hand_.aimAt(clickX(square), clickY(square));
    const Hand::Outcome outcome = hand_.nextRecords(state.cursorX, state.cursorY, out);
    const Action& action = plan_.actions[next_];
    if (outcome == Hand::Outcome::Pressed && square == action.to) {
        ++next_;
        if (next_ == plan_.actions.size() && planEndsTurn_) {
            history_.add(leftKey_, leftOtherPieces_);
        }
    }
}

}  // namespace computer
