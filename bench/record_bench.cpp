// What recording a run costs: the recorder's own work per frame (the checksum of the state the
// frame starts from, the input written as script lines, the file flushed), a whole frame with and
// without it, and the size of a recording per hour of play.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "bench_support.h"
#include "board/board.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "record/recorder.h"
#include "record/state_checksum.h"
#include "shell/app.h"
#include "shell/frame.h"

namespace {

// A small generator of the same numbers on every run.
class Dice {
  public:
    int below(int n) {
        state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<int>((state_ >> 33) % static_cast<std::uint64_t>(n));
    }

  private:
    std::uint64_t state_ = 42;
};

// A started game in play (20 pieces, one blinking), its run recorded into a temporary file, which
// is left null when `recorded` is false or none could be made. False, the benchmark skipped, when
// start-up failed.
bool startRecordedPlay(benchmark::State& state, bool recorded, std::FILE*& file) {
    if (!startGameOrSkip(state)) {
        return false;
    }
    setUpPlayWithTwentyPieces();
    file = recorded ? std::tmpfile() : nullptr;
    if (file != nullptr) {
        startRecordingTo(file, "a benchmark");
    }
    return true;
}

// The recording stopped and the game with it; the size of the recording in bytes.
long stopRecordedPlay(std::FILE* file) {
    stopRecording(0);
    long bytes = 0;
    if (file != nullptr) {
        std::fseek(file, 0, SEEK_END);
        bytes = std::ftell(file);
        std::fclose(file);
    }
    stopGame();
    return bytes;
}

// The recorder alone, around frames that do nothing else: an idle frame (its run's line written
// over in place, "frame N", so that a crash loses no frame), and a frame in which the mouse moved
// (a `move` line and the `frame` line written and flushed at its end). The file is a real one.
void recorderPerFrame(benchmark::State& state, bool moving) {
    std::FILE* file = nullptr;
    if (!startRecordedPlay(state, true, file)) {
        return;
    }
    plat::DeliveryWatcher* watcher = plat::deliveryWatcher();
    int step = 1;
    for (auto _ : state) {
        recordFrameStarts();
        if (moving) {
            step = -step;
            watcher->mouseRecordTaken(plat::MouseRecord{plat::kMouseOffsetX, 3 * step});
            watcher->mouseRecordTaken(plat::MouseRecord{plat::kMouseOffsetY, -2 * step});
        }
        watcher->keyboardRead(false);
        recordFrameEnds();
    }
    stopRecordedPlay(file);
}

// The checksum alone (the recorder takes it once a frame).
void checksum(benchmark::State& state) {
    if (!startGameOrSkip(state)) {
        return;
    }
    setUpPlayWithTwentyPieces();
    for (auto _ : state) {
        benchmark::DoNotOptimize(stateChecksum());
    }
    stopGame();
}

// A whole frame in play (20 pieces, one blinking), with the recorder around it or without: what
// the message loop does for one frame of the real game.
void wholeFrame(benchmark::State& state, bool recorded) {
    std::FILE* file = nullptr;
    if (!startRecordedPlay(state, recorded, file)) {
        return;
    }
    int step = 1;
    for (auto _ : state) {
        // The mouse moves a little every frame: the recorder writes every frame.
        step = -step;
        plat::headless::addMouseRecord(plat::kMouseOffsetX, 3 * step);
        recordFrameStarts();
        const bool shown = runFrame(mainWindow);
        recordFrameEnds();
        if (!shown) {
            state.SkipWithError("a frame failed");
            break;
        }
    }
    stopRecordedPlay(file);
}

// The size of a recording: one minute of play at 60 frames a second, as a hand plays. It glides
// to a square over 8 to 40 frames (a motion every frame), holds the button 2 to 6 frames, and
// rests 10 to 120 frames; now and then the mouse wanders without a click. Reported per hour.
void bytesPerHour(benchmark::State& state) {
    constexpr int kFramesPerMinute = 60 * 60;
    long bytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::FILE* file = nullptr;
        if (!startRecordedPlay(state, true, file)) {
            return;
        }
        state.ResumeTiming();
        Dice dice;
        int frames = 0;
        auto frame = [&frames] {
            recordFrameStarts();
            runFrame(mainWindow);
            recordFrameEnds();
            ++frames;
        };
        while (frames < kFramesPerMinute) {
            const int targetX = 20 + 40 * dice.below(BOARD_COLUMNS - 1);
            const int targetY = 20 + 40 * dice.below(BOARD_ROWS - 1);
            const int glide = 8 + dice.below(33);
            int x = gameState.cursorX;
            int y = gameState.cursorY;
            for (int i = 1; i <= glide; ++i) {
                const int nextX = x + (targetX - x) / (glide - i + 1);
                const int nextY = y + (targetY - y) / (glide - i + 1);
                if (nextX != x) {
                    plat::headless::addMouseRecord(plat::kMouseOffsetX, nextX - x);
                }
                if (nextY != y) {
                    plat::headless::addMouseRecord(plat::kMouseOffsetY, nextY - y);
                }
                x = nextX;
                y = nextY;
                frame();
            }
            if (dice.below(4) != 0) {
                plat::headless::addMouseRecord(plat::kMouseOffsetButton0, 0x80);
                for (int held = 2 + dice.below(5); held > 0; --held) {
                    frame();
                }
                plat::headless::addMouseRecord(plat::kMouseOffsetButton0, 0);
            }
            for (int rest = 10 + dice.below(111); rest > 0; --rest) {
                frame();
            }
        }
        state.PauseTiming();
        bytes = stopRecordedPlay(file);
        state.ResumeTiming();
        state.counters["frames"] = frames;
    }
    state.counters["bytes_per_hour"] = static_cast<double>(bytes) * 60.0;
}

}  // namespace

BENCHMARK_CAPTURE(recorderPerFrame, idle, false)
    ->Name("record/recorder_idle_frame")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(recorderPerFrame, moving, true)
    ->Name("record/recorder_frame_with_motion")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(checksum)->Name("record/state_checksum")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(wholeFrame, unrecorded, false)
    ->Name("record/frame_in_play_without_recorder")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(wholeFrame, recorded, true)
    ->Name("record/frame_in_play_with_recorder")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(bytesPerHour)
    ->Name("record/one_minute_of_play")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
