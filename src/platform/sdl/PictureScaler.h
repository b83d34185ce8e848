// The frame's picture put straight into the window's own 32-bit pixels: converted and scaled to the
// nearest picture pixel in one pass, with no copy in between.
#pragma once

#include <SDL2/SDL_pixels.h>
#include <SDL2/SDL_surface.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

namespace velkaron::sdl {

class TPictureScaler {
public:
    // The pictures the game draws (16-bit in full screen, 32-bit in a window) into a 32-bit window.
    // Anything else goes through SDL's own converter.
    static bool Handles(std::uint32_t pictureFormat, std::uint32_t outputFormat) {
        const bool output = outputFormat == SDL_PIXELFORMAT_XRGB8888 || outputFormat == SDL_PIXELFORMAT_ARGB8888;
        const bool picture = pictureFormat == SDL_PIXELFORMAT_RGB565 || pictureFormat == SDL_PIXELFORMAT_XRGB8888 ||
                             pictureFormat == SDL_PIXELFORMAT_ARGB8888;
        return output && picture;
    }

    // The picture scaled into target, which lies inside the output. Source pixels are picked as
    // SDL's own stretch picks them, so the look does not change with the path.
    void Draw(const SDL_Surface& picture, SDL_Surface& output, const SDL_Rect& target) {
        if (target.w <= 0 || target.h <= 0 || picture.w <= 0 || picture.h <= 0) return;
        Prepare(picture.format->format, output.format->format, picture.w, target.w);
        const std::uint32_t stepY =
            (static_cast<std::uint32_t>(picture.h) << 16) / static_cast<std::uint32_t>(target.h);
        const bool sameWidth = picture.w == target.w;
        const std::size_t rowBytes = static_cast<std::size_t>(target.w) * 4;
        const auto* source = static_cast<const std::uint8_t*>(picture.pixels);
        auto* out = static_cast<std::uint8_t*>(output.pixels) + static_cast<std::ptrdiff_t>(target.y) * output.pitch +
                    static_cast<std::ptrdiff_t>(target.x) * 4;
        int lastRow = -1;
        const std::uint8_t* lastOut = nullptr;
        for (int y = 0; y < target.h; ++y, out += output.pitch) {
            const int row = static_cast<int>((stepY / 2 + static_cast<std::uint32_t>(y) * stepY) >> 16);
            if (row == lastRow) {  // a picture row shown on several screen rows is converted once
                std::memcpy(out, lastOut, rowBytes);
                continue;
            }
            const std::uint8_t* in = source + static_cast<std::ptrdiff_t>(row) * picture.pitch;
            auto* to = reinterpret_cast<std::uint32_t*>(out);
            if (Sixteen) {
                const auto* from = reinterpret_cast<const std::uint16_t*>(in);
                if (sameWidth)
                    for (int x = 0; x < target.w; ++x)
                        to[x] = Convert(from[x]);
                else
                    for (int x = 0; x < target.w; ++x)
                        to[x] = Convert(from[Columns[static_cast<std::size_t>(x)]]);
            } else {
                const auto* from = reinterpret_cast<const std::uint32_t*>(in);
                if (sameWidth && Opaque == 0)
                    std::memcpy(to, from, rowBytes);
                else
                    for (int x = 0; x < target.w; ++x)
                        to[x] = from[sameWidth ? x : Columns[static_cast<std::size_t>(x)]] | Opaque;
            }
            lastRow = row;
            lastOut = out;
        }
    }

private:
    std::uint32_t Convert(std::uint16_t pixel) const { return Low[pixel & 0xFF] | High[pixel >> 8]; }

    void Prepare(std::uint32_t pictureFormat, std::uint32_t outputFormat, int pictureWidth, int targetWidth) {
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
        if (pictureWidth == ColumnsFrom && targetWidth == static_cast<int>(Columns.size())) return;
        const std::uint32_t stepX =
            (static_cast<std::uint32_t>(pictureWidth) << 16) / static_cast<std::uint32_t>(targetWidth);
        Columns.resize(static_cast<std::size_t>(targetWidth));
        for (int x = 0; x < targetWidth; ++x)
            Columns[static_cast<std::size_t>(x)] = (stepX / 2 + static_cast<std::uint32_t>(x) * stepX) >> 16;
        ColumnsFrom = pictureWidth;
    }

    bool Sixteen = false;
    std::uint32_t Opaque = 0;
    bool TablesBuilt = false;
    std::uint32_t TablesFormat = 0;
    std::array<std::uint32_t, 256> Low{}, High{};
    std::vector<std::uint32_t> Columns;
    int ColumnsFrom = 0;
};

}  // namespace velkaron::sdl
