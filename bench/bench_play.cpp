// The busiest frame of the timetable: frame 1551 of play, when six light ships arrive together
// among meteors, gunships and their shots, with eight player shots in flight over the backdrop.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "BusiestScene.h"
#include "FrameSamples.h"

using namespace velkaron;

namespace {

// The argument: 1 with the game recorded, as it always is in play; 0 with its recording dropped.
void BM_BusiestPlayFrame(benchmark::State& state) {
    int actors = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto game = BusiestScene();
        if (state.range(0) == 0) game->F().Replay.DropRecording();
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
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->Repetitions(25)
    ->ReportAggregatesOnly(true)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

// A minute of ordinary play frames, timed one by one, with the recording dropped (0) or going on
// (1): its input compared every frame, a check every 250 frames.
void BM_PlayFrameRecording(benchmark::State& state) {
    THeadlessGame game({.Seed = 7, .WorkingDirectory = std::filesystem::temp_directory_path(), .Sound = false});
    game.Frames(5);
    game.Press(vk::Enter);
    if (state.range(0) == 0) game.F().Replay.DropRecording();
    game.Hold(vk::Space);
    game.Frames(50);
    const double floor = SurfaceFloorMedianMicros();
    TFrameSamples samples;
    int frame = 0;
    for (auto _ : state) {
        // Stay in the first stretch of play where the ship is alive; steer now and then, so the
        // input changes.
        if (game.F().SpawnClock > 90) game.F().SpawnClock = 60;
        if (++frame % 40 == 0) game.Hold(vk::Left);
        if (frame % 40 == 20) game.Release(vk::Left);
        samples.Time(state, [&] { game.Frame(); });
    }
    if (state.range(0) == 1 && !game.F().Replay.Recording()) state.SkipWithError("the game was not recorded");
    ReportFrameFigures(state, samples, floor);
}
// The recording's own share of a frame: its four hooks alone, as a frame calls them, the input
// changing every 20 frames.
void BM_RecordingHooks(benchmark::State& state) {
    THeadlessGame game({.Seed = 7, .WorkingDirectory = std::filesystem::temp_directory_path(), .Sound = false});
    game.Frames(5);
    game.Press(vk::Enter);
    TReplayDeck& deck = game.F().Replay;
    TInputStates input;
    int frame = 0;
    for (auto _ : state) {
        if (++frame % 20 == 0) input = frame % 40 ? TInputStates{} : InputFromBits(0b10001);
        deck.FrameStarts();
        if (deck.FrameReady(true)) deck.FrameInput(input);
        deck.FrameEnds();
    }
    benchmark::DoNotOptimize(deck.Recording());
}
BENCHMARK(BM_RecordingHooks)->Iterations(100000)->Unit(benchmark::kNanosecond);

BENCHMARK(BM_PlayFrameRecording)->Arg(0)->Arg(1)->Iterations(3000)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
