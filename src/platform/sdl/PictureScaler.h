// The frame's picture put straight into the window's own 32-bit pixels: converted and scaled to the
// nearest picture pixel in one pass, with no copy in between. Scaled up, between frames only the
// tiles of the picture that changed need drawing and sending: a starfield changes a few pixels in
// most rows, but few tiles.
#pragma once

#include <SDL2/SDL_pixels.h>
#include <SDL2/SDL_rect.h>
#include <SDL2/SDL_surface.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace velkaron::sdl {

class TPictureScaler {
public:
    static constexpr int TileWidth = 16, TileHeight = 8;  // in picture pixels

    // The pictures the game draws (16-bit in full screen, 32-bit in a window) into a 32-bit window.
    // Anything else goes through SDL's own converter.
    static bool Handles(std::uint32_t pictureFormat, std::uint32_t outputFormat) {
        const bool output = outputFormat == SDL_PIXELFORMAT_XRGB8888 || outputFormat == SDL_PIXELFORMAT_ARGB8888;
        const bool picture = pictureFormat == SDL_PIXELFORMAT_RGB565 || pictureFormat == SDL_PIXELFORMAT_XRGB8888 ||
                             pictureFormat == SDL_PIXELFORMAT_ARGB8888;
        return output && picture;
    }

    // The picture scaled into target, which lies inside the output; the output areas written are
    // added to `written`. Source pixels are picked as SDL's own stretch picks them, so the look
    // does not change with the path. With onlyChanges, only the tiles that differ from the picture
    // drawn last time (a copy is kept) are drawn: the caller vouches that the output still shows it.
    void Draw(const SDL_Surface& picture, SDL_Surface& output, const SDL_Rect& target, bool onlyChanges,
              std::vector<SDL_Rect>& written) {
        if (target.w <= 0 || target.h <= 0 || picture.w <= 0 || picture.h <= 0) return;
        const bool same = Prepare(picture, output, target);
        if (!onlyChanges) {
            DrawArea(picture, output, target, 0, 0, picture.w, picture.h);
            written.push_back(target);
            Kept = false;
            return;
        }
        if (!same || !Kept) {
            DrawArea(picture, output, target, 0, 0, picture.w, picture.h);
            written.push_back(target);
            Keep(picture);
            return;
        }
        FindChanges(picture);
        Areas.clear();
        Open.clear();
        for (int tileY = 0; tileY < TilesY; ++tileY) {
            Opened.clear();
            const std::uint8_t* dirty =
                Dirty.data() + static_cast<std::size_t>(tileY) * static_cast<std::size_t>(TilesX);
            for (int tileX = 0; tileX < TilesX;) {
                if (!dirty[tileX]) {
                    ++tileX;
                    continue;
                }
                int end = tileX;
                while (end < TilesX && dirty[end])
                    ++end;
                const int x0 = tileX * TileWidth, x1 = std::min(end * TileWidth, picture.w);
                const int y0 = tileY * TileHeight, y1 = std::min(y0 + TileHeight, picture.h);
                // The same columns changed in the tile row above: one area for both.
                std::size_t joined = Areas.size();
                for (const std::size_t i : Open)
                    if (Areas[i].x == x0 && Areas[i].w == x1 - x0) joined = i;
                if (joined == Areas.size())
                    Areas.push_back({x0, y0, x1 - x0, y1 - y0});
                else
                    Areas[joined].h += y1 - y0;
                Opened.push_back(joined);
                tileX = end;
            }
            Open.swap(Opened);
        }
        for (const SDL_Rect& area : Areas) {
            DrawArea(picture, output, target, area.x, area.y, area.x + area.w, area.y + area.h);
            const int ox0 = ColumnStart[static_cast<std::size_t>(area.x)];
            const int ox1 = ColumnStart[static_cast<std::size_t>(area.x + area.w)];
            const int oy0 = RowStart[static_cast<std::size_t>(area.y)];
            const int oy1 = RowStart[static_cast<std::size_t>(area.y + area.h)];
            written.push_back({target.x + ox0, target.y + oy0, ox1 - ox0, oy1 - oy0});
        }
    }

    // The whole picture.
    void Draw(const SDL_Surface& picture, SDL_Surface& output, const SDL_Rect& target) {
        std::vector<SDL_Rect> written;
        Draw(picture, output, target, false, written);
    }

    // The output no longer shows the last picture: the next Draw draws all of it.
    void Forget() { PictureW = PictureH = 0; }

private:
    std::uint32_t Convert(std::uint16_t pixel) const { return Low[pixel & 0xFF] | High[pixel >> 8]; }

    // Returns whether the picture, target and formats are those of the last call.
    bool Prepare(const SDL_Surface& picture, const SDL_Surface& output, const SDL_Rect& target) {
        const std::uint32_t pictureFormat = picture.format->format, outputFormat = output.format->format;
        Sixteen = pictureFormat == SDL_PIXELFORMAT_RGB565;
        Opaque =
            outputFormat == SDL_PIXELFORMAT_ARGB8888 && pictureFormat != SDL_PIXELFORMAT_ARGB8888 ? 0xFF000000u : 0;
        if (Sixteen && (!TablesBuilt || TablesFormat != outputFormat)) {
            // Each byte of a 16-bit pixel decides its own bits of the 32-bit one; SDL converts the
            // bytes, so the colours are exactly SDL's.
            std::array<std::uint16_t, 512> in{};
            for (int i = 0; i < 256; ++i) {
                in[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(i);
                in[static_cast<std::size_t>(256 + i)] = static_cast<std::uint16_t>(i << 8);
            }
            std::array<std::uint32_t, 512> out{};
            SDL_ConvertPixels(512, 1, SDL_PIXELFORMAT_RGB565, in.data(), 1024, outputFormat, out.data(), 2048);
            for (std::size_t i = 0; i < 256; ++i) {
                Low[i] = out[i];
                High[i] = out[256 + i];
            }
            TablesBuilt = true;
            TablesFormat = outputFormat;
        }
        const bool same = picture.w == PictureW && picture.h == PictureH && pictureFormat == PictureFormat &&
                          outputFormat == OutputFormat && target.x == Target.x && target.y == Target.y &&
                          target.w == Target.w && target.h == Target.h;
        if (same) return true;
        PictureW = picture.w;
        PictureH = picture.h;
        PictureFormat = pictureFormat;
        OutputFormat = outputFormat;
        Target = target;
        Kept = false;
        BytesPerPixel = Sixteen ? 2 : 4;
        Previous.clear();
        TilesX = (picture.w + TileWidth - 1) / TileWidth;
        TilesY = (picture.h + TileHeight - 1) / TileHeight;
        Dirty.assign(static_cast<std::size_t>(TilesX) * static_cast<std::size_t>(TilesY), 0);
        Columns = Positions(picture.w, target.w);
        Rows = Positions(picture.h, target.h);
        ColumnStart = Starts(Columns, picture.w);
        RowStart = Starts(Rows, picture.h);
        Factor = WholeFactor(target);
        return false;
    }

    // The picture pixel each output pixel shows, as SDL's stretch picks it.
    static std::vector<int> Positions(int pictureSize, int targetSize) {
        const std::uint32_t step =
            (static_cast<std::uint32_t>(pictureSize) << 16) / static_cast<std::uint32_t>(targetSize);
        std::vector<int> positions(static_cast<std::size_t>(targetSize));
        for (int i = 0; i < targetSize; ++i)
            positions[static_cast<std::size_t>(i)] =
                static_cast<int>((step / 2 + static_cast<std::uint32_t>(i) * step) >> 16);
        return positions;
    }

    // The first output pixel showing each picture pixel (or a later one), and the output's end.
    static std::vector<int> Starts(const std::vector<int>& positions, int pictureSize) {
        std::vector<int> starts(static_cast<std::size_t>(pictureSize) + 1, static_cast<int>(positions.size()));
        for (int i = static_cast<int>(positions.size()) - 1; i >= 0; --i)
            starts[static_cast<std::size_t>(positions[static_cast<std::size_t>(i)])] = i;
        for (int s = pictureSize - 1; s >= 0; --s)
            starts[static_cast<std::size_t>(s)] =
                std::min(starts[static_cast<std::size_t>(s)], starts[static_cast<std::size_t>(s) + 1]);
        return starts;
    }

    const std::uint8_t* PictureRow(const SDL_Surface& picture, int row) const {
        return static_cast<const std::uint8_t*>(picture.pixels) + static_cast<std::ptrdiff_t>(row) * picture.pitch;
    }

    // The whole picture, for the next call to compare with.
    void Keep(const SDL_Surface& picture) {
        const std::size_t bytes = static_cast<std::size_t>(PictureW) * BytesPerPixel;
        Previous.resize(bytes * static_cast<std::size_t>(PictureH));
        for (int row = 0; row < PictureH; ++row)
            std::memcpy(Previous.data() + static_cast<std::size_t>(row) * bytes, PictureRow(picture, row), bytes);
        Kept = true;
    }

    // Marks the tiles that differ from the kept picture and keeps their new pixels in the same pass:
    // only what changed is copied, where keeping whole rows copied most of the picture each frame.
    void FindChanges(const SDL_Surface& picture) {
        std::fill(Dirty.begin(), Dirty.end(), 0);
        const std::size_t rowBytes = static_cast<std::size_t>(PictureW) * BytesPerPixel;
        const std::size_t tileBytes = static_cast<std::size_t>(TileWidth) * BytesPerPixel;
        for (int row = 0; row < PictureH; ++row) {
            const std::uint8_t* now = PictureRow(picture, row);
            std::uint8_t* before = Previous.data() + static_cast<std::size_t>(row) * rowBytes;
            if (std::memcmp(now, before, rowBytes) == 0) continue;
            std::uint8_t* dirty =
                Dirty.data() + static_cast<std::size_t>(row / TileHeight) * static_cast<std::size_t>(TilesX);
            for (int tile = 0; tile < TilesX; ++tile) {
                const std::size_t at = static_cast<std::size_t>(tile) * tileBytes;
                const std::size_t bytes = std::min(tileBytes, rowBytes - at);
                // A tile found changed in a row above is kept whole from here on; above, it was the same.
                if (!dirty[tile]) {
                    if (SameBytes(now + at, before + at, bytes)) continue;
                    dirty[tile] = 1;
                }
                std::memcpy(before + at, now + at, bytes);
            }
        }
    }

    // A tile's row is a few dozen bytes: compared inline, sixteen at a time, rather than by a call.
    static bool SameBytes(const std::uint8_t* a, const std::uint8_t* b, std::size_t bytes) {
        std::size_t i = 0;
#if defined(__SSE2__)
        for (; i + 16 <= bytes; i += 16) {
            const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i));
            const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
            if (_mm_movemask_epi8(_mm_cmpeq_epi8(x, y)) != 0xFFFF) return false;
        }
#endif
        for (; i < bytes; ++i)
            if (a[i] != b[i]) return false;
        return true;
    }

    // Output pixels for the picture's columns x0..x1 and rows y0..y1.
    void DrawArea(const SDL_Surface& picture, SDL_Surface& output, const SDL_Rect& target, int x0, int y0, int x1,
                  int y1) const {
        const int ox0 = ColumnStart[static_cast<std::size_t>(x0)], ox1 = ColumnStart[static_cast<std::size_t>(x1)];
        const int oy0 = RowStart[static_cast<std::size_t>(y0)], oy1 = RowStart[static_cast<std::size_t>(y1)];
        if (ox1 <= ox0 || oy1 <= oy0) return;
        const bool sameWidth = picture.w == target.w;
        const std::size_t bytes = static_cast<std::size_t>(ox1 - ox0) * 4;
        auto* out = static_cast<std::uint8_t*>(output.pixels) +
                    static_cast<std::ptrdiff_t>(target.y + oy0) * output.pitch +
                    static_cast<std::ptrdiff_t>(target.x + ox0) * 4;
        int lastRow = -1;
        const std::uint8_t* lastOut = nullptr;
        for (int y = oy0; y < oy1; ++y, out += output.pitch) {
            const int row = Rows[static_cast<std::size_t>(y)];
            if (row == lastRow) {  // a picture row shown on several screen rows is converted once
                std::memcpy(out, lastOut, bytes);
                continue;
            }
            const std::uint8_t* in = PictureRow(picture, row);
            auto* to = reinterpret_cast<std::uint32_t*>(out);
            if (Sixteen) {
                const auto* from = reinterpret_cast<const std::uint16_t*>(in);
                if (Factor > 1)  // each picture pixel converted once, stored side by side
                    Widen(from, to, ox0, ox1);
                else if (sameWidth)
                    for (int x = ox0; x < ox1; ++x)
                        to[x - ox0] = Convert(from[x]);
                else
                    for (int x = ox0; x < ox1; ++x)
                        to[x - ox0] = Convert(from[Columns[static_cast<std::size_t>(x)]]);
            } else {
                const auto* from = reinterpret_cast<const std::uint32_t*>(in);
                if (sameWidth && Opaque == 0)
                    std::memcpy(to, from + ox0, bytes);
                else
                    for (int x = ox0; x < ox1; ++x)
                        to[x - ox0] = from[sameWidth ? x : Columns[static_cast<std::size_t>(x)]] | Opaque;
            }
            lastRow = row;
            lastOut = out;
        }
    }

    // Output columns ox0..ox1 of a picture row shown Factor times as wide; ox0 and ox1 are multiples
    // of Factor, as the whole tiles of an area are.
    void Widen(const std::uint16_t* from, std::uint32_t* to, int ox0, int ox1) const {
        const int k = Factor;
        for (int px = ox0 / k, end = ox1 / k; px < end; ++px, to += k) {
            const std::uint32_t c = Convert(from[px]);
            for (int j = 0; j < k; ++j)
                to[j] = c;
        }
    }

    // The whole number the picture is scaled by when every output pixel shows picture pixel
    // (x / n, y / n), as SDL's stretch picks them; 0 otherwise.
    int WholeFactor(const SDL_Rect& target) const {
        if (target.w % PictureW != 0 || target.w / PictureW != target.h / PictureH || target.h % PictureH != 0)
            return 0;
        const int n = target.w / PictureW;
        for (std::size_t i = 0; i < Columns.size(); ++i)
            if (Columns[i] != static_cast<int>(i) / n) return 0;
        for (std::size_t i = 0; i < Rows.size(); ++i)
            if (Rows[i] != static_cast<int>(i) / n) return 0;
        return n;
    }

    bool Sixteen = false;
    int Factor = 0;
    std::uint32_t Opaque = 0;
    bool TablesBuilt = false;
    std::uint32_t TablesFormat = 0;
    std::array<std::uint32_t, 256> Low{}, High{};

    int PictureW = 0, PictureH = 0;
    std::uint32_t PictureFormat = 0, OutputFormat = 0;
    SDL_Rect Target{0, 0, 0, 0};
    std::size_t BytesPerPixel = 4;
    bool Kept = false;  // Previous holds the whole last picture
    std::vector<std::uint8_t> Previous;
    std::vector<int> Columns, Rows, ColumnStart, RowStart;
    int TilesX = 0, TilesY = 0;
    std::vector<std::uint8_t> Dirty;
    std::vector<SDL_Rect> Areas;            // changed, in picture pixels
    std::vector<std::size_t> Open, Opened;  // areas that reach the tile row above, and this one
};

}  // namespace velkaron::sdl
