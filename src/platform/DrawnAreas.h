// What has been drawn on the back surface since it was last cleared. Clearing the whole field every
// frame costs more than drawing it, although most of it is still black: a frame clears only what the
// frame before drew, and the window is sent only what either of them touched. Whatever draws on the
// back surface notes the area with NoteDrawn; the surface carries its record in its userdata.
#pragma once

#include <SDL2/SDL_surface.h>

#include <span>
#include <vector>

namespace velkaron {

class TDrawnAreas {
public:
    // Past this many areas a frame counts as having drawn everywhere: one clear beats many.
    static constexpr std::size_t Limit = 1024;

    TDrawnAreas() { Areas.reserve(Limit); }

    void Add(const SDL_Rect& area) {
        if (All || area.w <= 0 || area.h <= 0) return;
        if (Areas.size() == Limit) {
            SetAll();
            return;
        }
        Areas.push_back(area);
    }
    // Anything may have been drawn anywhere (a new surface, pixels of unknown history).
    void SetAll() {
        All = true;
        Areas.clear();
    }
    void Reset() {
        All = false;
        Areas.clear();
    }
    bool Everywhere() const { return All; }
    std::span<const SDL_Rect> Rects() const { return Areas; }

private:
    bool All = true;
    std::vector<SDL_Rect> Areas;
};

// Notes that area (clipped to the surface already) was drawn on surface, if the surface keeps a
// record.
inline void NoteDrawn(SDL_Surface* surface, const SDL_Rect& area) {
    if (surface && surface->userdata) static_cast<TDrawnAreas*>(surface->userdata)->Add(area);
}

}  // namespace velkaron
