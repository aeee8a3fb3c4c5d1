// The computer's thinking between two frames, at each level, on the twenty pieces in play: the
// frame that starts a turn's search, and a whole turn (all its frames, with the time per frame as
// a counter). The game asks for half a frame at most.
#include <benchmark/benchmark.h>

#include "bench_support.h"
#include "computer/levels.h"
#include "computer/planner.h"
#include "computer/position.h"

namespace {

bool readTwentyPieces(computer::Position& position) {
    if (!startGame()) {
        return false;
    }
    setUpPlayWithTwentyPieces();
    computer::readPosition(board, gameState, PLAYER_WHITE, position);
    stopGame();
    return true;
}

// The twenty pieces in play, or the benchmark skipped when the game does not start.
bool prepare(benchmark::State& state, computer::Position& position) {
    if (!readTwentyPieces(position)) {
        state.SkipWithError("the game did not start");
        return false;
    }
    return true;
}

void firstFrame(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0));
    computer::Position position;
    if (!prepare(state, position)) {
        return;
    }
    computer::Planner planner;
    for (auto _ : state) {
        planner.startTurn(position, level, 1);
        benchmark::DoNotOptimize(planner.think(computer::levelSettings(level).workPerFrame));
    }
}

void wholeTurn(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0));
    computer::Position position;
    if (!prepare(state, position)) {
        return;
    }
    computer::Planner planner;
    long long frames = 0;
    for (auto _ : state) {
        planner.startTurn(position, level, 1);
        do {
            ++frames;
        } while (!planner.think(computer::levelSettings(level).workPerFrame));
    }
    state.counters["frames"] =
        benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
}

// Level 3 against the other's last piece, where it weighs the answers to many more of its turns:
// ten pieces around a lone one near a corner, the time per frame as a counter.
void lastPieceTurn(benchmark::State& state) {
    computer::Position position;
    computer::clearPosition(position);
    computer::applyPlacement(position, computer::squareIndex(1, 1), PLAYER_BLACK);
    const int white[10][2] = {{3, 0}, {0, 3},  {4, 3},   {6, 6},  {8, 2},
                              {9, 9}, {12, 4}, {14, 11}, {17, 7}, {19, 14}};
    for (const auto& square : white) {
        computer::applyPlacement(position, computer::squareIndex(square[0], square[1]),
                                 PLAYER_WHITE);
    }
    computer::Planner planner;
    long long frames = 0;
    for (auto _ : state) {
        planner.startTurn(position, 3, 1);
        do {
            ++frames;
        } while (!planner.think(computer::levelSettings(3).workPerFrame));
    }
    state.counters["frames"] =
        benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
    state.counters["time_per_frame"] = benchmark::Counter(
        static_cast<double>(frames), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK(firstFrame)
    ->Name("computer/first_frame_of_a_turn")
    ->DenseRange(1, 3)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(wholeTurn)->Name("computer/whole_turn")->DenseRange(1, 3)->Unit(benchmark::kMicrosecond);
BENCHMARK(lastPieceTurn)
    ->Name("computer/whole_turn_against_the_last_piece")
    ->Unit(benchmark::kMicrosecond);
