// How the changed areas of the window's surface reach the display. On the desktop SDL sends them.
// In the browser SDL 2.26 copies every pixel of the surface into the canvas's image in a JavaScript
// loop at each update, whatever changed; there the areas go from the program's memory to the canvas
// in one call instead (web/SurfaceUpload.cpp).
#pragma once

#include <SDL2/SDL_rect.h>
#include <SDL2/SDL_surface.h>
#include <SDL2/SDL_video.h>

namespace velkaron::sdl {

// Shows the areas of `surface`, the window's surface (SDL_GetWindowSurface), that changed; all of it
// when `rects` is null. Its pixels may be written meanwhile: only what no colour uses, the padding of
// 32-bit pixels.
void UploadWindowSurface(SDL_Window* window, SDL_Surface* surface, const SDL_Rect* rects, int count);

}  // namespace velkaron::sdl
