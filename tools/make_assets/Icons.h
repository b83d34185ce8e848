// The desktop icons: the player ship on a dark rounded tile, as PNG files for the hicolor theme,
// drawn from the game's own picture so the menu entry shows the ship the player flies.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

#include "assets/Bmp.h"

namespace make_assets {

// The icon's name in the theme: the desktop entry and the metainfo use the same id.
inline constexpr std::string_view IconName = "io.github.quenvoral.Velkaron";
inline constexpr std::array<int, 7> IconSizes{16, 24, 32, 48, 64, 128, 256};

struct RgbaImage {
    int Width = 0;
    int Height = 0;
    std::vector<std::uint8_t> Pixels;  // R, G, B, A (not premultiplied), top row first
};

// Frame 0 of PlayerShip (its left 52 x 58 half, black as transparent) on a size x size tile.
RgbaImage RenderIcon(const velkaron::assets::IndexedBitmap& playerShip, int size);

// An 8-bit RGBA PNG, its pixels in uncompressed deflate blocks.
std::vector<std::uint8_t> EncodePng(const RgbaImage& image);

// Writes ICONDIR/<N>x<N>/apps/<IconName>.png for every size of IconSizes.
void WriteIcons(const velkaron::assets::IndexedBitmap& playerShip, const std::filesystem::path& iconDir);
void WriteIcons(const std::filesystem::path& playerShipBmp, const std::filesystem::path& iconDir);

}  // namespace make_assets
