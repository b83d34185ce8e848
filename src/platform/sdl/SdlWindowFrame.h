// The game's window as the desktop sees it: its placement, frame, pointer, full screen and caption,
// and what its events mean for the pixels shown in it.
#pragma once

#include <SDL2/SDL_events.h>
#include <SDL2/SDL_video.h>

#include <functional>
#include <optional>
#include <string>

#include "platform/Window.h"
#include "platform/sdl/RendererChoice.h"

namespace velkaron::sdl {

enum class TWindowChange {
    Resized,  // the window's pixels are about to be replaced by new, empty ones
    Exposed,  // the display lost what it showed; the window's pixels are still right
};

class TSdlWindowFrame {
public:
    // Creates the window hidden, centred, of that size; with OpenGL when the chosen renderer needs
    // it, and without when it cannot be had (the choice falls back to the software renderer).
    // Throws std::runtime_error when SDL cannot make the window.
    TSdlWindowFrame(const std::string& caption, int width, int height, TRendererChoice& choice);
    ~TSdlWindowFrame();
    TSdlWindowFrame(const TSdlWindowFrame&) = delete;
    TSdlWindowFrame& operator=(const TSdlWindowFrame&) = delete;

    SDL_Window* Window() const { return FWindow; }
    // Told of the window's changes as SDL queues them, before the renderer hears of them.
    std::function<void(TWindowChange)> OnChange;
    // No more changes are told: the screen is going.
    void StopWatching();

    void Show();
    bool Shown() const { return FShown; }
    bool HasFocus() const;
    bool Minimized() const { return (SDL_GetWindowFlags(FWindow) & SDL_WINDOW_MINIMIZED) != 0; }

    bool FullScreen() const { return FFullScreen; }
    bool EnterFullScreen();
    void LeaveFullScreen();
    bool Resizable() const { return Border == TBorderStyle::Sizeable; }

    void SetCaption(const std::string& caption);
    void SetBorderStyle(TBorderStyle style);
    // uiWantsPointer: boxes and menus show the pointer even where the game hides it.
    void SetCursor(TCursor cursor, const std::function<bool()>& uiWantsPointer);
    // Before each frame, so kept inline: the pointer shows unless the game hides it and no box or
    // menu wants it.
    void UpdatePointer(const std::function<bool()>& uiWantsPointer) {
        const bool show = !CursorHidden || (uiWantsPointer && uiWantsPointer());
        if (show != PointerShown) ShowPointer(show);
    }
    void SavePlacement();
    void RestorePlacement();

private:
    struct TPlacement {
        int X = 0, Y = 0, Width = 0, Height = 0;
        bool Maximized = false;
    };
    TPlacement CurrentPlacement() const;
    void ShowPointer(bool show);
    void ApplyBorder();
    void ApplyPlacement(const TPlacement& placement);
    static int OnWindowEvent(void* frame, SDL_Event* event);

    SDL_Window* FWindow = nullptr;
    bool FShown = false;
    bool FFullScreen = false;
    TBorderStyle Border = TBorderStyle::Single;
    bool CursorHidden = false;
    bool PointerShown = true;
    std::optional<TPlacement> Saved;
    std::optional<TPlacement> PendingPlacement;  // asked for while in full screen
    TPlacement Windowed;                         // the window's before it went full screen
};

}  // namespace velkaron::sdl
