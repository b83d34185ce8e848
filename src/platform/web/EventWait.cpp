// In the browser SDL's wait polls with a one-millisecond sleep, which the browser stretches to four
// and more: frames came up to that late, 46 a second instead of 50. Events are queued by the page's
// handlers meanwhile, so one timer for the whole wait loses nothing. A browser timer still fires a
// millisecond or two late on a busy machine, so the wait ends that much early and the caller's exact
// sleep to the frame's instant takes the rest. Long waits are cut into short ones so that a key
// still answers within a few hundredths of a second.
#include <SDL2/SDL_timer.h>

#include <algorithm>

#include "platform/DXTimer.h"
#include "platform/sdl/EventWait.h"

namespace velkaron::sdl {

namespace {
constexpr Uint64 LongestSleepMs = FrameMs;
constexpr Uint64 TimerSlackMs = 2;
}  // namespace

bool WaitEventFor(SDL_Event& event, int ms) {
    const Uint64 due = SDL_GetTicks64() + static_cast<Uint64>(std::max(ms, 0));
    for (;;) {
        if (SDL_PollEvent(&event)) return true;
        const Uint64 now = SDL_GetTicks64();
        if (now + TimerSlackMs >= due) return false;
        SDL_Delay(static_cast<Uint32>(std::min(due - now - TimerSlackMs, LongestSleepMs)));
    }
}

}  // namespace velkaron::sdl
