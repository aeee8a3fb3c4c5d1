/*
 * Brings the game up headless for the benchmarks and writes their positions straight into its
 * globals. A benchmark calls startGame or startGameOrSkip first, then at most one setUp function,
 * and stopGame when done, since the positions overwrite what the first frame left.
 */
#include "bench_support.h"

#include "board/board.h"
#include "kit/fresh_run.h"
#include "platform/headless/headless.h"
#include "shell/app.h"
#include "shell/frame.h"
#include "common/timers.h"

WorkFolder::WorkFolder() : kit::WorkFolder(GORVENDAL_GAME_DIR, "gorvendal-bench") {}

void freshProcess() {
    kit::startFreshRun();
}

bool startGame() {
    freshProcess();
    if (!initialise()) {
        return false;
    }
    // The first frame has to succeed as well, because it leaves the main menu that the positions
    // replace.
    return runFrame(mainWindow);
}

bool startGameOrSkip(benchmark::State& state) {
    if (startGame()) {
        return true;
    }
    state.SkipWithError("the game did not start");
    return false;
}

void stopGame() {
    releaseAll();
}

namespace {

void enterPlay() {
    gameState.menuVisible = 0;
    gameState.placementPhase = 0;
    gameState.reinforcementPhase = 0;
    gameState.playPhase = 1;
    gameState.currentPlayer = 0;
    gameState.leftButton = 0;
    gameState.cursorX = 390;
    gameState.cursorY = 290;
}

void select(int x, int y) {
    gameState.selectionActive = 1;
    gameState.selectedX = x;
    gameState.selectedY = y;
    cellAt(x, y).highlighted = 1;
}

}  // namespace

void setUpPlayWithTwentyPieces() {
    clearBoard();
    enterPlay();
    for (int i = 0; i < 10; ++i) {
        // White takes the even columns and black the odd ones: i = 4 puts white at (8, 3) with
        // level 4 and black at (9, 10) with level 7.
        placePiece(2 * i, 2 + i % 3, PLAYER_WHITE, i % 8);
        placePiece(2 * i + 1, 10 + i % 4, PLAYER_BLACK, (i + 3) % 8);
    }
    // The per-side counts are written directly to match the pieces just placed.
    gameState.onBoard[PLAYER_WHITE] = 10;
    gameState.onBoard[PLAYER_BLACK] = 10;
    select(4, 4);
}

void setUpFullBoard(bool menuOver) {
    clearBoard();
    enterPlay();
    for (int c = 0; c < BOARD_COLUMNS; ++c) {
        for (int r = 0; r < BOARD_ROWS; ++r) {
            placePiece(c, r, (c + r) % 2 == 0 ? PLAYER_WHITE : PLAYER_BLACK, (c * 3 + r) % 9);
        }
    }
    gameState.onBoard[PLAYER_WHITE] = BOARD_CELLS / 2;
    gameState.onBoard[PLAYER_BLACK] = BOARD_CELLS / 2;
    select(10, 7);
    // Set last, because enterPlay hid the menu.
    gameState.menuVisible = menuOver ? 1 : 0;
}
