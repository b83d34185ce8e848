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
        if (Back) SDL_FreeSurface(Back);
        Back = surface;
        FDrawn.Reset(Back->w, Back->h);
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
    const SDL_Rect& clip = Back->clip_rect;
    const bool whole = clip.x == 0 && clip.y == 0 && clip.w == Back->w && clip.h == Back->h;
    if (FDrawn.Width() != Back->w || FDrawn.Height() != Back->h) FDrawn.Reset(Back->w, Back->h);
    if (pixel != 0 || SDL_MUSTLOCK(Back) || !whole) {
        SDL_FillRect(Back, nullptr, pixel);
        FDrawn.NoteAll();
        if (pixel == 0 && whole) FDrawn.TakeDrawn();
        return;
    }
    // A plain fill rather than SDL's, which stores past the caches: the frame drawn next would read
    // the surface back from memory.
    const int bytesPerPixel = Back->format->BytesPerPixel;
    for (const SDL_Rect& area : FDrawn.TakeDrawn()) {
        auto* first = static_cast<std::uint8_t*>(Back->pixels) + static_cast<std::ptrdiff_t>(area.y) * Back->pitch +
                      area.x * bytesPerPixel;
        const std::size_t rowBytes = static_cast<std::size_t>(area.w) * static_cast<std::size_t>(bytesPerPixel);
        if (rowBytes == static_cast<std::size_t>(Back->pitch)) {
            std::memset(first, 0, rowBytes * static_cast<std::size_t>(area.h));
            continue;
        }
        for (int row = 0; row < area.h; ++row)
            std::memset(first + static_cast<std::ptrdiff_t>(row) * Back->pitch, 0, rowBytes);
    }
}

TCanvas& TDXDraw::SurfaceCanvas() {
    Canvas.Begin(Back, &FDrawn);
    return Canvas;
}

void TDXDraw::ReleaseCanvas() {
    Canvas.End();
}

void TDXDraw::PresentFrame() {
    if (ReadyToDraw()) Backend.Present(Back, FDrawn);
}

}  // namespace velkaron
