// Text pictures blended onto the back surface pixel for pixel as SDL's own blitter does, but only
// over the pixels the text covers: most of a text's box is fully transparent, and SDL blends every
// pixel of it. Which of SDL's blend formulas this machine's SDL uses is found by trying both against
// SDL once; where neither matches, or the surfaces are of other formats, SDL blits as before.
#pragma once

#include <SDL2/SDL_surface.h>

#include <cstdint>
#include <vector>

namespace velkaron {

// The runs of pixels of a text picture whose alpha is not zero, row by row.
struct TInkRun {
    std::uint16_t Row, From, To;  // To is one past the last pixel
};
std::vector<TInkRun> InkRuns(const SDL_Surface& text);

class TTextBlender {
public:
    enum class TFormula { Unknown, None, Mmx, Plain };

    // Draws text (ARGB8888) with its top-left corner at (x, y) on target, within target's clip
    // rectangle; returns the area drawn (empty when nothing was).
    SDL_Rect Draw(const SDL_Surface& text, const std::vector<TInkRun>& runs, SDL_Surface& target, int x, int y);

    // The formula SDL blends this pair of formats with, found by a trial blit.
    static TFormula FormulaFor(std::uint32_t textFormat, std::uint32_t targetFormat);

private:
    TFormula Formula = TFormula::Unknown;
    std::uint32_t TargetFormat = 0;
};

}  // namespace velkaron
