// In the browser SDL's wait polls with a one-millisecond sleep, which the browser stretches to four
// and more: frames came up to that late, 46 a second instead of 50. Events are queued by the page's
// handlers meanwhile, so one timer for the whole wait loses nothing; long waits are cut into short
// ones so that a key still answers within a few hundredths of a second.
#include <SDL2/SDL_timer.h>

#include <algorithm>

#include "platform/sdl/EventWait.h"

namespace velkaron::sdl {

namespace {
constexpr int LongestSleepMs = 25;
}

bool WaitEventFor(SDL_Event& event, int ms) {
    const Uint64 due = SDL_GetTicks64() + static_cast<Uint64>(std::max(ms, 0));
    for (;;) {
        if (SDL_PollEvent(&event)) return true;
        const Uint64 now = SDL_GetTicks64();
        if (now >= due) return false;
        const Uint64 left = due - now;
        SDL_Delay(static_cast<Uint32>(left <= LongestSleepMs ? left : LongestSleepMs - 5));
    }
}

}  // namespace velkaron::sdl
