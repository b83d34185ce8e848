// How a frame's picture and the menu layer over it reach the window: one way for each kind of
// renderer, chosen once when the renderer is made.
#pragma once

#include <SDL2/SDL_rect.h>
#include <SDL2/SDL_render.h>
#include <SDL2/SDL_surface.h>

#include <cstdint>
#include <memory>

#include "platform/sdl/Letterbox.h"
#include "platform/sdl/RendererChoice.h"
#include "platform/sdl/SdlMenuLayer.h"
#include "platform/sdl/SdlWindowFrame.h"

namespace velkaron::sdl {

class IPresenter {
public:
    virtual ~IPresenter() = default;

    // Black with the menu bar's strip (0xRRGGBB) until the first frame, rather than whatever the
    // display had there.
    virtual void PaintFirst(std::uint32_t barColour) = 0;
    // The frame's picture, kept as the background of boxes that stop the frames.
    virtual void SetPicture(SDL_Surface* surface) = 0;
    // A back surface that lies over the window's own pixels, or null where there is none.
    virtual SDL_Surface* LendPlayfield(int width, int height, std::uint32_t format) = 0;
    // The lent surface is about to be freed.
    virtual void ForgetLent() = 0;
    // Picture, then the menu layer, then on screen.
    virtual void Render(TSdlMenuLayer& ui) = 0;
    // The window is hidden or minimized: nothing was drawn.
    virtual void Skip() = 0;
    virtual void WindowChanged(TWindowChange change) = 0;
};

// Where the picture goes in an output of that size.
inline SDL_Rect PictureTarget(int pictureWidth, int pictureHeight, int outputWidth, int outputHeight, bool fullScreen) {
    if (fullScreen) return PictureRect(pictureWidth, pictureHeight, outputWidth, outputHeight);
    // A resized window shows the whole picture scaled to fit under the menu bar.
    return WindowPictureRect(pictureWidth, pictureHeight, outputWidth, outputHeight, TSdlMenuLayer::MenuBarHeight);
}

// The renderer asked for, or SDL's software renderer when it cannot be had; the choice says which
// it got. Null when not even that can be made.
SDL_Renderer* CreateRenderer(SDL_Window* window, TRendererChoice& choice);

}  // namespace velkaron::sdl
