// The desktop icons: the committed files are what the drawing code makes from the ship of today,
// and what the PNG writer makes reads back as the same pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "Icons.h"
#include "assets/Bmp.h"
#include "assets/Catalogue.h"
#include "support/TestSupport.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-function"
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

namespace {

using velkaron::assets::IndexedBitmap;

// Goes through the catalogue by name and decodes the picture afresh on each call, so a test gets a
// bitmap of its own. A missing name throws instead of returning an empty bitmap, and the test then
// fails with the real reason.
IndexedBitmap PlayerShip() {
    for (int i = 0; i < velkaron::assets::PictureCount; ++i) {
        if (velkaron::assets::Pictures[i].Name == "PlayerShip")
            return velkaron::assets::DecodeBmp(velkaron::assets::PictureFile(i));
    }
    throw std::runtime_error("no PlayerShip in the catalogue");
}

struct Pixel {
    int R, G, B, A;
};

// Rows follow one another without padding, four bytes to a pixel: in an image 32 wide, (2, 1)
// starts at byte (1 * 32 + 2) * 4 = 136. The coordinates are not checked, so callers keep them
// inside the image.
Pixel At(const make_assets::RgbaImage& image, int x, int y) {
    const std::uint8_t* p = &image.Pixels[(static_cast<std::size_t>(y) * image.Width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

// The comparison is of whole files, byte for byte. A change in the ship, in RenderIcon or in
// EncodePng that alters the output therefore calls for remaking the icons, even if the pixels stay
// the same.
TEST(Icons, CommittedFilesAreDrawnFromTheShipOfToday) {
    const IndexedBitmap ship = PlayerShip();
    for (int size : make_assets::IconSizes) {
        SCOPED_TRACE(size);
        const std::string dimension = std::to_string(size) + "x" + std::to_string(size);
        const auto file = std::filesystem::path(VELKARON_ICON_DIR) / dimension / "apps" /
                          (std::string(make_assets::IconName) + ".png");
        ASSERT_TRUE(std::filesystem::exists(file)) << file;
        // EXPECT_TRUE on the comparison, not EXPECT_EQ, keeps a mismatch from printing the bytes
        // of both files.
        EXPECT_TRUE(velkaron::test::ReadFile(file) == make_assets::EncodePng(make_assets::RenderIcon(ship, size)))
            << file << " is out of date: remake the icons with make_assets OUTDIR --icons packaging/icons/hicolor";
    }
}

TEST(Icons, PngReadsBackAsTheRenderedPixels) {
    // 128 and 256 pixels take several stored deflate blocks.
    const IndexedBitmap ship = PlayerShip();
    for (int size : make_assets::IconSizes) {
        SCOPED_TRACE(size);
        const make_assets::RgbaImage image = make_assets::RenderIcon(ship, size);
        const std::vector<std::uint8_t> png = make_assets::EncodePng(image);

        // Every PNG ends in the same IEND chunk, whose CRC is well known.
        const std::vector<std::uint8_t> iend{0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82};
        // Must stop the test here if the data is shorter than the 12 bytes of the chunk, as the
        // next line steps back that far from the end.
        ASSERT_GE(png.size(), iend.size());
        EXPECT_TRUE(std::equal(iend.begin(), iend.end(), png.end() - static_cast<std::ptrdiff_t>(iend.size())));

        int width = 0, height = 0, channels = 0;
        // The last argument asks for four bytes per pixel in the result, while channels reports
        // what the file itself holds. The check for 4 below thus shows that alpha was really
        // written.
        stbi_uc* decoded =
            stbi_load_from_memory(png.data(), static_cast<int>(png.size()), &width, &height, &channels, 4);
        ASSERT_NE(decoded, nullptr) << stbi_failure_reason();
        EXPECT_EQ(width, size);
        EXPECT_EQ(height, size);
        EXPECT_EQ(channels, 4);
        EXPECT_TRUE(std::equal(image.Pixels.begin(), image.Pixels.end(), decoded));
        // The buffer belongs to stb_image and has no owner object, so it is released by hand in
        // each round.
        stbi_image_free(decoded);
    }
}

TEST(Icons, LightShipOnADarkTileWithClearCorners) {
    const IndexedBitmap ship = PlayerShip();
    for (int size : make_assets::IconSizes) {
        SCOPED_TRACE(size);
        const make_assets::RgbaImage image = make_assets::RenderIcon(ship, size);
        ASSERT_EQ(image.Width, size);
        ASSERT_EQ(image.Height, size);
        for (auto [x, y] : {std::pair{0, 0}, {size - 1, 0}, {0, size - 1}, {size - 1, size - 1}})
            EXPECT_EQ(At(image, x, y).A, 0) << "corner " << x << "," << y;

        // Beside the ship's tail: the bare tile. In the middle: the ship's hull, lighter.
        const Pixel tile = At(image, size / 5, size * 4 / 5);
        const Pixel hull = At(image, size / 2, size / 2);
        EXPECT_EQ(tile.A, 255);
        EXPECT_LT(tile.R + tile.G + tile.B, 3 * 64);
        EXPECT_EQ(hull.A, 255);
        EXPECT_GT(hull.R + hull.G + hull.B, tile.R + tile.G + tile.B + 3 * 48);

        // The picture's black is transparent: none of it shows as black on the tile.
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                const Pixel p = At(image, x, y);
                // Only opaque pixels count: the clear corners may well hold black under their zero
                // alpha.
                if (p.A == 255) {
                    ASSERT_GT(p.R + p.G + p.B, 0) << "black at " << x << "," << y;
                }
            }
        }
    }
}

TEST(Icons, RefusesAPictureWithoutAWholeFrame) {
    // The catalogue cuts PlayerShip into frames of 52 by 58, so this height suffices and only the
    // width falls short. The pixel buffer matches the stated size, which leaves the dimensions as
    // the reason to refuse.
    IndexedBitmap tooSmall;
    tooSmall.Width = 40;
    tooSmall.Height = 58;
    tooSmall.Pixels.assign(40 * 58, 1);
    EXPECT_THROW(make_assets::RenderIcon(tooSmall, 32), std::runtime_error);
}

}  // namespace
