// The tiled cell map behind the action.
#include <cmath>
#include <cstdint>

#include "engine/SpriteEngine.h"
#include "platform/ImageList.h"

namespace velkaron {

namespace {

// The truncated position brought into 0 .. period - 1; fmod is exact, so any finite value works.
std::int64_t PositionInPeriod(double position, std::int64_t period) {
    double m = std::fmod(std::trunc(position), static_cast<double>(period));
    // fmod keeps the sign of the position: -5.7 truncates to -5, and in a period of 160 that is
    // lifted to 155.
    if (m < 0) m += static_cast<double>(period);
    return static_cast<std::int64_t>(m);
}

// The first copy whose cells reach the surface starts in (-size, 0].
std::int64_t FirstIndex(std::int64_t offset, int size) {
    // Rounds up the number of cells needed left of the offset, which must not be negative. With
    // cells of 32, an offset of 155 gives (155 + 31) / 32 = 5, so index -5 and a start at 155 -
    // 160 = -5; an offset of 0 gives index 0.
    return -((offset + size - 1) / size);
}

int IndexInMap(std::int64_t index, int count) {
    // The remainder takes the sign of the index, so in a map of 4 columns index -1 gives -1 and
    // becomes 3.
    const std::int64_t m = index % count;
    return static_cast<int>(m < 0 ? m + count : m);
}

}  // namespace

TBackgroundSprite::TBackgroundSprite(TSpriteEngine& parent) : TSprite(parent) {
    Collidable = false;
}

void TBackgroundSprite::SetMapSize(int columns, int rows) {
    // Setting the size the map already has keeps its cells; a different size resets them.
    if (columns == FMapColumns && rows == FMapRows) return;
    // One side without cells empties the whole map to 0 by 0, which Draw then skips.
    if (columns <= 0 || rows <= 0) columns = rows = 0;
    FMapColumns = columns;
    FMapRows = rows;
    // A new map shows pattern 0 everywhere, not nothing.
    Cells.assign(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows), 0);
}

int TBackgroundSprite::Cell(int column, int row) const {
    if (column < 0 || column >= FMapColumns || row < 0 || row >= FMapRows) return -1;
    return Cells[static_cast<std::size_t>(column) +
                 static_cast<std::size_t>(row) * static_cast<std::size_t>(FMapColumns)];
}

void TBackgroundSprite::SetCell(int column, int row, int value) {
    if (column < 0 || column >= FMapColumns || row < 0 || row >= FMapRows) return;
    Cells[static_cast<std::size_t>(column) + static_cast<std::size_t>(row) * static_cast<std::size_t>(FMapColumns)] =
        value;
}

TRect TBackgroundSprite::BoundsRect() const {
    // The map covers the surface wherever X and Y are, so DrawAll's overlap test must not go by
    // the position.
    return Engine.SurfaceRect();
}

void TBackgroundSprite::Draw(SDL_Surface* surface) {
    if (!surface || !ImageItem || Cells.empty()) return;
    // PositionInPeriod would turn an infinity or a NaN into a NaN, whose conversion to an integer
    // is undefined.
    if (!std::isfinite(X) || !std::isfinite(Y)) return;
    const int w = ImageItem->GetPatternWidth();
    const int h = ImageItem->GetPatternHeight();
    const int patterns = ImageItem->GetPatternCount();
    if (w <= 0 || h <= 0 || patterns <= 0) return;

    // Only the copies of the cells that land on the surface are visited.
    const std::int64_t offsetX = PositionInPeriod(X, static_cast<std::int64_t>(FMapColumns) * w);
    const std::int64_t offsetY = PositionInPeriod(Y, static_cast<std::int64_t>(FMapRows) * h);
    const std::int64_t firstColumn = FirstIndex(offsetX, w);
    const std::int64_t firstRow = FirstIndex(offsetY, h);
    const int left0 = static_cast<int>(offsetX + firstColumn * w);
    const int top0 = static_cast<int>(offsetY + firstRow * h);

    int row = IndexInMap(firstRow, FMapRows);
    for (int top = top0; top < surface->h; top += h) {
        const std::int32_t* cells =
            Cells.data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(FMapColumns);
        int column = IndexInMap(firstColumn, FMapColumns);
        for (int left = left0; left < surface->w; left += w) {
            const int value = cells[column];
            // A cell below 0 or beyond the picture's patterns stays undrawn, leaving what lies
            // behind it visible.
            if (value >= 0 && value < patterns) ImageItem->Draw(surface, left, top, value);
            if (++column == FMapColumns) column = 0;
        }
        if (++row == FMapRows) row = 0;
    }
}

}  // namespace velkaron
