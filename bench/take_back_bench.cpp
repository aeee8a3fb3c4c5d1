// Taking back a move against the computer after an hour of play: 216,000 frames (an hour at 60
// frames a second) of a game recorded into a real file, the computer playing black at level 3
// and the player white, a hand that thinks half a minute at the start of each of its turns (idle
// frames) and then plays as the computer's level 2 would. Then each iteration takes back (timed)
// and plays on, untimed, to the next start of a player's turn (or the end of the game) so that
// there is something to take back again. The median and the largest take-back are counters; so
// is the cost of keeping a turn's start, paid at the end of the frame that starts each of the
// player's turns. It takes a minute or two: bench/run.sh runs it once, on its own.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "bench_support.h"
#include "board/board.h"
#include "computer/opponent.h"
#include "computer/session.h"
#include "computer/take_back.h"
#include "platform/headless/headless.h"
#include "platform/take_back.h"
#include "record/recorder.h"
#include "shell/app.h"
#include "shell/frame.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kHourOfFrames = 60 * 60 * 60;
constexpr int kThinkingFrames = 30 * 60;

double microseconds(Clock::duration duration) {
    return std::chrono::duration<double, std::micro>(duration).count();
}

// The game, the player's hand and the measures of the frame ends that kept a turn.
class HourOfPlay {
  public:
    bool start() {
        if (!startGame()) {
            return false;
        }
        file_ = std::tmpfile();
        if (file_ == nullptr) {
            return false;
        }
        startRecordingTo(file_, "a benchmark: an hour against the computer");
        computer::playSide(PLAYER_BLACK, 3, computer::kNormalPace);
        // "Nouvelle partie", as the player clicks it.
        plat::headless::addMouseRecord(plat::kMouseOffsetX, 10);
        plat::headless::addMouseRecord(plat::kMouseOffsetY, -203);
        plat::headless::addMouseRecord(plat::kMouseOffsetButton0, 0x80);
        frame();
        plat::headless::addMouseRecord(plat::kMouseOffsetButton0, 0);
        frame();
        return true;
    }

    ~HourOfPlay() {
        stopRecording(0);
        if (file_ != nullptr) {
            std::fclose(file_);
        }
        stopGame();
    }

    // One frame as the message loop runs it, then the player's hand between frames. `think`:
    // the hand rests at the start of each of its turns. True when a turn of the player's started
    // at this frame's end.
    bool frame(bool think = false) {
        recordFrameStarts();
        runFrame(mainWindow);
        recordFrameEnds();
        const int keptBefore = computer::turnsKept();
        const bool askedBefore = asked_;
        const Clock::time_point before = Clock::now();
        plat::frameEnded();
        const Clock::duration took = Clock::now() - before;
        ++frames_;
        asked_ = computer::sideHasTurn(gameState, PLAYER_WHITE);
        const bool turnStarts = asked_ && !askedBefore && !computer::sideHasTurn(gameState, 1);
        if (computer::turnsKept() != keptBefore || turnStarts) {
            keeping_.push_back(microseconds(took));
        }
        if (turnStarts) {
            ++turns_;
            thinking_ = think ? kThinkingFrames : 0;
        }
        if (thinking_ > 0) {
            --thinking_;
        } else {
            std::vector<plat::MouseRecord> records;
            hand_.betweenFrames(board, gameState, false, records);
            for (const plat::MouseRecord& r : records) {
                plat::headless::addMouseRecord(r.offset, r.data);
            }
        }
        return turnStarts;
    }

    // Plays on to the next start of a player's turn, or the end of the game.
    void toNextTurn() {
        asked_ = computer::sideHasTurn(gameState, PLAYER_WHITE);  // as the take-back left it
        thinking_ = 0;
        for (int i = 0; i < 20000 && !gameState.gameOver; ++i) {
            if (frame()) {
                return;
            }
        }
    }

    void report(benchmark::State& state) const {
        std::vector<double> keeping = keeping_;
        std::sort(keeping.begin(), keeping.end());
        state.counters["frames"] = frames_;
        state.counters["player_turns"] = turns_;
        state.counters["game_over"] = gameState.gameOver;
        if (!keeping.empty()) {
            state.counters["keep_turn_median_us"] = keeping[keeping.size() / 2];
            state.counters["keep_turn_max_us"] = keeping.back();
        }
        std::fseek(file_, 0, SEEK_END);
        state.counters["recording_bytes"] = static_cast<double>(std::ftell(file_));
    }

    int frames() const { return frames_; }

  private:
    std::FILE* file_ = nullptr;
    computer::Opponent hand_{PLAYER_WHITE, 2, 7, computer::kNormalPace};
    bool asked_ = false;
    int thinking_ = 0;
    int frames_ = 0;
    int turns_ = 0;
    std::vector<double> keeping_;
};

void afterAnHour(benchmark::State& state) {
    HourOfPlay play;
    if (!play.start()) {
        state.SkipWithError("the game did not start");
        return;
    }
    while (play.frames() < kHourOfFrames) {
        play.frame(true);
    }
    play.report(state);
    std::vector<double> takeBacks;
    for (auto _ : state) {
        const Clock::time_point before = Clock::now();
        const bool tookBack = computer::takeBack();
        const Clock::duration took = Clock::now() - before;
        if (!tookBack) {
            state.SkipWithError("nothing to take back");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(took).count());
        takeBacks.push_back(microseconds(took));
        play.toNextTurn();
    }
    if (!takeBacks.empty()) {
        std::sort(takeBacks.begin(), takeBacks.end());
        state.counters["take_back_median_us"] = takeBacks[takeBacks.size() / 2];
        state.counters["take_back_max_us"] = takeBacks.back();
    }
}

}  // namespace

BENCHMARK(afterAnHour)
    ->Name("take_back/after_an_hour_of_play")
    ->Unit(benchmark::kMicrosecond)
    ->UseManualTime()
    ->Iterations(50);
