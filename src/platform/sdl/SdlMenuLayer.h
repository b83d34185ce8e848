// ImGui over the picture: its start, the menu font with the glyphs it needs, and each frame's menu
// bar and boxes, built, measured and drawn with the screen's renderer.
#pragma once

#include <SDL2/SDL_events.h>
#include <SDL2/SDL_rect.h>
#include <SDL2/SDL_render.h>
#include <SDL2/SDL_video.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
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

    // What the menu bar shows while no menu or box is in use, and nothing while one is.
    using TLook = std::function<std::optional<std::uint64_t>()>;

    // drawUi draws the menu bar and the boxes inside each frame; atRest tells when the layer may
    // rest; the owner keeps both.
    TSdlMenuLayer(const std::function<void()>& drawUi, const TLook& atRest) : DrawUi(drawUi), AtRest(atRest) {}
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

    // One ImGui frame, the menu bar and the boxes, not yet drawn. While nothing is in use, no event
    // came and the look is the same, the last frame stands: a closed menu bar is not built again
    // fifty times a second (nor the pointer asked of the display for it).
    void Build();
    // What the frame built covers of an output of that size, and its hash.
    TUiLayer Covered(int outputWidth, int outputHeight) const;
    // The frame built, through the renderer.
    void Draw();
    // The menu bar's background as 0xRRGGBB.
    std::uint32_t BarColour() const;

private:
    // What a built frame draws: its hash and the box around it, unclipped.
    struct TDrawn {
        std::uint64_t Hash = 0;
        float Left = 0, Top = 0, Right = 0, Bottom = 0;
    };
    static TDrawn Measure(const ImDrawData* data);
    static int CountEvent(void* layer, SDL_Event* event);
    bool MayRest(const std::optional<std::uint64_t>& look, int width, int height, std::uint32_t stirs) const;

    void ReloadFont();
    void LoadFont();

    const std::function<void()>& DrawUi;
    const TLook& AtRest;
    SDL_Window* Window = nullptr;
    ImDrawData* Built = nullptr;
    TDrawn Drawn;
    // What the last frame was built for, and how many frames in a row came out alike.
    std::atomic<std::uint32_t> Events{0};  // counted as SDL queues them, from any thread
    std::uint32_t BuiltEvents = 0;
    std::optional<std::uint64_t> BuiltLook;
    int BuiltWidth = 0, BuiltHeight = 0;
    int Alike = 0;
    bool Started = false;
    bool FontLoaded = false;
    bool FontMemoryFreed = false;
    bool AllGlyphs = false;
    bool GlyphsWanted = false;
    std::string FontFile;
};

}  // namespace velkaron::sdl
