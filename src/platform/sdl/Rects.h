// Rectangle helpers the presenters and the menu layer share.
#pragma once

#include <SDL2/SDL_rect.h>

namespace velkaron::sdl {

inline SDL_Rect Intersection(const SDL_Rect& a, const SDL_Rect& b) {
    SDL_Rect r{0, 0, 0, 0};
    if (!SDL_IntersectRect(&a, &b, &r)) return {0, 0, 0, 0};
    return r;
}

inline bool Empty(const SDL_Rect& r) {
    return r.w <= 0 || r.h <= 0;
}

inline bool Same(const SDL_Rect& a, const SDL_Rect& b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

}  // namespace velkaron::sdl
