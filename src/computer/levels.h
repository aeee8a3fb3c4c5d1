// The three levels of play: what each one looks at and how much work it does.
#pragma once

#include "computer/evaluation.h"

namespace computer {

inline constexpr int kLowestLevel = 1;
inline constexpr int kHighestLevel = 3;

struct LevelSettings {
    EvaluationWeights weights;
    int turnNodes;        // positions inside a turn (after captures and extra steps) looked at
    int replyCandidates;  // best own turns whose strongest answer is looked for (0: none)
    int replyNodes;       // positions inside the answering turn looked at
    int replyPercent;     // how much the answer counts against the turn's own score
    int noise;            // the largest random change to a turn's or a square's score
    int neighbourBonus;   // placing: per own piece around the square (up to three)
    int edgeBonus;        // placing: a square on the board's edge
    int workPerFrame;     // positions weighed between two frames
    int repeatPenalty;    // per time the game has already been in the position a turn leaves
    // Against the other's last few pieces (weights.lastPieces), it looks for the strongest
    // answer to this many of its best turns instead of replyCandidates (0: no change).
    int lastPiecesReplyCandidates;
    // Against the other's last few pieces (huntLastPieces or fewer, while it has more), once
    // this many of its turns in a row have taken nothing, a turn without a capture is a step
    // that the hunt (hunt.h) chooses (0: never).
    int huntAfterQuietTurns;
    int huntLastPieces;
    // The first placement: per piece of the other side around the square.
    int enemyNeighbourPenalty;
};

// Level 1, 2 or 3 (anything else is taken as the nearest of them).
const LevelSettings& levelSettings(int level);

}  // namespace computer
