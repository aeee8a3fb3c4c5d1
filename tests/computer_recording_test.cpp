// A game against the computer, recorded by the game's recorder: the computer's clicks are in the
// recording as ordinary mouse records, so it replays without the computer, to the same end.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "arena/players.h"
#include "board_compare.h"
#include "computer/session.h"
#include "kit/fresh_run.h"
#include "kit/script.h"
#include "kit/sounds.h"
#include "platform/headless/headless.h"
#include "record/recorder.h"
#include "replay/runner.h"
#include "shell/app.h"
#include "shell/command_line.h"
#include "test_support.h"

namespace {

namespace hl = plat::headless;

std::vector<std::pair<int, int>> soundsSoFar() {
    std::vector<std::pair<int, int>> sounds;
    for (const hl::SoundEvent& event : hl::soundLog()) {
        sounds.emplace_back(event.frame, kit::soundIdOf(event.bufferHandle));
    }
    return sounds;
}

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
    int stage = 0;
    int afterEnd = 0;
    hl::setDriver([&] {
        std::vector<plat::MouseRecord> records;
        if (stage == 0) {  // "Nouvelle partie"
            records = {{plat::kMouseOffsetX, 10},
                       {plat::kMouseOffsetY, -203},
                       {plat::kMouseOffsetButton0, 0x80}};
            stage = 1;
        } else if (stage == 1) {
            records = {{plat::kMouseOffsetButton0, 0}};
            stage = 2;
        } else {
            black->betweenFrames(board, gameState, records);
        }
        if (gameState.gameOver && ++afterEnd > 5) {
            return false;
        }
        if (hl::frameNumber() > 200000) {
            return false;
        }
        for (const plat::MouseRecord& r : records) {
            hl::addMouseRecord(r.offset, r.data);
        }
        hl::addFrames(1);
        return true;
    });
    try {
        gameMain();
    } catch (const hl::RunEnded&) {
    }
    stopRecording(0);
    computer::playSide(PLAYER_WHITE, 0);
    ASSERT_TRUE(gameState.gameOver) << "no result picture after " << hl::frameNumber() << " frames";
    EXPECT_GT(gameState.onBoard[PLAYER_WHITE], 0) << "the computer lost to random clicks";
    const int frames = hl::frameNumber();
    const Board finalBoard = board;
    const GameState finalState = gameState;
    const std::vector<std::pair<int, int>> sounds = soundsSoFar();
    const std::string recording = readWholeFile(record);
    std::fclose(record);
    releaseAll();

    EXPECT_NE(
        recording.find("\n# run: the game in its window: gorvendal --computer white --level 3, "
                       "the computer playing white at level 3, normal pace\n"),
        std::string::npos)
        << recording.substr(0, 300);
    EXPECT_EQ(recording.find("lovelace"), std::string::npos) << "the recording names the player";
    std::vector<kit::Command> commands;
    kit::ScriptError scriptError;
    ASSERT_TRUE(kit::parseScript(recording, commands, scriptError))
        << scriptError.line << ": " << scriptError.message;
    for (const kit::Command& command : commands) {
        EXPECT_NE(command.kind, kit::CommandKind::Computer)
            << "line " << command.line << ": the recording needs no computer command";
    }
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    EXPECT_EQ(replay::runScript(commands, out, err), 0);
    const std::string outText = readWholeFile(out);
    std::fclose(out);
    std::fclose(err);
    EXPECT_EQ(outText.find("diverged"), std::string::npos) << outText.substr(0, 400);
    EXPECT_EQ(hl::frameNumber(), frames);
    EXPECT_EQ(soundsSoFar(), sounds);
    EXPECT_EQ(sounds.back().second, 3);  // the victory
    EXPECT_EQ(firstDifference(board, finalBoard), kNoSquare);
    EXPECT_EQ(gameState.gameOver, finalState.gameOver);
    EXPECT_EQ(gameState.onBoard[0], finalState.onBoard[0]);
    EXPECT_EQ(gameState.onBoard[1], finalState.onBoard[1]);
    EXPECT_EQ(gameState.cursorX, finalState.cursorX);
    EXPECT_EQ(gameState.cursorY, finalState.cursorY);
    releaseAll();
}

}  // namespace
