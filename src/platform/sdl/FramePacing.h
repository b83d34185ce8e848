// When the message loop's next frame is due, as each system paces its frames.
#pragma once

#include <SDL2/SDL_events.h>

#include <functional>

#include "platform/Clock.h"
#include "platform/sdl/SdlClock.h"

namespace velkaron::sdl {

// The clock the frame timer and waited sounds go by, given the loop's own.
IClock& FrameClock(TSdlClock& clock);

// The next event, or false once the frame is due; on the desktop, events that come before then wait
// for it. msUntilDue answers by FrameClock(clock) how long until it is, -1 while the frame timer is
// off (then false after a short wait, for boxes and pads).
bool WaitForFrame(TSdlClock& clock, SDL_Event& event, const std::function<int()>& msUntilDue);

}  // namespace velkaron::sdl
