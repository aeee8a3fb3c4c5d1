// Taking back a move against the computer: the game returns exactly to the start of an earlier
// turn of the player's (every field, the board, the timers, the frame count, the log of sounds),
// and the game's recording, cut back to there, replays exactly.
#include "computer/take_back.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "arena/players.h"
#include "common/platform_objects.h"
#include "computer/opponent.h"
#include "computer/session.h"
#include "computer_game.h"
#include "kit/dump.h"
#include "kit/fresh_run.h"
#include "platform/headless/headless.h"
#include "record/recorder.h"
#include "test_support.h"

namespace {

namespace hl = plat::headless;

struct Moment {
    std::string dump;  // the whole state and the frame count
    std::vector<hl::SoundEvent> sounds;
};

// Frame and sound of each, for runs whose buffers have other handles.
bool sameSounds(const std::vector<hl::SoundEvent>& a, const std::vector<hl::SoundEvent>& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].frame != b[i].frame || a[i].bufferHandle != b[i].bufferHandle) {
            return false;
        }
    }
    return true;
}

class TakeBack : public HeadlessGame {};

// The computer plays white at level 1; black is a player of random clicks, its records given
// between frames as the player's mouse gives them. Three take-backs: in the placement, at the very
// start of black's fourth turn (nothing moved yet: back to the third, black's piece and the
// computer's reply taken back); in play, in the middle of the computer's reply to black's third
// move (back to the start of that move's turn), and at once again, nothing having moved since
// (back one more turn). The game then plays on to its end, and its recording replays.
TEST_F(TakeBack, ReturnsExactlyToATurnStartAndTheCutRecordingReplays) {
    kit::startFreshRun();
    std::FILE* record = std::tmpfile();
    ASSERT_NE(record, nullptr);
    startRecordingTo(record, "the take-back's test");
    computer::playSide(PLAYER_WHITE, 1, computer::kFastPace);
    std::unique_ptr<arena::Player> black = arena::makePlayer(
        arena::PlayerChoice{arena::PlayerChoice::Kind::Random, 0}, PLAYER_BLACK, 7);

    // The starts of black's turns as the game keeps them, each with its moment.
    std::vector<std::pair<int, Moment>> starts;
    int tookBack = 0;
    std::vector<std::string> failures;
    const auto takeBackTo = [&](const std::pair<int, Moment>& start) {
        const std::string which = "take-back " + std::to_string(tookBack + 1) + " to frame " +
                                  std::to_string(start.first) + ": ";
        if (!computer::takeBack()) {
            failures.push_back(which + "nothing happened");
            return;
        }
        ++tookBack;
        if (kit::stateDumpJson(hl::frameNumber()) != start.second.dump) {
            failures.push_back(which + "the state or the frame count differs");
        }
        if (!sameSounds(hl::soundLog(), start.second.sounds)) {
            failures.push_back(which + "the sounds differ");
        }
        if (hl::windowTitle() != "Gorvendal \x96 \xE0 vous de jouer (ordinateur niveau 1)") {
            failures.push_back(which + "the title is " + hl::windowTitle());
        }
    };
    int firstTakeBack = 0;
    bool blackAskedBefore = false;
    computer_game::playNewGame(
        [&](std::vector<plat::MouseRecord>& records) {
            const bool blackAsked = computer::sideHasTurn(gameState, PLAYER_BLACK);
            if (blackAsked && !blackAskedBefore) {  // this frame end started a turn of black's
                const int frame = hl::frameNumber();
                starts.push_back({frame, {kit::stateDumpJson(frame), hl::soundLog()}});
            }
            blackAskedBefore = blackAsked;
            if (tookBack == 0 && starts.size() == 4 && blackAsked) {
                // Black's fourth placement has just been asked for, nothing moved yet: back to
                // the third, the piece black put down and the computer's reply taken back.
                starts.pop_back();
                firstTakeBack = starts.back().first;
                takeBackTo(starts.back());
            } else if (tookBack == 1 && starts.size() == 13 &&
                       computer::sideHasTurn(gameState, PLAYER_WHITE)) {
                // In play, the computer is replying to black's third move: back to that move's
                // turn.
                takeBackTo(starts.back());
                // At once again, nothing having moved since: the turn before.
                starts.pop_back();
                takeBackTo(starts.back());
                blackAskedBefore = true;
            } else {
                black->betweenFrames(board, gameState, records);
            }
            return true;
        },
        100000, 5);
    stopRecording(0);
    computer::playSide(PLAYER_WHITE, 0);
    for (const std::string& failure : failures) {
        ADD_FAILURE() << failure;
    }
    EXPECT_EQ(tookBack, 3);
    ASSERT_TRUE(gameState.gameOver) << "no result picture after " << hl::frameNumber() << " frames";
    const computer_game::GameEnd end = computer_game::gameEnd();
    const std::string recording = readWholeFile(record);
    std::fclose(record);
    releaseAll();

    EXPECT_NE(recording.find("\n# taken back to the end of frame " + std::to_string(firstTakeBack) +
                             "\n"),
              std::string::npos);
    computer_game::expectReplaysTo(recording, end);
    releaseAll();
}

// Level 3 steers clear of the positions its turns have left: a take-back that left its memory of
// them as it was would make it answer otherwise. Black plays its second move of the game in play,
// the computer answers; at the start of black's next turn, a take-back, and black's very same
// records again: the computer answers with the very same turn, frame for frame.
TEST_F(TakeBack, TheComputerAnswersAsItWouldHaveThen) {
    kit::startFreshRun();
    computer::playSide(PLAYER_WHITE, 3, computer::kFastPace);
    std::unique_ptr<arena::Player> black = arena::makePlayer(
        arena::PlayerChoice{arena::PlayerChoice::Kind::Random, 0}, PLAYER_BLACK, 11);
    enum class Stage { before, recording, replaying } stage = Stage::before;
    int turns = 0;
    bool blackAskedBefore = false;
    std::string twelfth;                                 // the moment black's twelfth turn starts
    std::string thirteenth;                              // and its next
    std::vector<std::vector<plat::MouseRecord>> played;  // black's records, frame by frame
    std::size_t replayed = 0;
    bool compared = false;
    computer_game::playNewGame(
        [&](std::vector<plat::MouseRecord>& records) {
            if (stage != Stage::replaying) {
                const bool blackAsked = computer::sideHasTurn(gameState, PLAYER_BLACK);
                const bool turnStarts = blackAsked && !blackAskedBefore;
                blackAskedBefore = blackAsked;
                turns += turnStarts ? 1 : 0;
                if (turnStarts && turns == 12) {  // black's second turn in play
                    twelfth = kit::stateDumpJson(hl::frameNumber());
                    stage = Stage::recording;
                } else if (turnStarts && turns == 13) {
                    thirteenth = kit::stateDumpJson(hl::frameNumber());
                    EXPECT_TRUE(computer::takeBack());
                    EXPECT_EQ(kit::stateDumpJson(hl::frameNumber()), twelfth);
                    stage = Stage::replaying;
                }
                if (stage != Stage::replaying) {
                    black->betweenFrames(board, gameState, records);
                    if (stage == Stage::recording) {
                        played.push_back(records);
                    }
                    return true;
                }
            }
            if (replayed == played.size()) {
                EXPECT_EQ(kit::stateDumpJson(hl::frameNumber()), thirteenth)
                    << "the computer answered otherwise after the take-back";
                compared = true;
                return false;
            }
            records = played[replayed++];
            return true;
        },
        100000, 0);
    computer::playSide(PLAYER_WHITE, 0);
    EXPECT_TRUE(compared) << "the game did not reach black's thirteenth turn (" << turns
                          << " turns, the game over: " << int{gameState.gameOver} << ")";
    releaseAll();
}

}  // namespace
