// How the computer weighs a position: the pieces and their levels, the captures that the side to
// move can make at once, and those its opponent threatens.
#pragma once

#include "computer/position.h"

namespace computer {

// What a level of play looks at; the stronger levels see more.
struct EvaluationWeights {
    bool lookAtCaptures;  // weigh the captures open to either side
    int ownGainPercent;   // of the side to move's best capture sequence
    int threatPercent;    // of the opponent's best capture sequence (what must be parried)
    int approach;         // per square between an enemy piece and each of its nearest hunters
    int hunters;          // pieces that go after each enemy piece
    int gainNodes;        // positions tried when looking for a best capture sequence
    bool chaseBehind;     // the hunter goes after the other's pieces also when it is behind
    int huntDrive;        // how much the hunter's approach counts when it is not ahead (the
                          // side that is ahead: twice)
    bool stuckIsDraw;     // a side to move with neither a step nor a capture: the rules have no
                          // pass, the game stops there won by no one, worth 0 to both
    // The other's last pieces: when it has at most `lastPieces` left and the hunter more, this
    // many hunters go after each of them instead of `hunters` (0: no change).
    int lastPieces;
    int lastPiecesHunters;
};

// The worth of one piece: a piece, its level and its kills.
int pieceWorth(const Piece& piece);
// The worth of a piece that a reinforcement will put down.
inline constexpr int kReinforcementWorth = 900;

// The most that `side` wins by capturing now (pieces taken, levels gained, reinforcements
// earned), trying capture sequences in every order up to `nodes` positions.
int bestCaptureGain(Position& position, int side, int nodes);

// The position for the side to move, in its favour when positive. `hunter`: the side the
// computer plays, which goes after the other's pieces also when neither side is ahead (-1:
// neither).
int evaluate(Position& position, const EvaluationWeights& weights, int hunter = -1);

}  // namespace computer
