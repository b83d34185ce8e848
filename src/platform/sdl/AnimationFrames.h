// Game time from a display's animation frames (the browser's): it moves by whole frames, as many as
// the animation frames have owed since the last, so the game runs 50 frames a second on a 60, 120 or
// 144 Hz display. After a stall only a few are caught up; a gap longer than any stall is a tab that
// was hidden, and on its return the game takes one frame, not a burst of them.
#pragma once

#include <algorithm>
#include <cstdint>

#include "platform/DXTimer.h"

namespace velkaron::sdl {

class TAnimationFrames {
public:
    static constexpr double MostOwedMs = 3 * FrameMs;
    // Longer than a busy machine stalls a tab: a tab that was hidden.
    static constexpr double HiddenMs = 250;

    // An animation frame at `at`, in milliseconds of the display's clock; the first owes nothing.
    void Arrived(double at) {
        const double gap = Last < 0 ? 0 : at - Last;
        Last = at;
        Owed = gap > HiddenMs ? FrameMs : std::min(Owed + gap, MostOwedMs);
    }

    // Moves the game time on by one frame when one is owed.
    bool TakeFrame() {
        if (Owed < FrameMs) return false;
        Owed -= FrameMs;
        Time += FrameMs;
        return true;
    }

    // The game time, in whole frames.
    std::uint32_t Now() const { return Time; }

private:
    std::uint32_t Time = 0;
    double Owed = 0;
    double Last = -1;
};

}  // namespace velkaron::sdl
