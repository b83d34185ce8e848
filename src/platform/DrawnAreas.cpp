/*
 * Remembers which blocks of a surface were touched, one bit per block, and turns them into
 * rectangles on request. Two bitmaps are kept: what has been drawn since it was last taken for
 * clearing, and what has changed since it was last taken for showing. Note marks both; each take
 * empties its own. Both takes return the same Areas vector, so a result holds only until the next
 * take.
 */
#include "platform/DrawnAreas.h"

#include <algorithm>
#include <bit>

namespace velkaron {

void TDrawnAreas::Reset(int width, int height) {
    FWidth = std::max(width, 0);
    FHeight = std::max(height, 0);
    // Rounded up, so a partial block at the right or bottom edge has its own bit. Each row starts
    // on a fresh word.
    Columns = (FWidth + Block - 1) / Block;
    Rows = (FHeight + Block - 1) / Block;
    Words = (Columns + 63) / 64;
    const std::size_t words = static_cast<std::size_t>(Rows) * static_cast<std::size_t>(Words);
    Drawn.assign(words, 0);
    Unshown.assign(words, 0);
    // Everything starts out marked, so the first take of either kind covers the whole surface.
    NoteAll();
}

void TDrawnAreas::Mark(TBits& bits, int left, int top, int right, int bottom) const {
    for (int row = top; row <= bottom; ++row) {
        std::uint64_t* words = bits.data() + static_cast<std::ptrdiff_t>(row) * Words;
        for (int column = left; column <= right;) {
            const int bit = column % 64;
            const int count = std::min(64 - bit, right - column + 1);
            // Shifting a 64-bit value by 64 is undefined, hence the separate full-word case.
            // Columns 60 to 70 take two passes: bits 60 to 63 of the first word, then bits 0 to 6
            // of the next.
            const std::uint64_t run = count == 64 ? ~std::uint64_t{0} : ((std::uint64_t{1} << count) - 1) << bit;
            words[column / 64] |= run;
            column += count;
        }
    }
}

void TDrawnAreas::Note(const SDL_Rect& area) {
    const int left = std::max(area.x, 0), top = std::max(area.y, 0);
    const int right = std::min(area.x + area.w, FWidth), bottom = std::min(area.y + area.h, FHeight);
    if (left >= right || top >= bottom) return;
    // The pixel edges are exclusive but Mark takes inclusive blocks, hence the minus one: an area
    // ending exactly on a block boundary leaves the next block alone.
    const int firstColumn = left / Block, lastColumn = (right - 1) / Block;
    const int firstRow = top / Block, lastRow = (bottom - 1) / Block;
    Mark(Drawn, firstColumn, firstRow, lastColumn, lastRow);
    Mark(Unshown, firstColumn, firstRow, lastColumn, lastRow);
}

void TDrawnAreas::NoteAll() {
    Note({0, 0, FWidth, FHeight});
}

const std::vector<SDL_Rect>& TDrawnAreas::TakeDrawn() {
    // Taken to be cleared: black there is a change still to show.
    for (std::size_t i = 0; i < Drawn.size(); ++i)
        Unshown[i] |= Drawn[i];
    // Take zeroes the bits it reads, so they must be merged into Unshown before this.
    return Take(Drawn);
}

const std::vector<SDL_Rect>& TDrawnAreas::TakeUnshown() {
    return Take(Unshown);
}

std::size_t TDrawnAreas::Count(const TBits& bits) const {
    std::size_t count = 0;
    for (const std::uint64_t word : bits)
        count += static_cast<std::size_t>(std::popcount(word));
    return count;
}

const std::vector<SDL_Rect>& TDrawnAreas::Take(TBits& bits) {
    Areas.clear();
    std::size_t open = 0;  // Areas from here on end at the row above and may grow down
    for (int row = 0; row < Rows; ++row) {
        const std::size_t rowStart = Areas.size();
        std::uint64_t* words = bits.data() + static_cast<std::ptrdiff_t>(row) * Words;
        const int top = row * Block;
        const int height = std::min(Block, FHeight - top);
        for (int column = 0; column < Columns;) {
            const std::uint64_t word = words[column / 64] >> (column % 64);
            if (word == 0) {
                // Nothing is left in this word from the column on, so the scan skips to the next
                // word's first column.
                column = (column / 64 + 1) * 64;
                continue;
            }
            column += std::countr_zero(word);
            int end = column;
            while (end < Columns && (words[end / 64] >> (end % 64) & 1))
                ++end;
            const int x = column * Block;
            const SDL_Rect run{x, top, std::min(end * Block, FWidth) - x, height};
            column = end;
            // The same run in the row above: that area grows down.
            bool joined = false;
            for (std::size_t i = open; i < rowStart; ++i) {
                SDL_Rect& above = Areas[i];
                // Only an exact match in x and width joins: columns 2 to 3 set in two rows give
                // one area two blocks high, while 2 to 3 above 2 to 4 give two areas.
                if (above.x == run.x && above.w == run.w && above.y + above.h == top) {
                    above.h += height;
                    joined = true;
                    break;
                }
            }
            if (!joined) Areas.push_back(run);
        }
        std::fill(words, words + Words, 0);
        // Areas that did not grow this row are closed; move the grown ones and this row's new ones
        // to the end so the next row only looks at those.
        const auto grown =
            std::stable_partition(Areas.begin() + static_cast<std::ptrdiff_t>(open), Areas.end(),
                                  [top, height](const SDL_Rect& a) { return a.y + a.h != top + height; });
        // A row without runs closes every open area, so a gap of one row splits a column of blocks
        // in two.
        open = static_cast<std::size_t>(grown - Areas.begin());
    }
    return Areas;
}

}  // namespace velkaron
