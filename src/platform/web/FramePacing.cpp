// In the browser the frames follow the page's animation frames: the loop sleeps until the next one
// (the only sleep per frame), and the frame timer's clock moves in whole frames of game time, as many
// as the animation frames have owed since (50 a second on any display). After a stall only a few are
// caught up; a hidden tab gets no animation frames, and on its return the game takes one frame, not
// a burst of them. Sleeping on SDL's timers instead cost a browser timer per millisecond polled and a
// busy wait to the frame's instant.
#include "platform/sdl/FramePacing.h"

#include <SDL2/SDL_timer.h>

#include <algorithm>

#include "platform/DXTimer.h"

// The time of the next animation frame, in milliseconds (web/velkaron-library.js).
extern "C" double velkaron_next_animation_frame();

namespace velkaron::sdl {

namespace {

constexpr double MostOwedMs = 3 * FrameMs;
// Longer than a busy machine stalls a tab: a tab that was hidden.
constexpr double HiddenMs = 250;

class TGameClock : public IClock {
public:
    std::uint32_t Milliseconds() override { return Now; }
    void Sleep(std::uint32_t ms) override { SDL_Delay(ms); }

    void WaitAnimationFrame() {
        const double at = velkaron_next_animation_frame();
        const double gap = Last < 0 ? 0 : at - Last;
        Last = at;
        Owed = gap > HiddenMs ? FrameMs : std::min(Owed + gap, MostOwedMs);
    }

    bool TakeFrame() {
        if (Owed < FrameMs) return false;
        Owed -= FrameMs;
        Now += FrameMs;
        return true;
    }

private:
    std::uint32_t Now = 0;
    double Owed = 0;
    double Last = -1;
};

TGameClock GameClock;

}  // namespace

IClock& FrameClock(TSdlClock& /*clock*/) {
    return GameClock;
}

bool WaitForFrame(TSdlClock& /*clock*/, SDL_Event& event, const std::function<int()>& msUntilDue) {
    for (;;) {
        if (SDL_PollEvent(&event)) return true;
        const int until = msUntilDue();
        if (until == 0) return false;
        if (until < 0) {
            // No frames to run: one look an animation frame, for the menu, the boxes and the pads.
            GameClock.WaitAnimationFrame();
            while (GameClock.TakeFrame()) {
            }
            return SDL_PollEvent(&event) != 0;
        }
        if (!GameClock.TakeFrame()) GameClock.WaitAnimationFrame();
    }
}

}  // namespace velkaron::sdl
