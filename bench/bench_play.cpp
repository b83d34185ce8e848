// The busiest frame of the timetable: frame 1551 of play, when six light ships arrive together
// among meteors, gunships and their shots, with eight player shots in flight over the backdrop.
#include <benchmark/benchmark.h>

#include "BusiestScene.h"

using namespace velkaron;

namespace {

void BM_BusiestPlayFrame(benchmark::State& state) {
    int actors = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto game = BusiestScene();
        if (game->F().SpawnClock != 1550 || game->F().Screen == TScreen::GameOver) {
            state.SkipWithError("the scene did not reach frame 1551 of play");
            break;
        }
        actors = game->F().DXSpriteEngine.Count();
        state.ResumeTiming();
        game->Frame();
        state.PauseTiming();
        benchmark::DoNotOptimize(game->F().SpawnIndex);
        game.reset();
        state.ResumeTiming();
    }
    state.counters["actors"] = actors;
}
// Each repetition builds the scene afresh and times its one frame; the median is the figure.
BENCHMARK(BM_BusiestPlayFrame)
    ->Iterations(1)
    ->Repetitions(25)
    ->ReportAggregatesOnly(true)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace
