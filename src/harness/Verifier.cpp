#include "harness/Verifier.h"

#include <time.h>

#include <chrono>
#include <cstdio>
#include <exception>
#include <optional>
#include <string>

namespace velkaron {

namespace {

// The budget's clock: this thread's CPU time, so playbacks on other threads do not count; where the
// system keeps none, the time that passes, which bounds no less.
double ThreadSeconds() {
    timespec now{};
    if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now) == 0) return static_cast<double>(now.tv_sec) + now.tv_nsec * 1e-9;
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// "0.5 s", "2 s".
std::string Seconds(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%g s", seconds);
    return text;
}

// Frames between looks at the clock: a look is a system call, a frame a few microseconds.
constexpr std::uint32_t BudgetLookEvery = 256;

}  // namespace

TRulesGame::TRulesGame() {
    Input.IsActive = false;
    Sound.DeviceAvailable = false;
    Application.Title = "Velkaron1";
    Application.Window = &Window;
    // The seed only spares a look at the clock: a replay's start brings its own.
    const TPlatform platform{Clock, Display, Input, Sound, Window, {}, 0};
    Form = std::make_unique<TMainForm>(Application, platform, TFormUse::RulesOnly);
}

TRulesGame::~TRulesGame() = default;

TPlayback PlayBack(const TReplay& replay, const TVerifyLimits& limits, const std::function<void(TMainForm&)>& onStart) {
    if (replay.Frames > limits.MaxFrames)
        throw EReplayError(std::to_string(replay.Frames) + " frames, over the bound of " +
                           std::to_string(limits.MaxFrames));
    const double started = ThreadSeconds();

    TRulesGame game;
    TMainForm& form = game.F();
    form.StartReplay(replay);  // throws ESnapshotError
    if (onStart) onStart(form);

    TPlayback result;
    std::optional<std::string> failed;
    // There is no display to wait for: every frame is ready as far as the replay says.
    for (std::uint32_t frame = 1; frame <= replay.Frames && form.Replay.Playing(); ++frame) {
        if (limits.CpuSeconds > 0 && frame % BudgetLookEvery == 0 && ThreadSeconds() - started > limits.CpuSeconds) {
            result.OverBudget = true;
            break;
        }
        try {
            form.GameStep(true);
        } catch (const std::exception& e) {
            failed = e.what();
            break;
        }
    }
    result.Matched = form.Replay.Ended();
    result.Score = form.Score;
    result.Frames = form.Replay.FramesPlayed();
    if (result.OverBudget)
        result.Why = "over the budget of " + Seconds(limits.CpuSeconds) + " of CPU time";
    else if (failed)
        result.Why = "the game failed: " + *failed;
    else
        result.Why = form.Replay.PartedWhy();
    return result;
}

}  // namespace velkaron
