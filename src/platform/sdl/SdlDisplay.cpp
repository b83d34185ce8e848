#include "platform/sdl/SdlDisplay.h"

#include <SDL2/SDL_pixels.h>

#include <stdexcept>

namespace velkaron::sdl {

TSurfaceFormat TSdlDisplay::Start(bool fullScreen) {
    if (fullScreen) {
        if (!Screen.EnterFullScreen()) throw std::runtime_error("Display mode cannot be changed (640x480 16bit)");
        // Drawn at the old mode's size and colour depth, then scaled to the screen's shape.
        Current = {FullScreenWidth, FullScreenHeight, SDL_PIXELFORMAT_RGB565};
    } else {
        Screen.LeaveFullScreen();
        // The playfield keeps its size; a window of another size shows it scaled, so resizing
        // never has to restart the display.
        Current = {WindowWidth, WindowHeight, SDL_PIXELFORMAT_XRGB8888};
    }
    Started = true;
    return Current;
}

void TSdlDisplay::Present(SDL_Surface* backSurface) {
    if (!Started) return;
    Screen.SetPicture(backSurface);
    Screen.Render();
}

}  // namespace velkaron::sdl
