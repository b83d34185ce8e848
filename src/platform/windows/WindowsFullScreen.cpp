// Windows' desktop full screen needs no help from the game.
#include "platform/sdl/X11Fallback.h"

namespace velkaron::sdl {

void CoverDisplayIfUnmanaged(SDL_Window*) {}

}  // namespace velkaron::sdl
