// The drawing surface's output: the playfield under the menu bar, or the whole screen.
#pragma once

#include "platform/Display.h"
#include "platform/sdl/SdlScreen.h"

namespace velkaron::sdl {

class TSdlDisplay : public IDisplayBackend {
public:
    static constexpr int WindowWidth = 632, WindowHeight = 476;
    static constexpr int FullScreenWidth = 640, FullScreenHeight = 480;

    explicit TSdlDisplay(TSdlScreen& screen) : Screen(screen) {}

    TSurfaceFormat Start(bool fullScreen) override;
    void Stop() override {
        Started = false;
        Screen.ForgetLent();
    }
    bool Ready() override { return Started && Screen.Shown(); }
    void Present(SDL_Surface* backSurface) override;
    SDL_Surface* CreateSurface(const TSurfaceFormat& format) override;

    bool Running() const { return Started; }
    // A resizable window whose playfield no longer matches the surface: the display must restart
    // so the surface follows the client area.
    bool SurfaceOutdated() const;

private:
    SDL_Point WindowedSurface() const;

    TSdlScreen& Screen;
    bool Started = false;
    TSurfaceFormat Current;
};

}  // namespace velkaron::sdl
