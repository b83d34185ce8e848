/*
 * Converts between the bytes of a BMP file and an IndexedBitmap whose pixels run top row first.
 * DecodeBmp settles the layout before it copies anything: headers, then colour table, then pixel
 * block, each checked against the file size. After that it reads by plain indexing, and only the
 * pixel values are still tested in the copy loop. EncodeBmp writes one fixed layout with the full
 * 256 colours, so a decoded picture can be encoded and decoded again with the same pixels and
 * palette.
 */
#include "assets/Bmp.h"

#include <cstddef>
#include <stdexcept>
#include <string>

#include "base/LittleEndian.h"

namespace velkaron::assets {

namespace {

using le::Put16;
using le::Put32;
using le::Read16;
using le::Read32;

constexpr std::size_t FileHeaderSize = 14;
constexpr std::size_t InfoHeaderSize = 40;
constexpr std::size_t PaletteEntries = 256;
constexpr std::uint32_t BiRgb = 0;
// Far beyond any picture of the game, and small enough that Width * Height cannot overflow.
constexpr std::int32_t MaxSide = 4096;

[[noreturn]] void Fail(const std::string& what) {
    throw std::runtime_error("Invalid bitmap: " + what);
}

// Each stored row takes a multiple of four bytes. Adding 3 and clearing the two low bits rounds
// up: a width of 10 gives 13, then 12, while a width of 12 gives 15, then 12 again.
std::size_t RowStride(int width) {
    return (static_cast<std::size_t>(width) + 3) & ~std::size_t{3};
}

}  // namespace

IndexedBitmap DecodeBmp(std::span<const std::uint8_t> file) {
    // The last fixed field read below is the four bytes at 46, so these 54 bytes keep all the
    // header reads in bounds.
    if (file.size() < FileHeaderSize + InfoHeaderSize) {
        Fail("file of " + std::to_string(file.size()) + " bytes is too short for the headers");
    }
    if (file[0] != 'B' || file[1] != 'M') {
        Fail("missing the 'BM' signature");
    }
    const std::uint32_t pixelOffset = Read32(file, 10);

    // Later header versions only append fields; the colour table follows whatever size is given.
    const std::uint32_t infoSize = Read32(file, 14);
    // The fields below sit at the positions of the 40-byte header. A shorter header lays them out
    // differently and would be misread.
    if (infoSize < InfoHeaderSize) {
        Fail("information header of " + std::to_string(infoSize) + " bytes, expected at least 40");
    }
    // Summed in 64 bits because infoSize comes from the file: near the top of 32 bits the sum
    // would wrap to a small offset and pass the checks below.
    const std::uint64_t paletteAt = std::uint64_t{FileHeaderSize} + infoSize;

    // Both sides are signed in the format. A negative height marks a top-down picture, which the
    // range test refuses.
    const auto width = static_cast<std::int32_t>(Read32(file, 18));
    const auto height = static_cast<std::int32_t>(Read32(file, 22));
    const std::uint16_t planes = Read16(file, 26);
    const std::uint16_t bitCount = Read16(file, 28);
    const std::uint32_t compression = Read32(file, 30);
    const std::uint32_t colorsUsed = Read32(file, 46);

    if (width <= 0 || width > MaxSide) {
        Fail("width " + std::to_string(width) + " is outside 1 to " + std::to_string(MaxSide));
    }
    if (height <= 0 || height > MaxSide) {
        Fail("height " + std::to_string(height) + " is outside 1 to " + std::to_string(MaxSide) +
             " (only bottom-up bitmaps are read)");
    }
    if (planes != 1) {
        Fail(std::to_string(planes) + " planes, expected 1");
    }
    if (bitCount != 8) {
        Fail(std::to_string(bitCount) + " bits per pixel, expected 8");
    }
    if (compression != BiRgb) {
        Fail("compression " + std::to_string(compression) + ", expected none");
    }
    if (colorsUsed > PaletteEntries) {
        Fail(std::to_string(colorsUsed) + " colours used, at most 256 fit 8 bits");
    }
    // Zero stands for a full table. After a shorter one the remaining Palette entries stay black,
    // and the copy loop lets no pixel refer to them.
    const std::uint32_t paletteCount = colorsUsed == 0 ? PaletteEntries : colorsUsed;
    const std::uint64_t paletteEnd = paletteAt + std::uint64_t{paletteCount} * 4;
    if (paletteEnd > file.size()) {
        Fail("colour table runs past the end of the file");
    }
    // A gap between the table and the pixels is accepted; only an overlap is refused.
    if (pixelOffset < paletteEnd) {
        Fail("pixel data offset " + std::to_string(pixelOffset) + " lies inside the headers or colour table");
    }
    const std::size_t stride = RowStride(width);
    // The last stored row needs its padding too: a 10 by 3 picture must have 12 * 3 = 36 bytes
    // from pixelOffset, not 34.
    const std::uint64_t pixelEnd = std::uint64_t{pixelOffset} + std::uint64_t{stride} * height;
    if (pixelEnd > file.size()) {
        Fail("pixel data needs " + std::to_string(stride * height) + " bytes at offset " + std::to_string(pixelOffset) +
             ", the file has " + std::to_string(file.size()));
    }

    IndexedBitmap bitmap;
    bitmap.Width = width;
    bitmap.Height = height;
    for (std::uint32_t i = 0; i < paletteCount; ++i) {
        const std::size_t at = static_cast<std::size_t>(paletteAt) + i * 4;
        // Table entries are four bytes in the order blue, green, red, unused.
        bitmap.Palette[i] = Rgb{file[at + 2], file[at + 1], file[at]};
    }
    bitmap.Pixels.resize(static_cast<std::size_t>(width) * height);
    // With height 3 and stride 12, y = 0 reads from pixelOffset + 24 and y = 2 from pixelOffset
    // itself.
    for (int y = 0; y < height; ++y) {
        // Rows are stored bottom row first.
        const std::size_t row = pixelOffset + static_cast<std::size_t>(height - 1 - y) * stride;
        for (int x = 0; x < width; ++x) {
            const std::uint8_t index = file[row + x];
            // Can only fail with a table shorter than 256, since index is one byte: with 16
            // colours, 15 passes and 16 is refused.
            if (index >= paletteCount) {
                Fail("pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") refers to colour " +
                     std::to_string(index) + " of a table of " + std::to_string(paletteCount));
            }
            bitmap.Pixels[static_cast<std::size_t>(y) * width + x] = index;
        }
    }
    return bitmap;
}

std::vector<std::uint8_t> EncodeBmp(const IndexedBitmap& bitmap) {
    // The same limits as in DecodeBmp, so no picture is written that it would refuse for its size.
    // They also keep the file size well within the 32-bit header fields.
    if (bitmap.Width <= 0 || bitmap.Width > MaxSide || bitmap.Height <= 0 || bitmap.Height > MaxSide) {
        throw std::runtime_error("Cannot encode a bitmap of " + std::to_string(bitmap.Width) + " x " +
                                 std::to_string(bitmap.Height) + " pixels");
    }
    const std::size_t count = static_cast<std::size_t>(bitmap.Width) * bitmap.Height;
    if (bitmap.Pixels.size() != count) {
        throw std::runtime_error("Cannot encode a bitmap: " + std::to_string(bitmap.Pixels.size()) + " pixels for " +
                                 std::to_string(bitmap.Width) + " x " + std::to_string(bitmap.Height));
    }
    const std::size_t stride = RowStride(bitmap.Width);
    // The palette is written whole, so the pixels start at 14 + 40 + 1024 = 1078 whatever the
    // picture.
    const std::size_t pixelOffset = FileHeaderSize + InfoHeaderSize + PaletteEntries * 4;
    const std::size_t imageSize = stride * bitmap.Height;
    const std::size_t fileSize = pixelOffset + imageSize;

    std::vector<std::uint8_t> out;
    out.reserve(fileSize);
    out.push_back('B');
    out.push_back('M');
    Put32(out, static_cast<std::uint32_t>(fileSize));
    Put32(out, 0);  // two reserved words
    Put32(out, static_cast<std::uint32_t>(pixelOffset));

    Put32(out, InfoHeaderSize);
    Put32(out, static_cast<std::uint32_t>(bitmap.Width));
    Put32(out, static_cast<std::uint32_t>(bitmap.Height));
    Put16(out, 1);  // planes
    Put16(out, 8);  // bits per pixel
    Put32(out, BiRgb);
    Put32(out, static_cast<std::uint32_t>(imageSize));
    Put32(out, 0);  // pixels per metre, horizontal and vertical: unspecified
    Put32(out, 0);
    Put32(out, 0);  // colours used: 0 means all 256
    Put32(out, 0);  // all colours important

    for (const Rgb& c : bitmap.Palette) {
        out.push_back(c.B);
        out.push_back(c.G);
        out.push_back(c.R);
        out.push_back(0);
    }
    for (int y = bitmap.Height - 1; y >= 0; --y) {
        const auto* row = bitmap.Pixels.data() + static_cast<std::size_t>(y) * bitmap.Width;
        out.insert(out.end(), row, row + bitmap.Width);
        // Adds the 0 to 3 zero bytes that fill the row up to the stride, two for a width of 10.
        out.resize(out.size() + (stride - bitmap.Width), 0);
    }
    return out;
}

}  // namespace velkaron::assets
