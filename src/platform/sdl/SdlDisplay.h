// The drawing surface's output: the playfield under the menu bar, or the whole screen.
#pragma once

#include "platform/Display.h"
#include "platform/sdl/SdlScreen.h"

namespace velkaron::sdl {

class TSdlDisplay : public IDisplayBackend {
public:
    static constexpr int WindowWidth = PlayfieldWidth, WindowHeight = PlayfieldHeight;

    explicit TSdlDisplay(TSdlScreen& screen) : Screen(screen) {}

    TSurfaceFormat Start(bool fullScreen) override;
    void Stop() override {
        Started = false;
        Screen.ForgetLent();
    }
    bool Ready() override { return Started && !Pending && Screen.Shown(); }
    void Present(SDL_Surface* backSurface) override;
    SDL_Surface* CreateSurface(const TSurfaceFormat& format) override;

    bool Running() const { return Started; }

    // While deferring, a start only notes the mode: a burst of switches that are already queued
    // then changes the window once, in ApplyDeferred, instead of once for every press.
    void SetDeferring(bool value) { Deferring = value; }
    bool SwitchPending() const { return Pending; }
    // Puts the window in the mode last asked for; throws as Start does when it cannot be had.
    void ApplyDeferred();

private:
    void SwitchWindow(bool fullScreen);

    TSdlScreen& Screen;
    bool Started = false;
    bool Deferring = false;
    bool Pending = false;
    bool WantFullScreen = false;
    TSurfaceFormat Current;
};

}  // namespace velkaron::sdl
