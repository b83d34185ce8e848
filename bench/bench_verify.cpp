// A replay's verification: ten minutes of play (30 000 frames, bench/ten_minutes.script) checked on
// the rules alone, as velkaron-sim --verify and a server do, beside the same replay played back on
// the whole headless game, drawing every frame, as --verify did before. Each playback builds its
// form, restores the start and plays every frame. Counters: frames, and play_x, seconds of play
// checked per second (the multiple of real time).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "harness/HeadlessGame.h"
#include "harness/Verifier.h"
#include "sim/Simulator.h"

using namespace velkaron;

namespace {

constexpr std::uint32_t PlayFrames = 30000;

// The script's game as the simulator records it; checked by each benchmark before it is timed.
const TReplay& TenMinutes() {
    static const TReplay replay = [] {
        std::ifstream in(std::filesystem::path(VELKARON_BENCH_DIR) / "ten_minutes.script", std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        sim::TOptions options;
        options.Frames = static_cast<int>(PlayFrames) + 4;  // its Enter comes before frame 5
        options.Seed = 1;
        options.NoSound = true;
        options.Directory = std::filesystem::temp_directory_path().string();
        options.RecordFile = "kept";
        sim::TSimulator simulator(options, sim::ParseScript(text.str()));
        simulator.Run(nullptr);
        return simulator.Recorded.value_or(TReplay{});
    }();
    return replay;
}

bool Usable(benchmark::State& state, const TReplay& replay) {
    // A changed rule can end the scripted game early: then it is not ten minutes of play.
    if (replay.Frames == PlayFrames && !replay.GameOver) return true;
    state.SkipWithError("the scripted game did not last ten minutes");
    return false;
}

void Report(benchmark::State& state, std::uint32_t frames) {
    state.counters["frames"] = frames;
    state.counters["play_x"] =
        benchmark::Counter(frames * (FrameMs / 1000.0), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_VerifyTenMinutesRulesOnly(benchmark::State& state) {
    const TReplay& replay = TenMinutes();
    if (!Usable(state, replay)) return;
    for (auto _ : state) {
        const TPlayback played = PlayBack(replay, {});
        if (!played.Matched) {
            state.SkipWithError(("parted: " + played.Why).c_str());
            break;
        }
        benchmark::DoNotOptimize(played.Score);
    }
    Report(state, replay.Frames);
}
BENCHMARK(BM_VerifyTenMinutesRulesOnly)
    ->Iterations(10)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

// The way --verify went before: the whole headless game, each frame drawn, no sound device.
void BM_VerifyTenMinutesDrawn(benchmark::State& state) {
    const TReplay& replay = TenMinutes();
    if (!Usable(state, replay)) return;
    for (auto _ : state) {
        THeadlessGame game({.Seed = 1, .WorkingDirectory = std::filesystem::temp_directory_path(), .Sound = false});
        game.F().StartReplay(replay);
        for (std::uint32_t frame = 1; frame <= replay.Frames && game.F().ReplayPlaying(); ++frame)
            game.Frame();
        if (!game.F().Replay.Ended()) {
            state.SkipWithError(("parted: " + game.F().Replay.PartedWhy()).c_str());
            break;
        }
        benchmark::DoNotOptimize(game.F().Score);
    }
    Report(state, replay.Frames);
}
BENCHMARK(BM_VerifyTenMinutesDrawn)
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

}  // namespace
