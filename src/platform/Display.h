// What the drawing surface needs from a window (or from nothing, headless).
#pragma once

#include <SDL2/SDL_surface.h>

#include <cstdint>

namespace velkaron {

// The playfield: the window's client area and the drawing surface in a window.
inline constexpr int PlayfieldWidth = 632;
inline constexpr int PlayfieldHeight = 476;
// The screen mode of full screen, at 16 bits per pixel.
inline constexpr int FullScreenWidth = 640;
inline constexpr int FullScreenHeight = 480;

// The size and pixel format of the back surface a display wants.
struct TSurfaceFormat {
    int Width = 0;
    int Height = 0;
    std::uint32_t PixelFormat = 0;  // an SDL_PIXELFORMAT_* value
};

// Where frames are shown: a window or the whole screen, or nothing at all.
class IDisplayBackend {
public:
    virtual ~IDisplayBackend() = default;
    // Starts showing frames, in a window or taking the whole screen. Returns the back surface
    // wanted; throws a std::runtime_error when the mode cannot be had.
    virtual TSurfaceFormat Start(bool fullScreen) = 0;
    virtual void Stop() = 0;
    // False while the output cannot take a frame (for example the window is being torn down).
    virtual bool Ready() = 0;
    virtual void Present(SDL_Surface* backSurface) = 0;
    // The back surface of a started display, of the format Start returned. A window may lend its
    // own pixels, so that a frame drawn there goes to the screen without a copy.
    virtual SDL_Surface* CreateSurface(const TSurfaceFormat& format) {
        return SDL_CreateRGBSurfaceWithFormat(0, format.Width, format.Height, SDL_BITSPERPIXEL(format.PixelFormat),
                                              format.PixelFormat);
    }
};

}  // namespace velkaron
