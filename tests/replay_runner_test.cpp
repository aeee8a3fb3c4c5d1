// The runner end to end: scripts run through the game's own start-up, loop and frames.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "kit/dump.h"
#include "replay/runner.h"
#include "runner_output.h"
#include "test_support.h"

namespace {

// Fixture for running whole scripts. `run` parses the script text and passes the commands to
// `runCommands`, which returns a RunnerOutput with `status`, `out` and `err`. A parse failure is
// only a non-fatal expectation that reports the parser's message, so `runCommands` is still called
// with whatever `parseScript` left in `commands`.
class ReplayRunner : public HeadlessGame {
  protected:
    RunnerOutput run(const char* script) {
        std::vector<kit::Command> commands;
        kit::ScriptError error;
        EXPECT_TRUE(kit::parseScript(script, commands, error)) << error.message;
        return runCommands(commands);
    }
};

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Each search restarts one character past the previous match, so overlapping matches are all
// counted. For example, countOf("aaa", "aa") finds index 0 and then index 1, giving 2.
int countOf(const std::string& text, const std::string& part) {
    int count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

}  // namespace

// An empty `out` shows the runner printed no exit line, because the program was still running at
// the end of the script.
TEST_F(ReplayRunner, DumpAfterThreeFramesShowsTheMenuOverAnEmptyBoard) {
    const RunnerOutput result = run("frame 3\ndump s.json\n");
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, "");
    const std::string dump = readFile("s.json");
    EXPECT_TRUE(contains(dump, "\"frame\": 3,"));
    EXPECT_TRUE(contains(dump, "\"firstFrameDone\": 1,"));
    EXPECT_TRUE(contains(dump, "\"menuVisible\": 1,"));
    EXPECT_TRUE(contains(dump, "\"cursorUserControlled\": 1,"));
    EXPECT_TRUE(contains(dump, "\"cursorX\": 390,"));
    // The 300 matches come from a board of 20 columns by 15 rows. Each cell is dumped with
    // `occupied` at -1 and exactly one `owner` key.
    EXPECT_EQ(countOf(dump, "\"occupied\": -1,"), 300);
    EXPECT_EQ(countOf(dump, "\"owner\": "), 300);
    EXPECT_TRUE(contains(dump, "\"counters\": [100, 0, 0, 0, 0, 0, 0, 0, 0, 0, 100, 0"));
    EXPECT_TRUE(contains(dump, "\"running\": [0, 0, 0"));
    EXPECT_TRUE(contains(dump, "\"fileName\": [0, 0, 0, 0, 0]"));
}

// Dumps the state at frame 0 straight through `kit::stateDumpJson`, without running a script. Each
// of these 40 names must appear exactly once as a JSON key.
TEST_F(ReplayRunner, DumpHoldsEveryStateFieldOnce) {
    const char* fields[] = {"cursorX",
                            "cursorY",
                            "leftButton",
                            "rightButton",
                            "cursorUserControlled",
                            "piecesPerPlayer",
                            "blinkPeriod",
                            "blinkCounter",
                            "blinkHidden",
                            "selectionActive",
                            "selectedX",
                            "selectedY",
                            "currentPlayer",
                            "placementPhase",
                            "reinforcementPhase",
                            "playPhase",
                            "gameOver",
                            "victorySoundPlayed",
                            "reserve",
                            "onBoard",
                            "capturesThisTurn",
                            "pieceCount",
                            "firstFrameDone",
                            "menuVisible",
                            "saveScreenActive",
                            "loadScreenActive",
                            "fileName",
                            "fileNameLength",
                            "currentLetter",
                            "clickLatch",
                            "demoMode",
                            "demoOkPromptVisible",
                            "demoState",
                            "demoStep",
                            "demoTargetX",
                            "demoTargetY",
                            "demoReturnX",
                            "demoReturnY",
                            "demoStepArmed",
                            "demoClickDone"};
    const std::string dump = kit::stateDumpJson(0);
    for (const char* field : fields) {
        EXPECT_EQ(countOf(dump, std::string("\"") + field + "\": "), 1) << field;
    }
    // Counts every key in the dump. There are 40 state fields, and 300 cells with 8 keys each; the
    // cell fields set in the board tests are owner, pieceId, occupied, kills, level, movesLeft,
    // movesPerTurn and highlighted. The remaining 3, 1 and 2 are the dump's other keys, such as
    // `frame`, `counters` and `running`. Adding a field anywhere changes this total.
    EXPECT_EQ(countOf(dump, "\": "), 3 + 40 + 300 * 8 + 1 + 2);
}

// After `close`, no later command runs. The exit line carries 2 after two frames and exit code 0,
// and `never.json` is never written.
TEST_F(ReplayRunner, CloseEndsTheProgramWithExitCodeZero) {
    const RunnerOutput result = run("frame 2\nclose\nframe 5\ndump never.json\n");
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, "exit 2 0\n");
    EXPECT_FALSE(std::filesystem::exists(workDir / "never.json"));
}

// While focus is out, the 50 requested frames leave the frame count at 2. After focus returns, a
// single `frame` takes it to 3.
TEST_F(ReplayRunner, NoFrameRunsWhileTheProgramIsInactive) {
    const RunnerOutput result =
        run("frame 2\nfocus out\nframe 50\ndump a.json\nfocus in\nframe\ndump b.json\n");
    EXPECT_TRUE(contains(readFile("a.json"), "\"frame\": 2,"));
    EXPECT_TRUE(contains(readFile("b.json"), "\"frame\": 3,"));
}

// Four frames complete. The program then ends during the next frame, so the exit line carries 5,
// and the debug message goes to `err`.
TEST_F(ReplayRunner, LostSurfacesEndTheProgramWithTheBlitMessage) {
    const RunnerOutput result = run("frame 4\nlose-surfaces\nframe 3\n");
    EXPECT_EQ(result.out, "exit 5 0\n");
    EXPECT_EQ(result.err,
              "debug: Impossible d'ex\xC3\xA9"
              "cuter Blt.\n");
}

// With an empty `waves` directory, start-up ends before any frame runs: the exit line carries 0
// and nothing is written to `err`.
TEST_F(ReplayRunner, StartUpWithoutASoundEndsAtOnce) {
    std::filesystem::remove(workDir / "waves");
    std::filesystem::create_directory(workDir / "waves");
    const RunnerOutput result = run("frame 3\n");
    EXPECT_EQ(result.out, "exit 0 0\n");
    EXPECT_EQ(result.err, "");
}

// A 24-bit BMP of 800×600 is a 54-byte header plus 800 × 600 × 3 = 1,440,000 pixel bytes. Rows
// need no padding because 2400 is a multiple of 4. Byte 28 is the header's bits-per-pixel field.
// Before any frame the pixels are all zero; after one frame some are not.
TEST_F(ReplayRunner, ShotIsA24BitBmpOfTheLastFlip) {
    run("shot before.bmp\nframe\nshot after.bmp\n");
    const std::string before = readFile("before.bmp");
    const std::string after = readFile("after.bmp");
    ASSERT_EQ(before.size(), 54u + 800u * 600u * 3u);
    ASSERT_EQ(after.size(), before.size());
    EXPECT_EQ(before.substr(0, 2), "BM");
    EXPECT_EQ(static_cast<unsigned char>(before[28]), 24);
    EXPECT_EQ(before.find_first_not_of('\0', 54), std::string::npos) << "black before a flip";
    EXPECT_NE(after.find_first_not_of('\0', 54), std::string::npos) << "the menu after one";
}

// A dump that cannot be written ends the run with status 1. The error names the script line of the
// `dump`, which is 2 here.
TEST_F(ReplayRunner, AnUnwritableDumpStopsTheRunWithItsLine) {
    const RunnerOutput result = run("frame\ndump no-such-folder/s.json\nframe\n");
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "error 2: cannot write no-such-folder/s.json\n");
}

// The runner's computer command: from the next frame on, the computer places black's pieces
// through the mouse while the script places white's.
TEST_F(ReplayRunner, TheComputerCommandPlaysASide) {
    // Each cursor placement uses `move`, `press`, `frame`, `release`, `frame`. The 600 frames
    // after white's piece give the computer time to answer. `computer black 0` stops the computer
    // from playing; the parser tests show level 0 counts as no computer for `takeback`.
    const RunnerOutput result =
        run("frame\n"
            "move 10 -203\npress\nframe\nrelease\nframe\n"  // "Nouvelle partie"
            "computer black 2\n"
            "move -380 -67\npress\nframe\nrelease\nframe 600\n"  // white on (0, 0)
            "dump s.json\n"
            "computer black 0\n"
            "move 40 0\npress\nframe\nrelease\nframe 600\n"  // white on (1, 0); no answer now
            "dump t.json\n");
    EXPECT_EQ(result.status, 0);
    const std::string first = readFile("s.json");
    // `reserve` at [9, 9] with white to move shows black answered white's piece. The substring is
    // printed only to help diagnose a failure.
    EXPECT_TRUE(contains(first, "\"reserve\": [9, 9],")) << first.substr(0, 600);
    EXPECT_TRUE(contains(first, "\"currentPlayer\": 0,"));
    const std::string second = readFile("t.json");
    // `reserve` at [8, 9] with black to move shows no answer came after the computer was set to
    // level 0.
    EXPECT_TRUE(contains(second, "\"reserve\": [8, 9],"));
    EXPECT_TRUE(contains(second, "\"currentPlayer\": 1,"));
}

// `takeback` against the computer: white puts a piece down, the computer puts black's; taken back
// with nothing moved since, the game is back at white's first placement, the frame count too; a
// second `takeback` has nothing before it; white's same piece again gives the same game, frame
// for frame.
TEST_F(ReplayRunner, TakebackReturnsToThePlayersPreviousTurnAndItsFrame) {
    // Clicks from the menu item to square (5, 3), then waits 150 frames so the computer can place
    // black's reply.
    const char* newGameAndWhitesPiece =
        "move -200 -45\npress\nframe\nrelease\nframe 150\n";  // from "Nouvelle partie" to (5, 3)
    // `first.json` is taken at frame 3, with the game started and before white places anything.
    // `second.json` is taken after white's piece and black's reply. Then come two take-backs and a
    // replay of the same input.
    const std::string script =
        std::string("computer black 1\nframe\nmove 10 -203\npress\nframe\n") +
        "release\nframe\ndump first.json\n" + newGameAndWhitesPiece +
        "dump second.json\ntakeback\ndump back.json\ntakeback\n" + "dump again.json\n" +
        newGameAndWhitesPiece + "dump replayed.json\n";
    const RunnerOutput result = run(script.c_str());
    EXPECT_EQ(result.status, 0);
    const std::string first = readFile("first.json");
    const std::string second = readFile("second.json");
    EXPECT_TRUE(contains(first, "\"frame\": 3,")) << first.substr(0, 40);
    EXPECT_TRUE(contains(second, "\"reserve\": [9, 9],"));
    // The restored dump must match byte for byte, frame count included. A second take-back has
    // nothing earlier to return to, so it changes nothing. Replaying the same piece reproduces
    // `second.json` exactly, so play from the restored state is deterministic.
    EXPECT_EQ(readFile("back.json"), first);
    EXPECT_EQ(readFile("again.json"), first);
    EXPECT_EQ(readFile("replayed.json"), second);
}
