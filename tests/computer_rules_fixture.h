// The computer's positions and moves against the game's own rules: a computer position put on
// the game's board, the moves the computer's generator finds in it, its actions clicked through
// the play section, and the moves the rules accept found by clicking (rules_fixture.h).
#pragma once

#include <set>
#include <vector>

#include "computer/position.h"
#include "rules_fixture.h"

class ComputerRulesGame : public RulesGame {
  protected:
    // The game's board and state as the computer's position: its pieces with their kills and
    // moves left, the side to move and its captures so far, in play, nothing selected.
    static void showPosition(const computer::Position& position) {
        clearBoard();
        for (int x = 0; x < BOARD_COLUMNS; ++x) {
            for (int y = 0; y < BOARD_ROWS; ++y) {
                const computer::Piece& piece = position.at[computer::squareIndex(x, y)];
                if (piece.owner == PLAYER_WHITE || piece.owner == PLAYER_BLACK) {
                    placePiece(x, y, piece.owner, piece.kills);
                    Cell& cell = cellAt(x, y);
                    updateCellLevel(cell);
                    cell.movesLeft = piece.movesLeft;
                }
            }
        }
        startPlay(position.count[PLAYER_WHITE], position.count[PLAYER_BLACK]);
        gameState.currentPlayer = static_cast<std::uint8_t>(position.side);
        gameState.capturesThisTurn = position.captures;
        gameState.selectionActive = 0;
    }

    // The moves the computer's generator finds for the side to move (forEachCapture and
    // forEachStep, as its search expands a position), as squares of the game's board.
    static std::set<RulesMove> generatedMoves(const computer::Position& position) {
        std::set<RulesMove> moves;
        computer::forEachCapture(position, position.side, [&](int from, int rule) {
            moves.insert(moveOf(from, from + computer::captureRules()[rule].landing, true));
        });
        computer::forEachStep(position, position.side,
                              [&](int from, int to) { moves.insert(moveOf(from, to, false)); });
        return moves;
    }

    // The computer's actions clicked through the play section, each square clicked as a player
    // would: held for one frame, then let go.
    static void clickActions(const std::vector<computer::Action>& actions) {
        for (const computer::Action& action : actions) {
            for (const int square : {action.from, action.to}) {
                clickSquare(computer::columnOf(square), computer::rowOf(square));
                releaseButton();
            }
        }
    }

    static RulesMove moveOf(int from, int to, bool capture) {
        return RulesMove{computer::columnOf(from), computer::rowOf(from), computer::columnOf(to),
                         computer::rowOf(to), capture};
    }
};
