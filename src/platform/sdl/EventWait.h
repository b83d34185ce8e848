// Waiting for the next event with a time limit, as the message loop needs it on each system.
#pragma once

#include <SDL2/SDL_events.h>

namespace velkaron::sdl {

// The next event, or false once ms milliseconds have passed without one.
bool WaitEventFor(SDL_Event& event, int ms);

}  // namespace velkaron::sdl
