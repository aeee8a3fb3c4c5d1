// A fixture for tests that run the game headless: a fresh working folder holding the generated
// pictures and sounds (and a sauv folder), the headless back end, and the game's globals as the
// process starts.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "kit/work_folder.h"
#include "platform/headless/headless.h"

class HeadlessGame : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // A fresh headless back end and the game as the process starts (SetUp does it once).
    void restartProcess();
    // The game's start-up; true when it succeeded.
    bool start();
    // Runs the message loop for `frames` frames (or until it has nothing more to do).
    // Returns the exit code when the program ended, -1 otherwise.
    int runFrames(int frames = 1);
    // Moves the mouse by (dx, dy) and/or presses or releases the left button, as records.
    void moveMouse(int dx, int dy);
    void pressLeft();
    void releaseLeft();
    // Moves the cursor to (x, y) in one frame, by records (works while the user has the cursor).
    void moveCursorTo(int x, int y);
    // Clicks at (x, y): move there, hold the button one frame, release it the next frame.
    void clickAt(int x, int y);
    // Holds Escape down for `frames` frames, then lets it go.
    void holdEscape(int frames);
    // Expects the main menu over an empty board, out of play, the cursor the player's.
    void expectMenuOverEmptyBoard() const;
    // Sounds asked for so far: their SoundId (0 click, 1 move, 2 attack, 3 win) and frame.
    std::vector<std::pair<int, int>> sounds() const;
    // Writes a file (relative to the working folder).
    void writeFile(const std::string& path, const std::string& contents);
    std::string readFile(const std::string& path) const;

    std::unique_ptr<kit::WorkFolder> folder;  // the current directory while the test runs
    std::filesystem::path workDir;
};

// The game started and its first frame run: the board cleared, the menu over it.
class StartedGame : public HeadlessGame {
  protected:
    void SetUp() override;
};

// Everything in an open file, from its start (a temporary file a child process wrote into).
std::string readWholeFile(std::FILE* file);
