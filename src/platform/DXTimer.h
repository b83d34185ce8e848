// The idle-driven frame timer: fires once at least Interval ms have passed since the previous fire,
// never catching up on missed intervals.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/Clock.h"

namespace velkaron {

// The length of a frame: the timer's interval and the game time every frame advances the actors by.
inline constexpr int FrameMs = 20;

// The frame timer: calls the game's frame at most once every Interval ms.
class TDXTimer {
public:
    explicit TDXTimer(IClock& clock) : Clock(clock) {}

    int Interval = FrameMs;
    std::function<void(int lagCount)> OnTimer;

    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool value);

    // Called from the application's idle processing. Fires OnTimer when due.
    void Idle();
    // Milliseconds until the next fire is due (0 when due now); -1 when disabled.
    int MsUntilDue();
    int FramesPerSecond() const { return FFramesPerSecond; }

private:
    IClock& Clock;
    bool FEnabled = false;
    std::uint32_t LastFire = 0;
    std::uint32_t FpsStart = 0;
    int FpsFrames = 0;
    int FFramesPerSecond = 0;
};

}  // namespace velkaron
