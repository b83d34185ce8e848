#include "platform/sdl/FramePacing.h"

#include <chrono>
#include <thread>

#include "platform/sdl/EventWait.h"

namespace velkaron::sdl {

namespace {
// With the frame timer off nothing is due, but pads plugged in and boxes still want a look now and then.
constexpr int IdleWaitMs = 100;
}  // namespace

IClock& FrameClock(TSdlClock& clock) {
    return clock;
}

bool WaitForFrame(TSdlClock& clock, SDL_Event& event, const std::function<int()>& msUntilDue) {
    const std::uint32_t now = clock.Milliseconds();  // before the timer's own reading, so never late
    const int until = msUntilDue();
    if (until < 0) return WaitEventFor(event, IdleWaitMs);
    if (until == 0) return SDL_PollEvent(&event) != 0;
    // Slept to the instant, and the events that came meanwhile taken then: the game reads its input
    // once a frame anyway, and waiting on the X connection through SDL pumped it three times a frame
    // (13 of the frame's 26 system calls).
    const TSdlClock::TInstant due = clock.InstantOf(now + static_cast<std::uint32_t>(until));
    std::this_thread::sleep_until(due);
    return SDL_PollEvent(&event) != 0;
}

}  // namespace velkaron::sdl
