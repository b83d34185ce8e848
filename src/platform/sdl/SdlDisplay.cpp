#include "platform/sdl/SdlDisplay.h"

#include <SDL2/SDL_pixels.h>

#include <stdexcept>

#include "platform/sdl/Letterbox.h"

namespace velkaron::sdl {

TSurfaceFormat TSdlDisplay::Start(bool fullScreen) {
    if (fullScreen) {
        if (!Screen.EnterFullScreen()) throw std::runtime_error("Display mode cannot be changed (640x480 16bit)");
        // Drawn at the old mode's size and colour depth, then scaled to the screen's shape.
        Current = {FullScreenWidth, FullScreenHeight, SDL_PIXELFORMAT_RGB565};
    } else {
        Screen.LeaveFullScreen();
        const SDL_Point size = WindowedSurface();
        Current = {size.x, size.y, SDL_PIXELFORMAT_XRGB8888};
    }
    Started = true;
    return Current;
}

SDL_Surface* TSdlDisplay::CreateSurface(const TSurfaceFormat& format) {
    if (SDL_Surface* lent = Screen.LendPlayfield(format.Width, format.Height, format.PixelFormat)) return lent;
    return IDisplayBackend::CreateSurface(format);
}

void TSdlDisplay::Present(SDL_Surface* backSurface) {
    if (!Started) return;
    Screen.SetPicture(backSurface);
    Screen.Render();
}

SDL_Point TSdlDisplay::WindowedSurface() const {
    // A fixed window keeps the fixed playfield whatever a window manager made of its size.
    if (!Screen.Resizable()) return {WindowWidth, WindowHeight};
    const SDL_Point client = Screen.ClientSize();
    return PlayfieldArea(client.x, client.y, TSdlScreen::MenuBarHeight);
}

bool TSdlDisplay::SurfaceOutdated() const {
    if (!Started || Screen.FullScreen() || !Screen.Resizable() || Screen.Minimized()) return false;
    const SDL_Point size = WindowedSurface();
    return size.x != Current.Width || size.y != Current.Height;
}

}  // namespace velkaron::sdl
