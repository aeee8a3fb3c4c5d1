// A game against the computer, recorded by the game's recorder: the computer's clicks are in the
// recording as ordinary mouse records, so it replays without the computer, to the same end.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "arena/players.h"
#include "common/platform_objects.h"
#include "computer/session.h"
#include "computer_game.h"
#include "kit/fresh_run.h"
#include "platform/headless/headless.h"
#include "record/recorder.h"
#include "shell/command_line.h"
#include "test_support.h"

namespace {

namespace hl = plat::headless;

class ComputerRecording : public HeadlessGame {};

TEST_F(ComputerRecording, AGameToTheResultPictureReplaysFromTheGamesOwnRecording) {
    kit::startFreshRun();
    std::FILE* record = std::tmpfile();
    ASSERT_NE(record, nullptr);
    // Started as the real entry point starts it, from a command line in a folder that names the
    // player.
    const char* const argv[] = {"/home/lovelace/bin/gorvendal", "--computer", "white", "--level",
                                "3"};
    CommandLine line;
    std::string error;
    ASSERT_TRUE(parseCommandLine(5, argv, line, error)) << error;
    startRecordingTo(record, describeRun(5, argv, line));
    computer::playSide(line.computerSide, line.computerLevel);
    // Black: random clicks, given as the player's records between frames.
    std::unique_ptr<arena::Player> black = arena::makePlayer(
        arena::PlayerChoice{arena::PlayerChoice::Kind::Random, 0}, PLAYER_BLACK, 5);
    computer_game::playNewGame(
        [&](std::vector<plat::MouseRecord>& records) {
            black->betweenFrames(board, gameState, records);
            return true;
        },
        200000, 5);
    stopRecording(0);
    computer::playSide(PLAYER_WHITE, 0);
    ASSERT_TRUE(gameState.gameOver) << "no result picture after " << hl::frameNumber() << " frames";
    EXPECT_GT(gameState.onBoard[PLAYER_WHITE], 0) << "the computer lost to random clicks";
    const computer_game::GameEnd end = computer_game::gameEnd();
    const std::string recording = readWholeFile(record);
    std::fclose(record);
    releaseAll();

    EXPECT_NE(
        recording.find("\n# run: the game in its window: gorvendal --computer white --level 3, "
                       "the computer playing white at level 3, normal pace\n"),
        std::string::npos)
        << recording.substr(0, 300);
    EXPECT_EQ(recording.find("lovelace"), std::string::npos) << "the recording names the player";
    EXPECT_EQ(recording.find("\ncomputer "), std::string::npos)
        << "the recording needs no computer command";
    EXPECT_EQ(end.sounds.back().second, 3);  // the victory
    computer_game::expectReplaysTo(recording, end);
    releaseAll();
}

}  // namespace
