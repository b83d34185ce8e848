/*
 * Owns the back surface and tracks whether the display behind it is started. Starting asks the
 * backend for a format and creates the surface in it; a frame then clears that surface, draws text
 * through the canvas and hands it to the backend. Stopping keeps the surface until the next
 * successful start or destruction, and nothing is presented while the display is stopped or
 * switching.
 */
#include "platform/DXDraw.h"

#include <cstddef>
#include <cstring>
#include <stdexcept>
#include <string>

namespace velkaron {

TDXDraw::TDXDraw(IDisplayBackend& backend, TFontProvider& fonts) : Backend(backend), Canvas(fonts) {}

TDXDraw::~TDXDraw() {
    if (FInitialized) {
        try {
            FinalizeDisplay();
        } catch (...) {
        }
    }
    if (Back) SDL_FreeSurface(Back);
}

void TDXDraw::InitializeDisplay() {
    if (FInitialized) FinalizeDisplay();
    Switching = true;
    try {
        const TSurfaceFormat format = Backend.Start(FullScreen);
        SDL_Surface* surface = Backend.CreateSurface(format);
        if (!surface) throw std::runtime_error(std::string("Cannot create the drawing surface: ") + SDL_GetError());
        // The old surface is freed only once its replacement exists, so a failed start leaves Back
        // as it was.
        if (Back) SDL_FreeSurface(Back);
        Back = surface;
    } catch (...) {
        Switching = false;
        Backend.Stop();
        throw;
    }
    Switching = false;
    FInitialized = true;
    if (OnInitialize) OnInitialize();
}

void TDXDraw::FinalizeDisplay() {
    if (!FInitialized) return;
    Switching = true;
    // The handler still sees an initialized display, but Switching already makes ReadyToDraw
    // false, so a frame presented from it is dropped.
    if (OnFinalize) OnFinalize();
    FInitialized = false;
    Backend.Stop();
    Switching = false;
}

bool TDXDraw::ReadyToDraw() {
    return FInitialized && !Switching && Back && Backend.Ready();
}

void TDXDraw::ClearSurface(std::uint32_t pixel) {
    if (!Back) return;
    // SDL's fill stores past the caches, so the frame drawn next reads the surface back from memory;
    // a plain fill leaves it in the cache. Black is every frame's clear.
    const SDL_Rect& clip = Back->clip_rect;
    if (pixel != 0 || SDL_MUSTLOCK(Back) || clip.w <= 0 || clip.h <= 0) {
        SDL_FillRect(Back, nullptr, pixel);
        return;
    }
    const int bytesPerPixel = Back->format->BytesPerPixel;
    auto* first = static_cast<std::uint8_t*>(Back->pixels) + static_cast<std::ptrdiff_t>(clip.y) * Back->pitch +
                  clip.x * bytesPerPixel;
    const std::size_t rowBytes = static_cast<std::size_t>(clip.w) * static_cast<std::size_t>(bytesPerPixel);
    // Equal only when the clip spans whole rows without padding: 632 pixels of 4 bytes fill a
    // pitch of 2528, and one memset covers every row.
    if (rowBytes == static_cast<std::size_t>(Back->pitch)) {
        std::memset(first, 0, rowBytes * static_cast<std::size_t>(clip.h));
        return;
    }
    for (int row = 0; row < clip.h; ++row)
        std::memset(first + static_cast<std::ptrdiff_t>(row) * Back->pitch, 0, rowBytes);
}

TCanvas& TDXDraw::SurfaceCanvas() {
    Canvas.Begin(Back);
    return Canvas;
}

void TDXDraw::ReleaseCanvas() {
    Canvas.End();
}

void TDXDraw::PresentFrame() {
    if (ReadyToDraw()) Backend.Present(Back);
}

}  // namespace velkaron
