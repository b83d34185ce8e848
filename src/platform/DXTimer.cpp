/*
 * Fires the frame callback from idle calls once the interval has passed, and counts those fires
 * into a rate. Elapsed times are unsigned differences, so they stay right when the millisecond
 * counter wraps.
 */
#include "platform/DXTimer.h"

namespace velkaron {

void TDXTimer::SetEnabled(bool value) {
    if (value == FEnabled) return;
    FEnabled = value;
    if (value) {
        // Counting restarts from the moment the timer comes back, so a long stop is not a lag.
        const std::uint32_t now = Clock.Milliseconds();
        LastFire = now;
        FpsStart = now;
        FpsFrames = 0;
    }
}

int TDXTimer::MsUntilDue() {
    if (!FEnabled) return -1;
    const std::uint32_t elapsed = Clock.Milliseconds() - LastFire;
    return elapsed >= static_cast<std::uint32_t>(Interval) ? 0 : Interval - static_cast<int>(elapsed);
}

void TDXTimer::Idle() {
    if (!FEnabled) return;
    const std::uint32_t now = Clock.Milliseconds();
    const std::uint32_t elapsed = now - LastFire;
    if (elapsed < static_cast<std::uint32_t>(Interval)) return;
    const int lag = Interval > 0 ? static_cast<int>(elapsed / static_cast<std::uint32_t>(Interval)) : 1;
    // Restarting from now drops the remainder: at interval 20, a call after 50 ms reports a lag of
    // 2 and the next fire is 20 ms away, not 10.
    LastFire = now;

    ++FpsFrames;
    const std::uint32_t fpsElapsed = now - FpsStart;
    if (fpsElapsed >= 1000) {
        // Rounded to nearest: 49 frames in 1010 ms give 49, not 48.
        FFramesPerSecond =
            static_cast<int>((static_cast<std::uint64_t>(FpsFrames) * 1000 + fpsElapsed / 2) / fpsElapsed);
        FpsFrames = 0;
        FpsStart = now;
    }
    if (OnTimer) OnTimer(lag < 1 ? 1 : lag);
}

}  // namespace velkaron
