// The rules on their own, for their tests and the computer's: the game's globals as the process
// starts, no platform object, the board cleared and the menu closed. The tests call the rules'
// sections directly, as a frame would; whatever the rules draw or play meanwhile goes nowhere
// (in the rules' own tests, to the log of tests/rules/rules_calls.h).
#pragma once

#include <gtest/gtest.h>

#include <compare>
#include <cstdlib>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "board/board.h"
#include "board/end_of_game.h"
#include "board/placement.h"
#include "board/play.h"
#include "common/platform_objects.h"
#include "common/timers.h"

// A move the rules made: the piece on (fromX, fromY) went to (toX, toY), by a step or a capture.
struct RulesMove {
    int fromX;
    int fromY;
    int toX;
    int toY;
    bool capture;
    auto operator<=>(const RulesMove&) const = default;
};
inline std::ostream& operator<<(std::ostream& out, const RulesMove& move) {
    return out << (move.capture ? "capture " : "step ") << "(" << move.fromX << "," << move.fromY
               << ") to (" << move.toX << "," << move.toY << ")";
}

class RulesGame : public ::testing::Test {
  protected:
    void SetUp() override {
        resetProcessState();
        resetTimers();
        resetPlatformObjects();
        clearBoard();
        gameState.menuVisible = 0;
    }

    // The cursor in the middle of square (x, y), the button held, as the input section leaves
    // them for the rest of a frame.
    static void holdOver(int x, int y) {
        gameState.cursorX = x * SQUARE_SIZE + SQUARE_SIZE / 2;
        gameState.cursorY = y * SQUARE_SIZE + SQUARE_SIZE / 2;
        gameState.leftButton = 1;
    }
    static void releaseButton() { gameState.leftButton = 0; }

    // The play section of one frame, with the levels brought up to date first as the board
    // drawing does.
    static void playFrame() {
        updateLevels();
        updatePlay();
    }
    // Holds the button over (x, y) for one play frame.
    static void clickSquare(int x, int y) {
        holdOver(x, y);
        playFrame();
    }

    // Starts the play phase with white to move and the given counts.
    static void startPlay(int whiteOnBoard = 10, int blackOnBoard = 10) {
        gameState.playPhase = 1;
        gameState.placementPhase = 0;
        gameState.currentPlayer = PLAYER_WHITE;
        gameState.onBoard[PLAYER_WHITE] = whiteOnBoard;
        gameState.onBoard[PLAYER_BLACK] = blackOnBoard;
    }

    static std::string text() { return textBuffer; }

    // Every move the rules accept from the game's state as it stands, found by trying, on a copy
    // of the state, every square as the selection and then every square as the target: a move is
    // a target's click after which a piece stands elsewhere. A capture is a move to a square
    // that is not around the piece. The state is left as it was.
    static std::set<RulesMove> movesTheRulesAccept() {
        const Board startBoard = board;
        const GameState original = gameState;
        GameState startState = gameState;
        startState.selectionActive = 0;  // a click on a square of the side selects it anew
        std::set<RulesMove> moves;
        forEachSquare([&](int fromX, int fromY) {
            clickFrom(startBoard, startState, fromX, fromY);
            if (!gameState.selectionActive || gameState.selectedX != fromX ||
                gameState.selectedY != fromY) {
                return;
            }
            const Board selectedBoard = board;
            const GameState selectedState = gameState;
            forEachSquare([&](int toX, int toY) {
                clickFrom(selectedBoard, selectedState, toX, toY);
                if (samePieces(board, selectedBoard)) {
                    return;
                }
                const bool around = std::abs(toX - fromX) <= 1 && std::abs(toY - fromY) <= 1;
                const RulesMove move{fromX, fromY, toX, toY, !around};
                if (cellAt(fromX, fromY).occupied != -1 || cellAt(toX, toY).occupied == -1) {
                    ADD_FAILURE() << "the click made another move than " << move;
                }
                moves.insert(move);
            });
        });
        board = startBoard;
        gameState = original;
        return moves;
    }

    // Calls fn(x, y) for every square of the board.
    template <typename Fn>
    static void forEachSquare(Fn fn) {
        for (int x = 0; x < BOARD_COLUMNS; ++x) {
            for (int y = 0; y < BOARD_ROWS; ++y) {
                fn(x, y);
            }
        }
    }

    // From the given board and state, one play frame with the button held over (x, y), then
    // the button let go.
    static void clickFrom(const Board& from, const GameState& state, int x, int y) {
        board = from;
        gameState = state;
        clickSquare(x, y);
        releaseButton();
    }

    // True when the same squares hold pieces of the same sides.
    static bool samePieces(const Board& a, const Board& b) {
        for (int i = 0; i < BOARD_CELLS; ++i) {
            const Cell& x = a.cells[i];
            const Cell& y = b.cells[i];
            if ((x.occupied == -1) != (y.occupied == -1) ||
                (x.occupied != -1 && x.owner != y.owner)) {
                return false;
            }
        }
        return true;
    }
};
