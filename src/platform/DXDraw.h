// The drawing surface: a back surface in memory that a frame clears, draws into and presents.
#pragma once

#include <SDL2/SDL_surface.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/Canvas.h"
#include "platform/Display.h"

namespace velkaron {

// One colour of a 256-entry colour table, as the image list builds it.
struct TColorTableEntry {
    std::uint8_t Blue = 0, Green = 0, Red = 0, Reserved = 0;
};
using TColorTable = std::array<TColorTableEntry, 256>;

// The display: the back surface every frame is drawn on and shown from, in a window or full screen.
class TDXDraw {
public:
    TDXDraw(IDisplayBackend& backend, TFontProvider& fonts);
    ~TDXDraw();
    TDXDraw(const TDXDraw&) = delete;
    TDXDraw& operator=(const TDXDraw&) = delete;

    bool FullScreen = false;  // the doFullScreen option
    std::function<void()> OnInitialize;
    std::function<void()> OnFinalize;

    // Starts the display in the current mode, then runs OnInitialize. On failure the error
    // propagates and the display stays stopped.
    void InitializeDisplay();
    // Runs OnFinalize, then stops the display.
    void FinalizeDisplay();
    bool Initialized() const { return FInitialized; }
    bool ReadyToDraw();

    SDL_Surface* Surface() const { return Back; }
    void ClearSurface(std::uint32_t pixel);
    TCanvas& SurfaceCanvas();
    void ReleaseCanvas();
    void PresentFrame();
    // Every text written on the canvas, for the simulator's trace.
    void SetTextListener(std::function<void(const TTextRecord&)> listener) { Canvas.OnText = std::move(listener); }

private:
    IDisplayBackend& Backend;
    TCanvas Canvas;
    SDL_Surface* Back = nullptr;
    bool FInitialized = false;
    bool Switching = false;
};

}  // namespace velkaron
