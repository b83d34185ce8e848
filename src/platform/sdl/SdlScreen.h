// The game's one window: its renderer, the picture of the last frame, and the ImGui layer (menu bar
// and boxes) drawn over it. Display and window backends share it.
//
// Two ways to the screen. With SDL's software renderer the picture goes straight into the window's
// own pixels, converted and scaled on the way, and only what changed is sent to the display: the
// picture, and the menu bar or a box when they change; the black bars of full screen once. With a
// GPU renderer the picture is a texture that the GPU scales.
#pragma once

#include <SDL2/SDL_events.h>
#include <SDL2/SDL_render.h>
#include <SDL2/SDL_video.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/Window.h"
#include "platform/sdl/PictureScaler.h"
#include "platform/sdl/RendererChoice.h"

struct ImDrawData;

namespace velkaron::sdl {

class TSdlScreen {
public:
    // Height of the menu bar above the playfield; the ImGui style is fitted to it.
    static constexpr int MenuBarHeight = 20;

    // Creates the window hidden, centred, of a fixed size holding the menu bar and the playfield,
    // with the renderer chosen (SDL's software renderer when the chosen one cannot be had).
    // Throws std::runtime_error when SDL cannot make the window or its renderer.
    TSdlScreen(const std::string& caption, int playfieldWidth, int playfieldHeight, TRendererChoice choice);
    ~TSdlScreen();
    TSdlScreen(const TSdlScreen&) = delete;
    TSdlScreen& operator=(const TSdlScreen&) = delete;

    SDL_Window* Window() const { return FWindow; }
    // The renderer in use and why.
    const TRendererChoice& RendererChoice() const { return Choice; }
    // Maps the window, black with the menu bar's strip, then starts ImGui; the menu font is loaded
    // with the first Render.
    void Show();
    bool Shown() const { return FShown; }
    bool HasFocus() const;
    bool Minimized() const;

    // The frame's picture, kept as the background of boxes that stop the frames.
    void SetPicture(SDL_Surface* surface);
    // In a window on the software path, the back surface lies over the window's own pixels below
    // the menu bar, so that a frame is drawn where the display reads it. While the window's pixels
    // are being replaced (its size changes), the surface's pixels move to memory of its own and come
    // back when the window's fit again. Null where it cannot be done; then frames are copied.
    SDL_Surface* LendPlayfield(int width, int height, std::uint32_t format);
    // The display stopped: the lent surface is about to be freed.
    void ForgetLent() { Lent = nullptr; }
    // Picture, then ImGui through DrawUi, then on screen.
    void Render();
    std::uint32_t LastRender() const { return LastRenderTicks; }
    std::function<void()> DrawUi;
    // Before a box shows text that may be beyond Latin-1: the menu font gets all its glyphs.
    void NeedAllGlyphs() {
        if (AllGlyphs) return;
        AllGlyphs = true;
        GlyphsWanted = FontLoaded;
    }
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
    struct TUiLayer {
        SDL_Rect Bounds{0, 0, 0, 0};  // what the menu bar and boxes cover; empty when nothing
        std::uint64_t Hash = 0;       // of everything ImGui drew
    };
    void CreateRenderer(const std::string& driver);
    void InitImGui();
    void LoadUiFont();
    // One ImGui frame: the menu bar and the boxes, not yet drawn.
    ImDrawData* BuildUi();
    void RenderWithTexture();
    void RenderIntoWindowSurface();
    SDL_Rect PictureTarget(int outputWidth, int outputHeight) const;
    // The new picture into the window surface; the areas written are added to `written`.
    void DrawPicture(SDL_Surface* surface, const SDL_Rect& target, bool onlyChanges, std::vector<SDL_Rect>* written);
    // Black, and the menu bar's strip in a window; all of `area` but `keep`.
    void FillBackground(SDL_Surface* surface, const SDL_Rect& area, const SDL_Rect& keep = {0, 0, 0, 0});
    bool CanLend(const SDL_Surface* surface) const;
    void MoveLentAside();
    void ReturnLent(SDL_Surface* surface);
    Uint32 BarColour() const;
    TUiLayer UiLayer(const ImDrawData* data, int outputWidth, int outputHeight) const;
    void PaintFirst();
    static int OnWindowEvent(void* screen, SDL_Event* event);
    void ApplyBorder();
    void ApplyPlacement(const TPlacement& placement);
    void UpdatePointer();

    SDL_Window* FWindow = nullptr;
    SDL_Renderer* Renderer = nullptr;
    TRendererChoice Choice;
    bool Software = true;  // the picture goes into the window's own pixels
    SDL_Texture* Picture = nullptr;
    int TextureWidth = 0, TextureHeight = 0;
    std::uint32_t PictureFormat = 0;
    int PictureWidth = 0, PictureHeight = 0;

    // The software path's memory of what the window's pixels hold.
    SDL_Surface* NewPicture = nullptr;  // given since the last Render; drawn by the next
    SDL_Surface* Output = nullptr;      // the window surface last drawn into
    bool Repaint = true;                // everything must be drawn and sent again
    bool Resend = false;                // the pixels are right; the display lost them
    SDL_Rect Target{0, 0, 0, 0};        // where the picture went
    TUiLayer DrawnUi;                   // what ImGui drew last
    SDL_Surface* Under = nullptr;       // the picture under DrawnUi, to take it away again
    SDL_Rect UnderRect{0, 0, 0, 0};
    SDL_Surface* Lent = nullptr;  // the back surface over the window's pixels
    bool LentAside = false;       // its pixels are in LentCopy for now
    std::vector<std::uint8_t> LentCopy;
    TPictureScaler Scaler;
    SDL_Surface* Converted = nullptr;  // for window formats the scaler does not know
    std::vector<SDL_Rect> Changed;     // to send the display
    std::vector<SDL_Rect> Written;
    bool FontLoaded = false;
    bool FontMemoryFreed = false;
    bool AllGlyphs = false;
    bool GlyphsWanted = false;
    std::string FontFile;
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
