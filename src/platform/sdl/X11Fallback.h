// Full screen where no window manager acts on the request (a bare X server, as in tests).
#pragma once

#include <SDL2/SDL_video.h>

namespace velkaron::sdl {

// A full-screen window under X with no window manager running is moved and sized over its
// display directly. Does nothing elsewhere.
void CoverDisplayIfUnmanaged(SDL_Window* window);

}  // namespace velkaron::sdl
