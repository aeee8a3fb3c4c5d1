// The arena: whole games through the game's frames, every click of the computer one that a rule
// acts on, and its recordings replaying to the same end.
#include "arena/arena.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "board_compare.h"
#include "kit/script.h"
#include "platform/headless/headless.h"
#include "replay/runner.h"
#include "shell/app.h"
#include "test_support.h"

namespace {

using arena::GameResult;
using arena::Options;
using arena::PlayerChoice;

class Arena : public HeadlessGame {};

Options pairing(const char* white, const char* black, int turnLimit) {
    Options options;
    EXPECT_TRUE(arena::parsePlayerChoice(white, options.white));
    EXPECT_TRUE(arena::parsePlayerChoice(black, options.black));
    options.turnLimit = turnLimit;
    options.swap = true;
    return options;
}

// A few short games at every level, both colours: each press of the computer places, selects,
// steps or captures, and each game ends or is counted unfinished at the turn limit.
TEST_F(Arena, EveryClickOfTheComputerActsAtEveryLevel) {
    const char* const opponents[] = {"random", "greedy"};
    const char* const computers[] = {"computer:1", "computer:2", "computer:3"};
    int index = 0;
    for (const char* computer : computers) {
        for (const char* opponent : opponents) {
            const Options options = pairing(computer, opponent, 16);
            arena::Summary summary;
            const GameResult result = arena::playGame(options, index++, summary);
            EXPECT_EQ(result.idleClicks, 0) << computer << " against " << opponent;
            EXPECT_TRUE(result.winner >= 0 || result.why == "turn limit")
                << computer << " against " << opponent << ": " << result.why;
            EXPECT_GT(result.turns, 0);
            EXPECT_FALSE(summary.turnFrameMicros.empty());
        }
    }
}

// A whole game to the result picture; its recording, played by the runner in a fresh run,
// reaches the same frame with the same sounds, board and state.
TEST_F(Arena, AGameToTheResultPictureReplaysFromItsRecording) {
    Options options = pairing("computer:3", "random", arena::kTurnLimit);
    options.recordDir = (workDir / "games").string();
    options.seed = 3;
    arena::Summary summary;
    const GameResult result = arena::playGame(options, 0, summary);
    ASSERT_TRUE(result.finalState.gameOver) << result.why << " after " << result.turns << " turns";
    EXPECT_EQ(result.winner, 0);
    EXPECT_EQ(result.idleClicks, 0);

    std::ifstream file(workDir / "games" / "game-0001.txt");
    ASSERT_TRUE(file.good());
    std::stringstream text;
    text << file.rdbuf();
    EXPECT_EQ(text.str().rfind("# gorvendal-arena game 1: white computer:3, black random", 0), 0u);
    std::vector<kit::Command> commands;
    kit::ScriptError error;
    ASSERT_TRUE(kit::parseScript(text.str(), commands, error)) << error.message;
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    EXPECT_EQ(replay::runScript(commands, out, err), 0);
    std::fclose(out);
    std::fclose(err);

    EXPECT_EQ(plat::headless::frameNumber(), result.frames);
    std::vector<std::pair<int, int>> sounds;
    for (const auto& [id, frame] : this->sounds()) {
        sounds.emplace_back(frame, id);
    }
    EXPECT_EQ(sounds, result.sounds);
    EXPECT_EQ(sounds.back().second, 3);  // the victory
    EXPECT_EQ(firstDifference(board, result.finalBoard), kNoSquare);
    const GameState& a = gameState;
    const GameState& b = result.finalState;
    EXPECT_EQ(a.gameOver, b.gameOver);
    EXPECT_EQ(a.onBoard[0], b.onBoard[0]);
    EXPECT_EQ(a.onBoard[1], b.onBoard[1]);
    EXPECT_EQ(a.cursorX, b.cursorX);
    EXPECT_EQ(a.cursorY, b.cursorY);
    EXPECT_EQ(a.pieceCount, b.pieceCount);
    EXPECT_EQ(a.currentPlayer, b.currentPlayer);
    EXPECT_EQ(a.victorySoundPlayed, b.victorySoundPlayed);
    releaseAll();
}

// A game folder whose sounds cannot be loaded: the game gives up before its first frame. The
// arena stops at the first game, says so, and passes on what the game said, if anything.
TEST_F(Arena, AGameThatCannotStartStopsTheArena) {
    struct Case {
        const char* clicSound;  // nullptr: no file
        const char* said;       // what the game's debugger line says, or nothing
    };
    const Case cases[] = {
        {nullptr, ""},
        {"not a wave file", "; it last said: Impossible de charger le son waves"},
    };
    for (const Case& c : cases) {
        std::filesystem::remove_all(workDir / "waves");
        std::filesystem::create_directory(workDir / "waves");
        if (c.clicSound != nullptr) {
            writeFile("waves/clic.wav", c.clicSound);
        }
        arena::Summary summary;
        const GameResult result = arena::playGame(pairing("random", "random", 16), 0, summary);
        EXPECT_EQ(result.winner, -1);
        EXPECT_EQ(result.frames, 0);
        EXPECT_EQ(result.why.rfind(std::string("the program ended") + c.said, 0), 0u) << result.why;

        Options options = pairing("random", "random", 16);
        options.games = 5;
        std::FILE* out = std::tmpfile();
        ASSERT_NE(out, nullptr);
        testing::internal::CaptureStderr();
        EXPECT_EQ(arena::runArena(options, out), 1);
        EXPECT_NE(testing::internal::GetCapturedStderr().find("the game could not start here"),
                  std::string::npos);
        const std::string printed = readWholeFile(out);
        std::fclose(out);
        EXPECT_EQ(printed.find("game 2:"), std::string::npos) << printed;
    }
}

// --only plays the games it names as the whole series plays them, and no other.
TEST_F(Arena, OnlyPlaysTheNamedGamesAsTheWholeSeriesDoes) {
    const auto lines = [](const std::string& printed) {
        std::vector<std::string> games;
        std::istringstream in(printed);
        for (std::string line; std::getline(in, line);) {
            if (line.rfind("game ", 0) == 0 || line.rfind("summary:", 0) == 0) {
                games.push_back(line);
            }
        }
        return games;
    };
    Options options = pairing("random", "greedy", 12);
    options.games = 3;
    std::FILE* out = std::tmpfile();
    ASSERT_NE(out, nullptr);
    ASSERT_EQ(arena::runArena(options, out), 0);
    const std::vector<std::string> whole = lines(readWholeFile(out));
    std::fclose(out);
    ASSERT_EQ(whole.size(), 4u);

    options.only = {3, 2};
    out = std::tmpfile();
    ASSERT_NE(out, nullptr);
    ASSERT_EQ(arena::runArena(options, out), 0);
    const std::vector<std::string> chosen = lines(readWholeFile(out));
    std::fclose(out);
    ASSERT_EQ(chosen.size(), 3u);
    EXPECT_EQ(chosen[0], whole[1]);
    EXPECT_EQ(chosen[1], whole[2]);
    EXPECT_EQ(chosen[2].rfind("summary: 2 games;", 0), 0u) << chosen[2];
}

TEST_F(Arena, RefusesABadCommandLine) {
    const std::vector<std::vector<std::string>> bad = {
        {},
        {"--white", "random", "--black", "random"},
        {"--white", "computer:4", "--black", "random", "--games", "1"},
        {"--white", "random", "--black", "smart", "--games", "1"},
        {"--white", "random", "--black", "greedy", "--games", "0"},
        {"--white", "random", "--black", "greedy", "--games", "2", "--seed", "x"},
        {"--white", "random", "--black", "greedy", "--games", "2", "--fast"},
        {"--white", "random", "--black", "greedy", "--games", "2", "--only"},
        {"--white", "random", "--black", "greedy", "--games", "2", "--only", "0"},
        {"--white", "random", "--black", "greedy", "--games", "2", "--only", "1,,2"},
        {"--white", "random", "--black", "greedy", "--games", "2", "--only", "1,"},
    };
    for (const auto& arguments : bad) {
        std::vector<std::string> words = {"gorvendal-arena"};
        words.insert(words.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (std::string& word : words) {
            argv.push_back(word.data());
        }
        testing::internal::CaptureStderr();
        EXPECT_EQ(arena::arenaMain(static_cast<int>(argv.size()), argv.data()), 2);
        testing::internal::GetCapturedStderr();
    }
}

// The random player's numbers are the arena's own, the same with every standard library: for a
// seed, its first placements on an empty board are these squares (column, row), on Linux as on
// Windows (tests/windows/arena_test.sh plays the same games with both builds).
TEST(ArenaRandomPlayer, ItsFirstPlacementsForASeedArePinned) {
    struct Case {
        std::uint64_t seed;
        std::vector<std::pair<int, int>> squares;
    };
    const Case cases[] = {
        {1, {{4, 5}, {1, 4}, {6, 0}, {2, 5}, {17, 6}, {16, 8}}},
        {20240611, {{18, 13}, {19, 11}, {18, 2}, {6, 11}, {15, 9}, {17, 8}}},
    };
    for (const Case& c : cases) {
        const std::unique_ptr<arena::Player> player =
            arena::makePlayer(PlayerChoice{PlayerChoice::Kind::Random, 0}, PLAYER_WHITE, c.seed);
        Board empty{};
        for (Cell& cell : empty.cells) {
            cell.occupied = -1;
        }
        GameState state{};
        state.firstFrameDone = 1;
        state.placementPhase = 1;
        state.currentPlayer = PLAYER_WHITE;
        state.reserve[PLAYER_WHITE] = 10;
        state.cursorX = 400;
        state.cursorY = 300;
        std::vector<std::pair<int, int>> squares;
        while (squares.size() < 6) {
            std::vector<plat::MouseRecord> records;
            player->betweenFrames(empty, state, records);  // a click, then its release
            if (!player->pressedLast()) {
                continue;
            }
            int x = state.cursorX;
            int y = state.cursorY;
            for (const plat::MouseRecord& r : records) {
                x += r.offset == plat::kMouseOffsetX ? r.data : 0;
                y += r.offset == plat::kMouseOffsetY ? r.data : 0;
            }
            squares.emplace_back(x / SQUARE_SIZE, y / SQUARE_SIZE);
        }
        std::string seen;
        for (const auto& [column, row] : squares) {
            seen += "{" + std::to_string(column) + ", " + std::to_string(row) + "}, ";
        }
        EXPECT_EQ(squares, c.squares) << "seed " << c.seed << ": " << seen;
    }
}

}  // namespace
