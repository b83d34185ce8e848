// The game's one window: its frame on the desktop, its renderer, the picture of the last frame, and
// the ImGui layer (menu bar and boxes) drawn over it. Display and window backends share it.
//
// Two ways to the screen, one presenter each: with SDL's software renderer the picture goes
// straight into the window's own pixels and only what changed is sent (SoftwarePresenter.h); with
// a GPU renderer the picture is a texture that the GPU scales (TexturePresenter.h).
#pragma once

#include <SDL2/SDL_render.h>
#include <SDL2/SDL_surface.h>
#include <SDL2/SDL_video.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/Window.h"
#include "platform/sdl/Presenter.h"
#include "platform/sdl/RendererChoice.h"
#include "platform/sdl/SdlMenuLayer.h"
#include "platform/sdl/SdlWindowFrame.h"

namespace velkaron::sdl {

class TSdlScreen {
public:
    // Height of the menu bar above the playfield; the ImGui style is fitted to it.
    static constexpr int MenuBarHeight = TSdlMenuLayer::MenuBarHeight;

    // Creates the window hidden, centred, of a fixed size holding the menu bar and the playfield,
    // with the renderer chosen (SDL's software renderer when the chosen one cannot be had).
    // Throws std::runtime_error when SDL cannot make the window or its renderer.
    TSdlScreen(const std::string& caption, int playfieldWidth, int playfieldHeight, TRendererChoice choice);
    ~TSdlScreen();
    TSdlScreen(const TSdlScreen&) = delete;
    TSdlScreen& operator=(const TSdlScreen&) = delete;

    SDL_Window* Window() const { return Frame.Window(); }
    // The renderer in use and why.
    const TRendererChoice& RendererChoice() const { return Choice; }
    // Maps the window, black with the menu bar's strip, then starts ImGui; the menu font is loaded
    // with the first Render.
    void Show();
    bool Shown() const { return Frame.Shown(); }
    bool HasFocus() const { return Frame.HasFocus(); }
    bool Minimized() const { return Frame.Minimized(); }

    // The frame's picture, kept as the background of boxes that stop the frames.
    void SetPicture(SDL_Surface* surface) { Presenter->SetPicture(surface); }
    // On the software path in a window, a back surface over the window's own pixels below the menu
    // bar, so that a frame is drawn where the display reads it. Null where it cannot be done; then
    // frames are copied.
    SDL_Surface* LendPlayfield(int width, int height, std::uint32_t format) {
        return Presenter->LendPlayfield(width, height, format);
    }
    // The display stopped: the lent surface is about to be freed.
    void ForgetLent() { Presenter->ForgetLent(); }
    // Picture, then ImGui through DrawUi, then on screen.
    void Render();
    std::uint32_t LastRender() const { return LastRenderTicks; }
    std::function<void()> DrawUi;
    // Before a box shows text that may be beyond Latin-1: the menu font gets all its glyphs.
    void NeedAllGlyphs() { Ui.NeedAllGlyphs(); }
    // Boxes and menus want the pointer even where the playfield hides it.
    std::function<bool()> UiWantsPointer;
    // What the menu bar shows while no menu or box is in use: ImGui rests while it stays the same.
    TSdlMenuLayer::TLook UiAtRest;

    bool FullScreen() const { return Frame.FullScreen(); }
    // The whole screen without changing the monitor's mode; false when it cannot be had.
    bool EnterFullScreen() { return Frame.EnterFullScreen(); }
    // Back to a window with the frame and placement asked for meanwhile.
    void LeaveFullScreen() { Frame.LeaveFullScreen(); }
    bool Resizable() const { return Frame.Resizable(); }

    void SetCaption(const std::string& caption) { Frame.SetCaption(caption); }
    void SetBorderStyle(TBorderStyle style) { Frame.SetBorderStyle(style); }
    void SetCursor(TCursor cursor) { Frame.SetCursor(cursor, UiWantsPointer); }
    void SavePlacement() { Frame.SavePlacement(); }
    void RestorePlacement() { Frame.RestorePlacement(); }

private:
    struct TRendererDeleter {
        void operator()(SDL_Renderer* renderer) const { SDL_DestroyRenderer(renderer); }
    };

    // Gone in the reverse order: ImGui, then the presenter's pictures, the renderer, the window.
    TRendererChoice Choice;
    TSdlWindowFrame Frame;
    std::unique_ptr<SDL_Renderer, TRendererDeleter> Renderer;
    std::unique_ptr<IPresenter> Presenter;
    TSdlMenuLayer Ui;
    std::uint32_t LastRenderTicks = 0;
};

}  // namespace velkaron::sdl
