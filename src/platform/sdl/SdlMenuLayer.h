// ImGui over the picture: its start, the menu font with the glyphs it needs, and each frame's menu
// bar and boxes, built, measured and drawn with the screen's renderer.
#pragma once

#include <SDL2/SDL_rect.h>
#include <SDL2/SDL_render.h>
#include <SDL2/SDL_video.h>

#include <cstdint>
#include <functional>
#include <string>

struct ImDrawData;

namespace velkaron::sdl {

// What ImGui drew in a frame, so that an unchanged menu bar need not be drawn and sent again.
struct TUiLayer {
    SDL_Rect Bounds{0, 0, 0, 0};  // what the menu bar and boxes cover; empty when nothing
    std::uint64_t Hash = 0;       // of everything ImGui drew
};

class TSdlMenuLayer {
public:
    // Height of the menu bar above the playfield; the ImGui style is fitted to it.
    static constexpr int MenuBarHeight = 20;

    // drawUi draws the menu bar and the boxes inside each frame; the owner keeps it.
    explicit TSdlMenuLayer(const std::function<void()>& drawUi) : DrawUi(drawUi) {}
    ~TSdlMenuLayer();
    TSdlMenuLayer(const TSdlMenuLayer&) = delete;
    TSdlMenuLayer& operator=(const TSdlMenuLayer&) = delete;

    // ImGui for the window, drawing with its renderer; the font comes with the first frame.
    void Start(SDL_Window* window, SDL_Renderer* renderer);
    // Before a box shows text that may be beyond Latin-1: the menu font gets all its glyphs.
    void NeedAllGlyphs() {
        if (AllGlyphs) return;
        AllGlyphs = true;
        GlyphsWanted = FontLoaded;
    }
    // Before each frame, so kept inline: loads the font, or loads it again with the glyphs asked for.
    void UpdateFont() {
        if (!FontLoaded || GlyphsWanted) ReloadFont();
    }

    // One ImGui frame, the menu bar and the boxes, not yet drawn.
    void Build();
    // What the frame built covers of an output of that size, and its hash.
    TUiLayer Covered(int outputWidth, int outputHeight) const;
    // The frame built, through the renderer.
    void Draw();
    // The menu bar's background as 0xRRGGBB.
    std::uint32_t BarColour() const;

private:
    void ReloadFont();
    void LoadFont();

    const std::function<void()>& DrawUi;
    SDL_Window* Window = nullptr;
    ImDrawData* Built = nullptr;
    bool Started = false;
    bool FontLoaded = false;
    bool FontMemoryFreed = false;
    bool AllGlyphs = false;
    bool GlyphsWanted = false;
    std::string FontFile;
};

}  // namespace velkaron::sdl
