// Where the back surface was drawn on, in blocks: what the next black clear has to take away, and
// what changed on it since it was last shown. Most of the field stays black from frame to frame
// (sparse stars, a few actors and lines of text), so clearing and sending all of it costs the most
// for the least.
#pragma once

#include <SDL2/SDL_rect.h>

#include <cstdint>
#include <vector>

namespace velkaron {

class TDrawnAreas {
public:
    static constexpr int Block = 16;

    // A surface of this size whose pixels are not known: all of it is to be cleared and shown.
    void Reset(int width, int height);
    // Drawn on: clipped to the surface.
    void Note(const SDL_Rect& area);
    void NoteAll();

    // The blocks drawn on since the last call, as rectangles (runs of a block row, rows of the same
    // run joined), to be cleared: they count as changed until shown.
    const std::vector<SDL_Rect>& TakeDrawn();
    // What changed since the last call: drawn on, or cleared.
    const std::vector<SDL_Rect>& TakeUnshown();
    // Whether all of the surface is to be shown: no point in sending pieces.
    bool AllUnshown() const { return Count(Unshown) == static_cast<std::size_t>(Columns) * Rows; }

    int Width() const { return FWidth; }
    int Height() const { return FHeight; }

private:
    using TBits = std::vector<std::uint64_t>;  // Rows × Words
    void Mark(TBits& bits, int left, int top, int right, int bottom) const;
    const std::vector<SDL_Rect>& Take(TBits& bits);
    std::size_t Count(const TBits& bits) const;

    int FWidth = 0, FHeight = 0;
    int Columns = 0, Rows = 0, Words = 0;
    TBits Drawn, Unshown;
    std::vector<SDL_Rect> Areas;
};

}  // namespace velkaron
