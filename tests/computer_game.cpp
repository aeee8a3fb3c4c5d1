/*
 * Plays whole headless games against the computer and checks that their recordings replay to the
 * same end. playNewGame installs a per-frame driver on the headless platform that clicks "Nouvelle
 * partie" and then forwards the test's mouse records until the test, the game's end or a frame
 * limit stops it. gameEnd snapshots the frame count, sounds, board and state dump from the same
 * global state that expectReplaysTo later reads after running a recording through the replay
 * runner, so the snapshot must be taken before the replay.
 */
#include "computer_game.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "board_compare.h"
#include "kit/dump.h"
#include "kit/script.h"
#include "kit/sounds.h"
#include "platform/headless/headless.h"
#include "replay/runner.h"
#include "shell/app.h"
#include "test_support.h"

namespace computer_game {

namespace hl = plat::headless;

namespace {

// Pairs each logged sound's frame with the sound id its buffer handle maps to, in log order.
std::vector<std::pair<int, int>> soundsSoFar() {
    std::vector<std::pair<int, int>> sounds;
    for (const hl::SoundEvent& event : hl::soundLog()) {
        sounds.emplace_back(event.frame, kit::soundIdOf(event.bufferHandle));
    }
    return sounds;
}

}  // namespace

void playNewGame(const std::function<bool(std::vector<plat::MouseRecord>&)>& play, int frameLimit,
                 int framesAfterEnd) {
    // 0 queues the press, 1 queues its release, and from 2 on each frame's records come from
    // `play`.
    int stage = 0;
    int afterEnd = 0;
    hl::setDriver([&] {
        std::vector<plat::MouseRecord> records;
        if (stage == 0) {  // "Nouvelle partie"
            // Moves the cursor by the two offsets, then presses button 0 (0x80 is the pressed
            // value).
            records = {{plat::kMouseOffsetX, 10},
                       {plat::kMouseOffsetY, -203},
                       {plat::kMouseOffsetButton0, 0x80}};
            stage = 1;
        } else if (stage == 1) {
            records = {{plat::kMouseOffsetButton0, 0}};
            stage = 2;
        } else if (!play(records)) {
            return false;
        }
        // afterEnd only counts frames once gameOver is set; with the post-increment,
        // framesAfterEnd 0 stops on the first game-over frame and 2 stops on the third.
        if (gameState.gameOver && afterEnd++ >= framesAfterEnd) {
            return false;
        }
        if (hl::frameNumber() > frameLimit) {
            return false;
        }
        // Records are queued and a frame added only after every stop check has passed, so
        // returning false ends the run without another frame.
        for (const plat::MouseRecord& r : records) {
            hl::addMouseRecord(r.offset, r.data);
        }
        hl::addFrames(1);
        return true;
    });
    // A run that ends with hl::RunEnded is caught here, leaving the final state for gameEnd to
    // read.
    try {
        gameMain();
    } catch (const hl::RunEnded&) {
    }
}

GameEnd gameEnd() {
    return GameEnd{hl::frameNumber(), soundsSoFar(), board, kit::stateDumpJson(hl::frameNumber())};
}

void expectReplaysTo(const std::string& recording, const GameEnd& end) {
    std::vector<kit::Command> commands;
    kit::ScriptError scriptError;
    ASSERT_TRUE(kit::parseScript(recording, commands, scriptError))
        << scriptError.line << ": " << scriptError.message;
    // The runner's output and errors go to temporary files; only the output is read, to look for
    // "diverged".
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    EXPECT_EQ(replay::runScript(commands, out, err), 0);
    const std::string outText = readWholeFile(out);
    std::fclose(out);
    std::fclose(err);
    EXPECT_EQ(outText.find("diverged"), std::string::npos) << outText.substr(0, 400);
    // These compare the state left by the replay with the snapshot in `end`.
    EXPECT_EQ(hl::frameNumber(), end.frames);
    EXPECT_EQ(soundsSoFar(), end.sounds);
    EXPECT_EQ(firstDifference(board, end.board), kNoSquare);
    EXPECT_EQ(kit::stateDumpJson(hl::frameNumber()), end.state);
}

}  // namespace computer_game
