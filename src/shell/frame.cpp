#include "shell/frame.h"

#include "board/board.h"
#include "board/end_of_game.h"
#include "board/placement.h"
#include "board/play.h"
#include "common/platform_objects.h"
#include "common/timers.h"
#include "demo/demonstration.h"
#include "display/board_render.h"
#include "display/draw.h"
#include "display/screen.h"
#include "input/frame_input.h"
#include "input/input.h"
#include "screens/file_screens.h"
#include "screens/main_menu.h"
#include "screens/options.h"

void firstFrameInitialisation() {
    gameState.firstFrameDone = 1;
    clearBoard();
    readOptionsFile();
    setTimer(TIMER_GAME_END, 100);
    setTimer(TIMER_DEMO_A, 100);
}

bool runFrame(plat::Handle window) {
    clearBackBuffer();
    startFrameInput();
    pollMouse();
    pollKeyboard();
    if (!gameState.firstFrameDone) {
        firstFrameInitialisation();
    }
    if (!gameState.gameOver) {
        drawBoard();
    }
    if (gameState.placementPhase && !gameState.menuVisible) {
        updatePlacement();
    }
    if (gameState.playPhase && !gameState.saveScreenActive && !gameState.loadScreenActive &&
        !gameState.menuVisible) {
        updatePlay();
    }
    checkEndOfGame();
    if (gameState.menuVisible) {
        runMainMenu();
    }
    if (gameState.demoMode) {
        updateDemonstration();
    }
    if (gameState.saveScreenActive) {
        runSaveScreen();
    }
    if (gameState.loadScreenActive) {
        runLoadScreen();
    }
    if (!gameState.gameOver && gameState.cursorUserControlled) {
        drawCursor();
    }
    tickTimers();
    // The frame is over once it is shown: the second hand on the mouse, when there is one, puts
    // down its records for the next frame, whether the flip succeeded or not, as long as one was
    // tried (after a fatal error in the frame nothing is shown, and it is not asked). It depends
    // on no result of the flip: in the web page, asked only when presentFrame said true, the
    // computer fell one frame behind the runner's replay of the same records now and then.
    const bool showing = primarySurface != plat::kNoHandle;
    const bool shown = presentFrame(window);
    if (showing) {
        askSecondHand();
    }
    return shown;
}
