#include "platform/sdl/SdlDisplay.h"

#include <SDL2/SDL_pixels.h>

#include <stdexcept>

namespace velkaron::sdl {

TSurfaceFormat TSdlDisplay::Start(bool fullScreen) {
    WantFullScreen = fullScreen;
    Pending = Deferring;
    if (!Pending) SwitchWindow(fullScreen);
    // Full screen draws at the old mode's size and colour depth, scaled to the screen's shape. The
    // window's playfield keeps its size too and is scaled to the window, so resizing never has to
    // restart the display.
    Current = fullScreen ? TSurfaceFormat{FullScreenWidth, FullScreenHeight, SDL_PIXELFORMAT_RGB565}
                         : TSurfaceFormat{WindowWidth, WindowHeight, SDL_PIXELFORMAT_XRGB8888};
    Started = true;
    return Current;
}

void TSdlDisplay::SwitchWindow(bool fullScreen) {
    if (!fullScreen)
        Screen.LeaveFullScreen();
    else if (!Screen.EnterFullScreen())
        throw std::runtime_error("Display mode cannot be changed (640x480 16bit)");
}

void TSdlDisplay::ApplyDeferred() {
    if (!Pending) return;
    Pending = false;
    if (Started) SwitchWindow(WantFullScreen);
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

}  // namespace velkaron::sdl
