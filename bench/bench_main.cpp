// velkaron-bench: whole frames through the headless services, beside the floor of one surface
// clear and copy.
//
// The frame benchmarks time each frame on its own (manual time) and report, besides Google
// Benchmark's mean, the counters median_us and p99_us (nearest rank over that run's frames),
// max_us, floor_us (the median of 1000 clears and copies timed just before the frames) and
// ratio_to_floor (median_us / floor_us). scripts/plot_frames.py draws them from --benchmark_out JSON.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "FrameSamples.h"
#include "harness/HeadlessGame.h"

using namespace velkaron;

namespace {

constexpr int FramesPerRun = 3000;  // a minute of the game at 50 frames per second

void BM_SurfaceFloor(benchmark::State& state) {
    TSurfaceFloor floor;
    TFrameSamples samples;
    for (auto _ : state)
        samples.Time(state, [&] { floor.Once(); });
    ReportFrameFigures(state, samples, samples.Median());
}
BENCHMARK(BM_SurfaceFloor)->Iterations(FramesPerRun)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_TitleScreenFrame(benchmark::State& state) {
    THeadlessGame game({.Seed = 7, .WorkingDirectory = std::filesystem::temp_directory_path(), .Sound = false});
    game.Frames(50);  // fonts opened, strings cached, as after the first second
    const double floor = SurfaceFloorMedianMicros();
    TFrameSamples samples;
    for (auto _ : state)
        samples.Time(state, [&] { game.Frame(); });
    ReportFrameFigures(state, samples, floor);
}
BENCHMARK(BM_TitleScreenFrame)->Iterations(FramesPerRun)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_PlayFrame(benchmark::State& state) {
    THeadlessGame game({.Seed = 7, .WorkingDirectory = std::filesystem::temp_directory_path(), .Sound = false});
    game.Frames(5);
    game.Press(vk::Enter);
    game.Frames(50);
    const double floor = SurfaceFloorMedianMicros();
    TFrameSamples samples;
    for (auto _ : state) {
        // Stay in the first stretch of play where the ship is alive.
        if (game.F().SpawnClock > 90) game.F().SpawnClock = 60;
        samples.Time(state, [&] { game.Frame(); });
    }
    ReportFrameFigures(state, samples, floor);
}
BENCHMARK(BM_PlayFrame)->Iterations(FramesPerRun)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
