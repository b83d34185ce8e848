// Windows' desktop full screen needs no help from the game, and in the browser the page places the
// canvas: there is no window manager to stand in for.
#include "platform/sdl/X11Fallback.h"

namespace velkaron::sdl {

void CoverDisplayIfUnmanaged(SDL_Window*) {}

}  // namespace velkaron::sdl
