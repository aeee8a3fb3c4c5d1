// The arena: games between two players, played headless in this process through the game's
// own frames, every click a mouse record in the mouse device's buffer.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "arena/players.h"

namespace arena {

inline constexpr int kTurnLimit = 500;

struct Options {
    PlayerChoice white;
    PlayerChoice black;
    int games = 1;
    std::uint64_t seed = 1;
    bool swap = false;
    std::string recordDir;  // empty: no recordings
    int turnLimit = kTurnLimit;
    std::string pace = "normal";  // the computer's hand: slow, normal or fast
    bool showBoards = false;      // the last board of each unfinished game, under its line
    std::vector<int> only;        // game numbers (from 1) to play, the others left out (empty: all)
};

struct GameResult {
    int winner = -1;  // 0: the --white player, 1: the --black player, -1: unfinished
    int winnerColour = -1;
    int turns = 0;
    int frames = 0;
    int idleClicks = 0;  // presses of the computer in frames where no rule acted
    std::string why;     // for an unfinished game
    bool recordFailed = false;
    // The game as the last frame left it, and the sounds it asked for (frame, SoundId).
    Board finalBoard{};
    GameState finalState{};
    std::vector<std::pair<int, int>> sounds;
};

struct Summary {
    int wins[2] = {0, 0};
    int unfinished = 0;
    int idleClicks = 0;
    long long frames = 0;
    // The computer's time between two frames, in microseconds: every frame it had the turn
    // (or let its button go), and the frames in which it searched.
    std::vector<double> turnFrameMicros;
    std::vector<double> searchFrameMicros;
    // The computer's turns in frames of the game, from the frame the game asks its side to the
    // frame it asks the other: in play (a move with its captures), and each placement.
    std::vector<double> moveFrames;
    std::vector<double> placementFrames;
    // The turns of every game, and of those that ended with a winner.
    std::vector<double> gameTurns;
    std::vector<double> finishedTurns;
};

// Plays game `index` (from 0) in the current working folder, which holds the game's pictures
// and sounds. With a record folder, writes it there as game-NNNN.txt.
GameResult playGame(const Options& options, int index, Summary& summary);

// Every game, one line each on `out`, then the summary. Returns the exit status.
int runArena(const Options& options, std::FILE* out);

// gorvendal-arena's command line.
int arenaMain(int argc, char** argv);

// A board as lines of text, row by row from the top: "." for an empty square, W or B and the
// piece's level for a piece (W2: a white piece of level 2), a space between squares.
void printBoard(const Board& board, std::FILE* out);

// The median, a percentile (0..100) and the maximum of some values (0 when there are none).
double percentile(std::vector<double> values, double percent);

}  // namespace arena
