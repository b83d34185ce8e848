// The game's one window: its renderer, the picture of the last frame, and the ImGui layer (menu bar
// and boxes) drawn over it. Display and window backends share it.
#pragma once

#include <SDL2/SDL_render.h>
#include <SDL2/SDL_video.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/Window.h"

namespace velkaron::sdl {

class TSdlScreen {
public:
    // Height of the menu bar above the playfield; the ImGui style is fitted to it.
    static constexpr int MenuBarHeight = 20;

    // Creates the window hidden, centred, of a fixed size holding the menu bar and the playfield.
    // Throws std::runtime_error when SDL cannot make the window or its renderer.
    TSdlScreen(const std::string& caption, int playfieldWidth, int playfieldHeight);
    ~TSdlScreen();
    TSdlScreen(const TSdlScreen&) = delete;
    TSdlScreen& operator=(const TSdlScreen&) = delete;

    SDL_Window* Window() const { return FWindow; }
    void Show();
    bool Shown() const { return FShown; }
    bool HasFocus() const;
    bool Minimized() const;

    // The frame's picture, kept as the background of boxes that stop the frames.
    void SetPicture(SDL_Surface* surface);
    // Picture, then ImGui through DrawUi, then on screen.
    void Render();
    std::uint32_t LastRender() const { return LastRenderTicks; }
    std::function<void()> DrawUi;
    // Boxes and menus want the pointer even where the playfield hides it.
    std::function<bool()> UiWantsPointer;

    bool FullScreen() const { return FFullScreen; }
    // The whole screen without changing the monitor's mode; false when it cannot be had.
    bool EnterFullScreen();
    // Back to a window with the frame and placement asked for meanwhile.
    void LeaveFullScreen();
    bool Resizable() const { return Border == TBorderStyle::Sizeable; }

    void SetCaption(const std::string& caption);
    void SetBorderStyle(TBorderStyle style);
    void SetCursor(TCursor cursor);
    void SavePlacement();
    void RestorePlacement();

private:
    struct TPlacement {
        int X = 0, Y = 0, Width = 0, Height = 0;
        bool Maximized = false;
    };
    TPlacement CurrentPlacement() const;
    void InitImGui();
    void ApplyBorder();
    void ApplyPlacement(const TPlacement& placement);
    void UpdatePointer();

    SDL_Window* FWindow = nullptr;
    SDL_Renderer* Renderer = nullptr;
    SDL_Texture* Picture = nullptr;
    int PictureWidth = 0, PictureHeight = 0;
    std::uint32_t PictureFormat = 0;
    bool FShown = false;
    bool FFullScreen = false;
    TBorderStyle Border = TBorderStyle::Single;
    bool CursorHidden = false;
    bool PointerShown = true;
    std::optional<TPlacement> Saved;
    std::optional<TPlacement> PendingPlacement;  // asked for while in full screen
    TPlacement Windowed;                         // the window's before it went full screen
    std::uint32_t LastRenderTicks = 0;
    bool ImGuiReady = false;
};

}  // namespace velkaron::sdl
