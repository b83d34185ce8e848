/*
 * Shows the game's picture through an SDL renderer: SetPicture copies a frame into one streaming
 * texture, and Render puts that texture on screen with the menu layer on top. The texture outlives
 * the frame's surface, so Render can run repeatedly without a new SetPicture. PaintFirst needs no
 * picture; it shows just black and the menu bar's strip.
 */
#include "platform/sdl/TexturePresenter.h"

#include <SDL2/SDL.h>

namespace velkaron::sdl {

TTexturePresenter::~TTexturePresenter() {
    // The renderer is only borrowed, but it must still exist here: destroying an SDL renderer
    // frees its textures too.
    if (Picture) SDL_DestroyTexture(Picture);
}

void TTexturePresenter::PaintFirst(std::uint32_t bar) {
    SDL_SetRenderDrawColor(Renderer, 0, 0, 0, 255);
    SDL_RenderClear(Renderer);
    // The colour is packed as 0xRRGGBB: 0x336699 gives red 51, green 102, blue 153.
    SDL_SetRenderDrawColor(Renderer, bar >> 16 & 0xFF, bar >> 8 & 0xFF, bar & 0xFF, 255);
    int outputWidth = 0, outputHeight = 0;
    SDL_GetRendererOutputSize(Renderer, &outputWidth, &outputHeight);
    const SDL_Rect strip{0, 0, outputWidth, TSdlMenuLayer::MenuBarHeight};
    SDL_RenderFillRect(Renderer, &strip);
    SDL_RenderPresent(Renderer);
}

void TTexturePresenter::SetPicture(SDL_Surface* surface) {
    if (!surface) return;
    PictureWidth = surface->w;
    PictureHeight = surface->h;
    // Kept in the window's own format, so that putting it on screen is a plain copy; a 16-bit frame
    // is converted once here, by SDL's fast converters.
    std::uint32_t format = SDL_GetWindowPixelFormat(Frame.Window());
    if (format == SDL_PIXELFORMAT_UNKNOWN || SDL_ISPIXELFORMAT_ALPHA(format)) format = SDL_PIXELFORMAT_XRGB8888;
    // The texture is reused until the size or format changes. If creating it fails, Picture stays
    // null, so the next call tries again.
    if (!Picture || TextureWidth != surface->w || TextureHeight != surface->h || PictureFormat != format) {
        if (Picture) SDL_DestroyTexture(Picture);
        Picture = SDL_CreateTexture(Renderer, format, SDL_TEXTUREACCESS_STREAMING, surface->w, surface->h);
        if (!Picture) return;
        SDL_SetTextureBlendMode(Picture, SDL_BLENDMODE_NONE);
        TextureWidth = surface->w;
        TextureHeight = surface->h;
        PictureFormat = format;
    }
    if (surface->format->format == format) {
        SDL_UpdateTexture(Picture, nullptr, surface->pixels, surface->pitch);
        return;
    }
    void* pixels = nullptr;
    int pitch = 0;
    // The texture's pitch may exceed the width in bytes, so the conversion takes the one returned
    // here.
    if (SDL_LockTexture(Picture, nullptr, &pixels, &pitch) != 0) return;
    SDL_ConvertPixels(surface->w, surface->h, surface->format->format, surface->pixels, surface->pitch, format, pixels,
                      pitch);
    SDL_UnlockTexture(Picture);
}

void TTexturePresenter::Render(TSdlMenuLayer& ui) {
    int outputWidth = 0, outputHeight = 0;
    SDL_GetRendererOutputSize(Renderer, &outputWidth, &outputHeight);
    const SDL_Rect target = PictureTarget(PictureWidth, PictureHeight, outputWidth, outputHeight, Frame.FullScreen());
    // A GPU clears the whole screen for nothing.
    SDL_SetRenderDrawColor(Renderer, 0, 0, 0, 255);
    SDL_RenderClear(Renderer);
    if (!Frame.FullScreen()) {
        // The menu bar's background is a plain fill, far cheaper than ImGui's triangles in software.
        const std::uint32_t bar = ui.BarColour();
        SDL_SetRenderDrawColor(Renderer, bar >> 16 & 0xFF, bar >> 8 & 0xFF, bar & 0xFF, 255);
        const SDL_Rect strip{0, 0, outputWidth, TSdlMenuLayer::MenuBarHeight};
        SDL_RenderFillRect(Renderer, &strip);
    }
    // Null until a picture has been given; then only the background and menu appear.
    if (Picture) SDL_RenderCopy(Renderer, Picture, nullptr, &target);
    ui.Build();
    ui.Draw();
    SDL_RenderPresent(Renderer);
}

}  // namespace velkaron::sdl
