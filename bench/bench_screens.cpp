// The screens the figures are published for, beyond the title: the high-score view with a full
// table, and the busiest frame of play timed often enough for a 99th percentile.
#include <benchmark/benchmark.h>

#include <array>
#include <filesystem>
#include <string>

#include "BusiestScene.h"
#include "FrameSamples.h"
#include "harness/HeadlessGame.h"

namespace velkaron {
namespace {

// Ten rows with long names, some with letters outside ASCII, so every row renders a long text
// and goes through the code page.
void FillHiScore(THiScoreTable& table) {
    const std::array<const char*, 10> names = {
        "Tarin Vesk",      "J\xF6rg Brandstetter", "Zo\xEB Marchetti-Lund", "Quenvoral Tester", "Ana\xEFs Fourni\xE8re",
        "Olav Haugeneset", "Mirela Dumitrescu",    "\xC5sa Lindqvist-Berg", "Kenji Nakamura",   "Pilot Twenty Chars!"};
    for (std::size_t i = 0; i < names.size(); ++i) {
        table.Names[i].Assign(names[i]);
        table.Stamps[i].Assign(std::to_string(10 + i) + "/12/2026");
        table.Scores[i] = 98000 - static_cast<int>(i) * 7350;
    }
}

// The game-over screen's high-score half: OverTimer is kept below 250 so every frame shows it.
void BM_HiScoreViewFrame(benchmark::State& state) {
    THeadlessGame game({.Seed = 7, .WorkingDirectory = std::filesystem::temp_directory_path(), .Sound = false});
    game.Frames(5);
    TMainForm& form = game.F();
    form.Screen = TScreen::GameOver;
    form.OverTimer = 0;
    FillHiScore(form.HiScore);
    game.Frames(50);  // fonts opened, strings cached
    const double floor = SurfaceFloorMedianMicros();
    TFrameSamples samples;
    for (auto _ : state) {
        if (form.OverTimer >= 250) form.OverTimer = 0;
        samples.Time(state, [&] { game.Frame(); });
    }
    ReportFrameFigures(state, samples, floor);
}
// A minute of frames, as the other screens.
BENCHMARK(BM_HiScoreViewFrame)->Iterations(3000)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The same frame as BM_BusiestPlayFrame, each sample on a scene built afresh (playing to it takes
// about 0.1 s, which is left out of the figures).
void BM_BusiestPlayFrameSpread(benchmark::State& state) {
    const double floor = SurfaceFloorMedianMicros();
    TFrameSamples samples;
    int actors = 0;
    for (auto _ : state) {
        auto game = BusiestScene();
        if (game->F().SpawnClock != 1550 || game->F().Screen == TScreen::GameOver) {
            state.SkipWithError("the scene did not reach frame 1551 of play");
            break;
        }
        actors = game->F().DXSpriteEngine.Count();
        samples.Time(state, [&] { game->Frame(); });
        benchmark::DoNotOptimize(game->F().SpawnIndex);
    }
    ReportFrameFigures(state, samples, floor);
    state.counters["actors"] = actors;
}
BENCHMARK(BM_BusiestPlayFrameSpread)->Iterations(200)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace velkaron
