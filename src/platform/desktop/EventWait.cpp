/*
 * Waits at most ms milliseconds for an event; false means none came.
 */
#include "platform/sdl/EventWait.h"

namespace velkaron::sdl {

bool WaitEventFor(SDL_Event& event, int ms) {
    return SDL_WaitEventTimeout(&event, ms) != 0;
}

}  // namespace velkaron::sdl
