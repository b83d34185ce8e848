#include "platform/DXDraw.h"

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
    if (Back) SDL_FillRect(Back, nullptr, pixel);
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
