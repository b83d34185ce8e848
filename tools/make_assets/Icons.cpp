#include "Icons.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

namespace make_assets {

namespace {

using velkaron::assets::IndexedBitmap;
using velkaron::assets::Rgb;

// Frame 0 of the ship.
constexpr int ShipWidth = 52;
constexpr int ShipHeight = 58;

// All the arithmetic is integer, so the files come out the same on every machine.
constexpr int Sub = 8;  // the tile's edge is sampled at Sub x Sub points per pixel
constexpr int Samples = Sub * Sub;

struct Shape {  // a rounded square, in 1/(2 Sub) pixel units
    std::int64_t Left, Top, Right, Bottom, Radius;
    bool Contains(std::int64_t x, std::int64_t y) const {
        if (x < Left || x >= Right || y < Top || y >= Bottom) return false;
        const std::int64_t cx = std::clamp(x, Left + Radius, Right - Radius);
        const std::int64_t cy = std::clamp(y, Top + Radius, Bottom - Radius);
        return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= Radius * Radius;
    }
};

Rgb Mix(Rgb a, Rgb b, std::int64_t t, std::int64_t range) {  // a at t = 0, b at t = range
    t = std::clamp<std::int64_t>(t, 0, range);
    auto channel = [&](int p, int q) {
        return static_cast<std::uint8_t>((p * (range - t) + q * t + range / 2) / range);
    };
    return {channel(a.R, b.R), channel(a.G, b.G), channel(a.B, b.B)};
}

// A premultiplied pixel as sums: colour / Weight and alpha / Weight are the true values.
struct Accum {
    std::int64_t R = 0, G = 0, B = 0, A = 0;
};

// The tile: a night-blue gradient with a lighter rim, so the light ship reads on any panel and
// the tile's edge on a dark one.
std::vector<Accum> PaintTile(int size) {
    const int margin = size / 16;
    const int inner = size - 2 * margin;
    const std::int64_t unit = 2 * Sub;  // sample centres fall on odd values
    const std::int64_t rim = std::max<std::int64_t>(unit * 3 / 4, unit * size / 128);
    const Shape outer{margin * unit, margin * unit, (size - margin) * unit, (size - margin) * unit, unit * inner / 5};
    const Shape core{outer.Left + rim, outer.Top + rim, outer.Right - rim, outer.Bottom - rim,
                     std::max<std::int64_t>(0, outer.Radius - rim)};
    const Rgb fillTop{30, 40, 82}, fillBottom{6, 8, 22};
    const Rgb rimTop{112, 134, 204}, rimBottom{34, 44, 88};

    std::vector<Accum> tile(static_cast<std::size_t>(size) * size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            Accum& px = tile[static_cast<std::size_t>(y) * size + x];
            for (int sy = 0; sy < Sub; ++sy) {
                const std::int64_t py = y * unit + 2 * sy + 1;
                const std::int64_t t = py - outer.Top;
                const Rgb fill = Mix(fillTop, fillBottom, t, outer.Bottom - outer.Top);
                const Rgb edge = Mix(rimTop, rimBottom, t, outer.Bottom - outer.Top);
                for (int sx = 0; sx < Sub; ++sx) {
                    const std::int64_t pxs = x * unit + 2 * sx + 1;
                    if (!outer.Contains(pxs, py)) continue;
                    const Rgb c = core.Contains(pxs, py) ? fill : edge;
                    px.R += c.R;
                    px.G += c.G;
                    px.B += c.B;
                    px.A += 1;
                }
            }
        }
    }
    return tile;
}

// The ship, resampled by area: every icon pixel takes the colours of the picture pixels under it
// in proportion to how much of it they cover. Large icons keep the crisp pixel look, small ones
// get an honest average instead of dropped rows.
struct ShipLayer {
    std::vector<Accum> Pixels;
    std::int64_t Weight = 0;  // a fully covered pixel's sum
};

ShipLayer PaintShip(const IndexedBitmap& ship, int size) {
    if (ship.Width < ShipWidth || ship.Height < ShipHeight ||
        ship.Pixels.size() != static_cast<std::size_t>(ship.Width) * ship.Height) {
        throw std::runtime_error("PlayerShip is " + std::to_string(ship.Width) + " x " + std::to_string(ship.Height) +
                                 ", too small for one 52 x 58 frame");
    }
    const int margin = size / 16;
    const int inner = size - 2 * margin;
    const int pad = std::max(1, inner / 10);
    const std::int64_t h = inner - 2 * pad;  // the ship's height in icon pixels

    // Units of 1 / (2 ShipHeight) icon pixel: a picture pixel is 2h wide and high, an icon pixel 2 ShipHeight,
    // and the centred ship's left edge, (size - ShipWidth h / ShipHeight) / 2, is a whole number of units.
    const std::int64_t cell = 2 * h;
    const std::int64_t dest = 2 * ShipHeight;
    const std::int64_t left = ShipHeight * size - ShipWidth * h;
    const std::int64_t top = dest * (margin + pad);

    ShipLayer layer{std::vector<Accum>(static_cast<std::size_t>(size) * size), dest * dest};
    for (int sy = 0; sy < ShipHeight; ++sy) {
        const std::int64_t y0 = top + sy * cell, y1 = y0 + cell;
        for (int sx = 0; sx < ShipWidth; ++sx) {
            const Rgb c = ship.Palette[ship.Pixels[static_cast<std::size_t>(sy) * ship.Width + sx]];
            if (c == Rgb{0, 0, 0}) continue;  // the game draws black as transparent
            const std::int64_t x0 = left + sx * cell, x1 = x0 + cell;
            for (std::int64_t py = y0 / dest; py * dest < y1 && py < size; ++py) {
                const std::int64_t oy = std::min(y1, (py + 1) * dest) - std::max(y0, py * dest);
                for (std::int64_t px = x0 / dest; px * dest < x1 && px < size; ++px) {
                    const std::int64_t w = oy * (std::min(x1, (px + 1) * dest) - std::max(x0, px * dest));
                    Accum& a = layer.Pixels[static_cast<std::size_t>(py) * size + px];
                    a.R += c.R * w;
                    a.G += c.G * w;
                    a.B += c.B * w;
                    a.A += w;
                }
            }
        }
    }
    return layer;
}

// --- PNG

constexpr std::array<std::uint32_t, 256> CrcTable = [] {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}();

std::uint32_t Crc32(const std::uint8_t* data, std::size_t size) {
    std::uint32_t c = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i)
        c = CrcTable[(c ^ data[i]) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

std::uint32_t Adler32(const std::vector<std::uint8_t>& data) {
    std::uint32_t a = 1, b = 0;
    for (std::uint8_t byte : data) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    return (b << 16) | a;
}

void PutBigEndian(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v >> 24));
    out.push_back(static_cast<std::uint8_t>(v >> 16));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
    out.push_back(static_cast<std::uint8_t>(v));
}

void PutChunk(std::vector<std::uint8_t>& out, const char (&type)[5], const std::vector<std::uint8_t>& data) {
    PutBigEndian(out, static_cast<std::uint32_t>(data.size()));
    const std::size_t typeAt = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    PutBigEndian(out, Crc32(out.data() + typeAt, out.size() - typeAt));
}

// A zlib stream of stored blocks: no compressor to get wrong, and the icons are small.
std::vector<std::uint8_t> ZlibStored(const std::vector<std::uint8_t>& raw) {
    constexpr std::size_t MaxBlock = 65535;
    std::vector<std::uint8_t> out{0x78, 0x01};  // deflate, 32K window, no dictionary; 0x7801 % 31 == 0
    std::size_t at = 0;
    do {
        const std::size_t n = std::min(MaxBlock, raw.size() - at);
        const bool last = at + n == raw.size();
        out.push_back(last ? 1 : 0);  // BFINAL, BTYPE 00
        out.push_back(static_cast<std::uint8_t>(n));
        out.push_back(static_cast<std::uint8_t>(n >> 8));
        out.push_back(static_cast<std::uint8_t>(~n));
        out.push_back(static_cast<std::uint8_t>(~n >> 8));
        out.insert(out.end(), raw.begin() + static_cast<std::ptrdiff_t>(at),
                   raw.begin() + static_cast<std::ptrdiff_t>(at + n));
        at += n;
    } while (at < raw.size());
    PutBigEndian(out, Adler32(raw));
    return out;
}

std::vector<std::uint8_t> ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("Cannot read " + path.string());
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) throw std::runtime_error("Cannot write " + path.string());
}

}  // namespace

RgbaImage RenderIcon(const IndexedBitmap& playerShip, int size) {
    if (size < 8 || size > 1024) throw std::runtime_error("No icon of " + std::to_string(size) + " pixels");
    const std::vector<Accum> tile = PaintTile(size);
    const ShipLayer ship = PaintShip(playerShip, size);

    // The ship over the tile, both premultiplied: out = ship + tile (1 - ship alpha).
    const std::int64_t ws = ship.Weight, wt = Samples;
    RgbaImage image{size, size, std::vector<std::uint8_t>(static_cast<std::size_t>(size) * size * 4)};
    for (std::size_t i = 0; i < tile.size(); ++i) {
        const Accum& s = ship.Pixels[i];
        const Accum& t = tile[i];
        const std::int64_t alpha = wt * s.A + t.A * (ws - s.A);  // over wt ws
        std::uint8_t* out = &image.Pixels[i * 4];
        if (alpha == 0) continue;  // transparent black
        auto channel = [&](std::int64_t sc, std::int64_t tc) {
            const std::int64_t premult = wt * sc + tc * (ws - s.A);
            return static_cast<std::uint8_t>(std::min<std::int64_t>(255, (2 * premult + alpha) / (2 * alpha)));
        };
        out[0] = channel(s.R, t.R);
        out[1] = channel(s.G, t.G);
        out[2] = channel(s.B, t.B);
        out[3] = static_cast<std::uint8_t>((2 * 255 * alpha + wt * ws) / (2 * wt * ws));
    }
    return image;
}

std::vector<std::uint8_t> EncodePng(const RgbaImage& image) {
    if (image.Width <= 0 || image.Height <= 0 ||
        image.Pixels.size() != static_cast<std::size_t>(image.Width) * image.Height * 4) {
        throw std::runtime_error("Cannot encode a malformed image as PNG");
    }
    std::vector<std::uint8_t> out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

    std::vector<std::uint8_t> header;
    PutBigEndian(header, static_cast<std::uint32_t>(image.Width));
    PutBigEndian(header, static_cast<std::uint32_t>(image.Height));
    header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, no filter, no interlace
    PutChunk(out, "IHDR", header);

    const std::size_t stride = static_cast<std::size_t>(image.Width) * 4;
    std::vector<std::uint8_t> raw;
    raw.reserve((stride + 1) * image.Height);
    for (int y = 0; y < image.Height; ++y) {
        raw.push_back(0);  // filter type None
        const auto row = image.Pixels.begin() + static_cast<std::ptrdiff_t>(y * stride);
        raw.insert(raw.end(), row, row + static_cast<std::ptrdiff_t>(stride));
    }
    PutChunk(out, "IDAT", ZlibStored(raw));
    PutChunk(out, "IEND", {});
    return out;
}

void WriteIcons(const IndexedBitmap& playerShip, const std::filesystem::path& iconDir) {
    for (int size : IconSizes) {
        const std::string dimension = std::to_string(size) + "x" + std::to_string(size);
        const std::filesystem::path dir = iconDir / dimension / "apps";
        std::filesystem::create_directories(dir);
        WriteFile(dir / (std::string(IconName) + ".png"), EncodePng(RenderIcon(playerShip, size)));
    }
}

void WriteIcons(const std::filesystem::path& playerShipBmp, const std::filesystem::path& iconDir) {
    const std::vector<std::uint8_t> file = ReadFile(playerShipBmp);
    WriteIcons(velkaron::assets::DecodeBmp(file), iconDir);
}

}  // namespace make_assets
