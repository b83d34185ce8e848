// In the browser the frames follow the page's animation frames: the loop sleeps until the next one
// (the only sleep per frame), and the frame timer's clock moves in whole frames of game time as the
// animation frames owe them (platform/sdl/AnimationFrames.h). Sleeping on SDL's timers instead cost
// a browser timer per millisecond polled and a busy wait to the frame's instant.
#include "platform/sdl/FramePacing.h"

#include <SDL2/SDL_timer.h>

#include "platform/sdl/AnimationFrames.h"

// The time of the next animation frame, in milliseconds (web/velkaron-library.js).
extern "C" double velkaron_next_animation_frame();

namespace velkaron::sdl {

namespace {

class TGameClock : public IClock {
public:
    std::uint32_t Milliseconds() override { return Frames.Now(); }
    void Sleep(std::uint32_t ms) override { SDL_Delay(ms); }

    void WaitAnimationFrame() { Frames.Arrived(velkaron_next_animation_frame()); }
    bool TakeFrame() { return Frames.TakeFrame(); }

private:
    TAnimationFrames Frames;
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
