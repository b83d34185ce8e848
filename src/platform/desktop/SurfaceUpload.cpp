// On the desktop SDL sends the window's surface to the display itself.
#include "platform/sdl/SurfaceUpload.h"

namespace velkaron::sdl {

void UploadWindowSurface(SDL_Window* window, SDL_Surface* /*surface*/, const SDL_Rect* rects, int count) {
    if (!rects)
        SDL_UpdateWindowSurface(window);
    else
        SDL_UpdateWindowSurfaceRects(window, rects, count);
}

}  // namespace velkaron::sdl
