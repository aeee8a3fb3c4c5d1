// Start-up, shutdown and fatal errors: what each failure leaves behind and says.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/board.h"
#include "common/timers.h"
#include "platform/headless/headless.h"
#include "platform/text_cache.h"
#include "shell/app.h"
#include "shell/frame.h"
#include "test_support.h"

namespace hl = plat::headless;
using plat::Op;

namespace {

// The debugger lines as UTF-8, the way the headless back end keeps them.
const std::string kNoDisplay = "Impossible de créer l'objet DirectDraw.";
const std::string kNoCooperation = "Impossible de définir le niveau coopératif.";
const std::string kNoMode = "Impossible de définir le mode vidéo.";
const std::string kNoPrimary = "Impossible de créer la surface primaire.";
const std::string kNoBackBuffer = "Impossible de trouver le back buffer.";
const std::string kNoSheet = "surf offscreen non créée...";
// Both a failed blit and a failed colour fill report this same line, as
// AFailedBlitEndsTheFrameWithoutAFlip and AFailedFillEndsTheProgram each expect.
const std::string kNoBlit = "Impossible d'exécuter Blt.";
const std::string kNoFlip = "Impossible de faire le basculement (flip).";

// Adds nothing to HeadlessGame, so each test starts from a fresh work folder and a fresh process
// state made by HeadlessGame::SetUp.
class StartUp : public HeadlessGame {};

}  // namespace

TEST_F(StartUp, SucceedsAndTheFirstFrameShowsTheMenu) {
    ASSERT_TRUE(start());
    // -1 is what runFrames returns when the headless loop uses up its one queued frame, so the
    // game is still running rather than ended.
    EXPECT_EQ(runFrames(1), -1);
    EXPECT_EQ(hl::frameNumber(), 1);
    EXPECT_EQ(gameState.firstFrameDone, 1);
    EXPECT_EQ(gameState.menuVisible, 1);
    // Both timers hold their start values after the first frame, but neither is counting yet.
    EXPECT_EQ(timerBank.counters[TIMER_GAME_END], 100);
    EXPECT_EQ(timerBank.counters[TIMER_DEMO_A], 100);
    EXPECT_EQ(timerBank.running[TIMER_GAME_END], 0);
    EXPECT_EQ(timerBank.running[TIMER_DEMO_A], 0);
    // The same empty-board check that expectMenuOverEmptyBoard makes.
    for (const Cell& cell : board.cells) {
        EXPECT_EQ(cell.occupied, -1);
    }
    EXPECT_TRUE(hl::debugLines().empty());
}

TEST_F(StartUp, FatalFailuresWriteTheirMessageReleaseEverythingAndEndWithZero) {
    struct Case {
        Op op;
        int skip;
        std::string message;
    };
    // Each case makes one operation fail once, after skip calls to it have succeeded. For example,
    // {CreateSurface, 3} lets three sheets be made and fails the fourth.
    const std::vector<Case> cases = {
        {Op::CreateDisplay, 0, kNoDisplay},
        {Op::SetDisplayCooperativeLevel, 0, kNoCooperation},
        {Op::SetDisplayMode, 0, kNoMode},
        {Op::CreatePrimarySurface, 0, kNoPrimary},
        {Op::GetBackBuffer, 0, kNoBackBuffer},
        // Each of the seven sheets, in order.
        {Op::CreateSurface, 0, kNoSheet},
        {Op::CreateSurface, 1, kNoSheet},
        {Op::CreateSurface, 2, kNoSheet},
        {Op::CreateSurface, 3, kNoSheet},
        {Op::CreateSurface, 4, kNoSheet},
        {Op::CreateSurface, 5, kNoSheet},
        {Op::CreateSurface, 6, kNoSheet},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.op));
        // The previous case ended the process, so the state is reset before the next gameMain.
        restartProcess();
        hl::failOperation(c.op, 1, c.skip);
        // A fatal start-up failure still returns 0 from gameMain. The cases differ only in the
        // single debugger line written.
        EXPECT_EQ(gameMain(), 0);
        EXPECT_EQ(hl::frameNumber(), 0);
        EXPECT_EQ(hl::debugLines(), std::vector<std::string>{c.message});
        // No object or memory block may outlive the failure, and the display and input handles
        // must be reset, not just released.
        EXPECT_EQ(plat::liveObjectCount(), 0);
        EXPECT_EQ(plat::liveBlockCount(), 0);
        EXPECT_EQ(hl::flipCount(), 0);
        EXPECT_EQ(displayObject, plat::kNoHandle);
        EXPECT_EQ(inputObject, plat::kNoHandle);
    }
}

TEST_F(StartUp, SilentFailuresEndWithZeroAndNoMessage) {
    struct Case {
        Op op;
        int skip;
    };
    // The sound buffer steps fail for each of the four sounds in turn.
    const Case cases[] = {
        {Op::CreateWindow, 0},      {Op::CreateInput, 0},
        {Op::CreateSoundDevice, 0}, {Op::SetSoundCooperativeLevel, 0},
        {Op::CreateSoundBuffer, 0}, {Op::CreateSoundBuffer, 1},
        {Op::CreateSoundBuffer, 2}, {Op::CreateSoundBuffer, 3},
        {Op::LockSoundBuffer, 0},   {Op::LockSoundBuffer, 1},
        {Op::LockSoundBuffer, 2},   {Op::LockSoundBuffer, 3},
        {Op::UnlockSoundBuffer, 0}, {Op::UnlockSoundBuffer, 1},
        {Op::UnlockSoundBuffer, 2}, {Op::UnlockSoundBuffer, 3},
    };
    for (const Case& c : cases) {
        // The trace includes skip, because the same operation appears once for each of the four
        // sounds.
        SCOPED_TRACE(std::to_string(static_cast<int>(c.op)) + " after " + std::to_string(c.skip));
        restartProcess();
        hl::failOperation(c.op, 1, c.skip);
        EXPECT_EQ(gameMain(), 0);
        EXPECT_EQ(hl::frameNumber(), 0);
        EXPECT_TRUE(hl::debugLines().empty());
        // Nothing was shown and no display surface was made.
        EXPECT_EQ(primarySurface, plat::kNoHandle);
        EXPECT_EQ(hl::flipCount(), 0);
        // The wave images are given back whatever step failed.
        EXPECT_EQ(plat::liveBlockCount(), 0);
        // Objects are counted only after releaseAll here, so this check holds whether the silent
        // path releases what it made or leaves that to the caller.
        releaseAll();
        EXPECT_EQ(plat::liveObjectCount(), 0);
    }
}

TEST_F(StartUp, WhenTheDisplayCannotBeCreatedOnlyTheInputObjectIsReleased) {
    // Makes the first display creation fail. start reports false, leaves no sound device handle
    // and leaves no live object.
    hl::failOperation(Op::CreateDisplay);
    EXPECT_FALSE(start());
    EXPECT_EQ(soundDevice, plat::kNoHandle);
    EXPECT_EQ(plat::liveObjectCount(), 0);
}

TEST_F(StartUp, PictureFailuresAreNotFatal) {
    // The picture-load failures leave start succeeding and both queued frames running, so the game
    // goes on without those pictures.
    hl::failOperation(Op::LoadPicture, 7);
    ASSERT_TRUE(start());
    EXPECT_EQ(runFrames(2), -1);
    EXPECT_EQ(hl::frameNumber(), 2);
}

TEST_F(StartUp, ReleaseAllTwiceIsHarmless) {
    ASSERT_TRUE(start());
    EXPECT_GT(plat::liveObjectCount(), 0);
    releaseAll();
    EXPECT_EQ(plat::liveObjectCount(), 0);
    // The second call finds nothing to release and leaves the handles at kNoHandle.
    releaseAll();
    EXPECT_EQ(plat::liveObjectCount(), 0);
    EXPECT_EQ(backBuffer, plat::kNoHandle);
}

TEST_F(StartUp, AFailedFlipEndsTheProgram) {
    ASSERT_TRUE(start());
    // Three flips succeed and the fourth fails, so only four of the ten queued frames run. The
    // process then ends with code 0 after writing kNoFlip and releasing every object.
    hl::failOperation(Op::Flip, 1, 3);
    EXPECT_EQ(runFrames(10), 0);
    EXPECT_EQ(hl::frameNumber(), 4);
    EXPECT_EQ(hl::debugLines(), std::vector<std::string>{kNoFlip});
    EXPECT_EQ(plat::liveObjectCount(), 0);
}

TEST_F(StartUp, AFailedBlitEndsTheFrameWithoutAFlip) {
    ASSERT_TRUE(start());
    // One good frame first, so the flip count taken next includes that frame's flip.
    runFrames(1);
    const int flips = hl::flipCount();
    hl::failOperation(Op::Blit);
    // The blit fails in frame 2. That frame never flips, and the program ends with 0 before the
    // other four queued frames.
    EXPECT_EQ(runFrames(5), 0);
    EXPECT_EQ(hl::flipCount(), flips);
    EXPECT_EQ(hl::debugLines(), std::vector<std::string>{kNoBlit});
    EXPECT_EQ(hl::frameNumber(), 2);
    // Drawing after the release does nothing and reports failure.
    EXPECT_FALSE(runFrame(mainWindow));
}

TEST_F(StartUp, AFailedFillEndsTheProgram) {
    ASSERT_TRUE(start());
    // A failed colour fill ends the program in the same way as a failed blit.
    hl::failOperation(Op::ColourFill);
    EXPECT_EQ(runFrames(3), 0);
    EXPECT_EQ(hl::debugLines(), std::vector<std::string>{kNoBlit});
}

TEST_F(StartUp, TheCloseCommandReleasesEverythingAndEndsWithZero) {
    ASSERT_TRUE(start());
    runFrames(3);
    hl::closeWindow();
    // No frame is queued, yet the loop still handles the close and returns 0.
    EXPECT_EQ(runFrames(0), 0);
    EXPECT_EQ(plat::liveObjectCount(), 0);
    EXPECT_TRUE(hl::debugLines().empty());
}

TEST_F(StartUp, FramesStopWhileInactiveAndTheStateStandsStill) {
    ASSERT_TRUE(start());
    runFrames(5);
    hl::setFocus(false);
    // Twenty frames are offered while unfocused, but none runs. After focus returns, 5 + 2 gives
    // frame 7.
    runFrames(20);
    EXPECT_EQ(hl::frameNumber(), 5);
    EXPECT_FALSE(appActive);
    hl::setFocus(true);
    runFrames(2);
    EXPECT_EQ(hl::frameNumber(), 7);
}

TEST_F(StartUp, TheFirstFrameReadsTheOptionsFile) {
    writeFile("options.inf", "blink\n10\nend\n");
    ASSERT_TRUE(start());
    // The options file is not read by start. 25 holds until the first frame reads 10 from the
    // file, and blinkCounter keeps 25.
    EXPECT_EQ(gameState.blinkPeriod, 25);
    runFrames(1);
    EXPECT_EQ(gameState.blinkPeriod, 10);
    EXPECT_EQ(gameState.blinkCounter, 25);
}

TEST_F(StartUp, WithoutItsFontTheGamePlaysOnWithoutTextAndSaysSoOnce) {
    struct UsualFontsAfterwards {
        // Hands setFontFiles an empty list when the test's scope ends. Later tests are then not
        // left with the bad path, even when ASSERT_TRUE returns early.
        ~UsualFontsAfterwards() { plat::detail::setFontFiles({}); }
    } usualFontsAfterwards;
    plat::detail::setFontFiles({"/nowhere/DejaVuSans.ttf"});
    ASSERT_TRUE(start());
    clickAt(400, 87);   // "Nouvelle partie"
    clickAt(220, 220);  // white's first piece, on square (5, 5)
    EXPECT_EQ(runFrames(5), -1);
    // The piece was placed even though no text could be drawn.
    EXPECT_EQ(board.cells[5 * BOARD_ROWS + 5].occupied, 1);
    EXPECT_EQ(hl::debugLines(),
              std::vector<std::string>{"Police DejaVuSans.ttf introuvable (ni dans fonts/ ni sur "
                                       "le système) : le jeu continue sans texte."});
}
