/*
 * A gtest fixture that runs the game headless, each test in its own work folder made from the
 * game's files. SetUp makes the folder and resets the process state; TearDown releases every
 * platform object, then drops the folder. The input helpers queue mouse records, key state and
 * frames into the headless platform, then run the game's message loop. The headless RunEnded and
 * ProcessExit exceptions are turned into return codes. StartedGame also starts the game and runs
 * one frame before the test body.
 */
#include "test_support.h"

#include <fstream>
#include <sstream>

#include "board/board.h"
#include "common/timers.h"
#include "kit/fresh_run.h"
#include "kit/sounds.h"
#include "shell/app.h"

namespace fs = std::filesystem;

void HeadlessGame::SetUp() {
    folder = std::make_unique<kit::WorkFolder>(GORVENDAL_GAME_DIR, "gorvendal-test");
    // A failed ASSERT here skips the test body, since the test cannot run without the game's
    // files.
    ASSERT_TRUE(folder->ready()) << "no working folder with the game's files";
    workDir = folder->path();
    restartProcess();
}

void StartedGame::SetUp() {
    HeadlessGame::SetUp();
    // The ASSERT in the base SetUp only returns from that function, so the failure has to be
    // checked again before starting.
    if (!HasFatalFailure()) {
        ASSERT_TRUE(start());
        runFrames(1);
    }
}

void HeadlessGame::restartProcess() {
    kit::startFreshRun();
}

void HeadlessGame::TearDown() {
    // Objects are released before the folder goes, so each test ends with nothing live.
    releaseAll();
    folder.reset();
}

bool HeadlessGame::start() {
    return initialise();
}

int HeadlessGame::runFrames(int frames) {
    plat::headless::addFrames(frames);
    try {
        // The result is -1 when the queued frames run out, the exit code when the game ends the
        // process, and otherwise the loop's own result.
        return runMessageLoop();
    } catch (const plat::headless::RunEnded&) {
        return -1;
    } catch (const plat::headless::ProcessExit& exit) {
        return exit.code;
    }
}

void HeadlessGame::moveMouse(int dx, int dy) {
    // A zero offset is not queued, so a move along one axis makes only one record.
    if (dx != 0) {
        plat::headless::addMouseRecord(plat::kMouseOffsetX, dx);
    }
    if (dy != 0) {
        plat::headless::addMouseRecord(plat::kMouseOffsetY, dy);
    }
}

void HeadlessGame::pressLeft() {
    // 0x80 marks the button as down, and 0 marks it as up again.
    plat::headless::addMouseRecord(plat::kMouseOffsetButton0, 0x80);
}

void HeadlessGame::releaseLeft() {
    plat::headless::addMouseRecord(plat::kMouseOffsetButton0, 0);
}

void HeadlessGame::moveCursorTo(int x, int y) {
    // The move is relative to where the game believes the cursor is. With the cursor at (100, 50),
    // moveCursorTo(400, 87) queues +300 and +37.
    moveMouse(x - gameState.cursorX, y - gameState.cursorY);
}

void HeadlessGame::clickAt(int x, int y) {
    // Takes two frames, the press in the first and the release in the second, so the game sees a
    // full click.
    moveCursorTo(x, y);
    pressLeft();
    runFrames(1);
    releaseLeft();
    runFrames(1);
}

void HeadlessGame::holdEscape(int frames) {
    plat::headless::setEscape(true);
    runFrames(frames);
    plat::headless::setEscape(false);
}

void HeadlessGame::expectMenuOverEmptyBoard() const {
    EXPECT_EQ(gameState.menuVisible, 1);
    EXPECT_EQ(gameState.cursorUserControlled, 1);
    EXPECT_EQ(gameState.playPhase, 0);
    for (const Cell& cell : board.cells) {
        EXPECT_EQ(cell.occupied, -1);
    }
}

std::vector<std::pair<int, int>> HeadlessGame::sounds() const {
    std::vector<std::pair<int, int>> out;
    for (const auto& event : plat::headless::soundLog()) {
        // Handles that map to no game sound give a negative id and are left out.
        const int id = kit::soundIdOf(event.bufferHandle);
        if (id >= 0) {
            out.emplace_back(id, event.frame);
        }
    }
    return out;
}

void HeadlessGame::writeFile(const std::string& path, const std::string& contents) {
    // The path is relative to the test's work folder. The file is written in binary mode, so bytes
    // such as wave data go through unchanged.
    std::ofstream out(workDir / path, std::ios::binary);
    out << contents;
}

std::string HeadlessGame::readFile(const std::string& path) const {
    std::ifstream in(workDir / path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string readWholeFile(std::FILE* file) {
    std::string text;
    // Rewinds first, so the whole file is read even after writing has left the position at its
    // end.
    std::rewind(file);
    char chunk[4096];
    std::size_t count = 0;
    while ((count = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
        text.append(chunk, count);
    }
    return text;
}
