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
    const TSdlClock::TInstant due = clock.InstantOf(now + static_cast<std::uint32_t>(until));
    // SDL's wait counts whole milliseconds of its own clock and may run one over: it gets one less,
    // and the rest is slept to the instant.
    const auto whole = std::chrono::duration_cast<std::chrono::milliseconds>(due - std::chrono::steady_clock::now());
    if (whole.count() > 1 && WaitEventFor(event, static_cast<int>(whole.count() - 1))) return true;
    // Whatever comes in these last moments is taken right after the frame.
    std::this_thread::sleep_until(due);
    return false;
}

}  // namespace velkaron::sdl
