// Reading and writing the 8-bit palettised, uncompressed, bottom-up BMPs the pictures are kept in.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace velkaron::assets {

// One palette colour.
struct Rgb {
    std::uint8_t R = 0, G = 0, B = 0;
    bool operator==(const Rgb&) const = default;
};

// A picture of 8-bit palette indices with its own palette, as the game's BMP files hold it.
struct IndexedBitmap {
    int Width = 0;
    int Height = 0;
    std::array<Rgb, 256> Palette{};
    std::vector<std::uint8_t> Pixels;  // palette positions, top row first, Width * Height
};

// Throws std::runtime_error with a clear message on anything malformed; never reads out of bounds.
IndexedBitmap DecodeBmp(std::span<const std::uint8_t> file);
std::vector<std::uint8_t> EncodeBmp(const IndexedBitmap& bitmap);

}  // namespace velkaron::assets
