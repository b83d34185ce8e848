// In the browser the window's surface is SDL's XBGR8888 framebuffer: red, green, blue and a padding
// byte, the canvas's own byte order but for the alpha. Its padding is made opaque over the changed
// areas, and the canvas takes the area holding them straight from the program's memory
// (web/velkaron-library.js), where SDL would copy and fix up every pixel of it in JavaScript.
#include "platform/sdl/SurfaceUpload.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/sdl/Rects.h"

// Puts the area (x, y, w, h) of the width x height RGBA pixels at `pixels` on the canvas, at the same
// place (web/velkaron-library.js).
extern "C" void velkaron_put_window(const void* pixels, int width, int height, int x, int y, int w, int h);

namespace velkaron::sdl {

namespace {

// The padding byte of a row of XBGR8888 pixels set to 0xFF, two pixels a word.
void MakeOpaque(std::uint8_t* row, int pixels) {
    constexpr std::uint64_t Opaque = 0xFF000000FF000000ULL;
    int i = 0;
    for (; i + 8 <= pixels; i += 8) {
        std::uint64_t words[4];
        std::memcpy(words, row + i * 4, sizeof words);
        words[0] |= Opaque;
        words[1] |= Opaque;
        words[2] |= Opaque;
        words[3] |= Opaque;
        std::memcpy(row + i * 4, words, sizeof words);
    }
    for (; i < pixels; ++i)
        row[i * 4 + 3] = 0xFF;
}

}  // namespace

void UploadWindowSurface(SDL_Window* window, SDL_Surface* surface, const SDL_Rect* rects, int count) {
    if (!surface || surface->format->format != SDL_PIXELFORMAT_XBGR8888 || surface->pitch != surface->w * 4) {
        if (!rects)
            SDL_UpdateWindowSurface(window);
        else
            SDL_UpdateWindowSurfaceRects(window, rects, count);
        return;
    }
    const SDL_Rect whole{0, 0, surface->w, surface->h};
    if (!rects) {
        rects = &whole;
        count = 1;
    }
    // One area holding them all: the canvas takes one put a frame, and what lies between the changed
    // areas is the picture as it was.
    SDL_Rect bounds{0, 0, 0, 0};
    for (int i = 0; i < count; ++i) {
        const SDL_Rect area = Intersection(rects[i], whole);
        if (Empty(area)) continue;
        if (Empty(bounds))
            bounds = area;
        else
            SDL_UnionRect(&bounds, &area, &bounds);
    }
    if (Empty(bounds)) return;
    auto* pixels = static_cast<std::uint8_t*>(surface->pixels);
    for (int y = bounds.y; y < bounds.y + bounds.h; ++y)
        MakeOpaque(pixels + static_cast<std::ptrdiff_t>(y) * surface->pitch + bounds.x * 4, bounds.w);
    velkaron_put_window(surface->pixels, surface->w, surface->h, bounds.x, bounds.y, bounds.w, bounds.h);
}

}  // namespace velkaron::sdl
