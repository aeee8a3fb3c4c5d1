// Whole headless games against the computer, for the tests that play one to its end: the game is
// driven frame by frame from the test, and its recording is replayed by the plain runner and
// compared with the game as it ended.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "board/board.h"
#include "platform/objects.h"

namespace computer_game {

// Runs the game from its first frame: "Nouvelle partie" is clicked in the first two frames, then
// `play` gives each frame's mouse records (returning false ends the run). The run also ends
// `framesAfterEnd` frames after the result picture is up, or after `frameLimit` frames.
void playNewGame(const std::function<bool(std::vector<plat::MouseRecord>&)>& play, int frameLimit,
                 int framesAfterEnd);

// Where a game ended: its frame count, the sounds asked for (frame, sound id), the board and
// every field of the state (as the runner's dump writes them).
struct GameEnd {
    int frames = 0;
    std::vector<std::pair<int, int>> sounds;
    Board board{};
    std::string state;
};
GameEnd gameEnd();

// Replays RECORDING with the plain runner, in a fresh run, and expects it to end exactly where
// END was: frame count, sounds, board and every field of the state.
void expectReplaysTo(const std::string& recording, const GameEnd& end);

}  // namespace computer_game
