/*
 * Writes one BMP that shows each picture's patterns enlarged in framed cells, with a mock
 * playfield at natural size below them. WriteContactSheet measures the layout first, because the
 * sheet's height must be known before its pixels are allocated, then draws the cells and the
 * scene, and last encodes the bytes. Blit does the drawing for both parts and Image clips whatever
 * falls outside. The bitmaps must come in catalogue order, since one index reads both a bitmap and
 * its entry in Pictures.
 */
#include "ContactSheet.h"

#include <algorithm>
#include <fstream>
#include <stdexcept>

#include "DetMath.h"
#include "assets/Catalogue.h"

namespace make_assets {

namespace {

using velkaron::assets::IndexedBitmap;
using velkaron::assets::Pictures;
using velkaron::assets::Rgb;

struct Image {
    int Width, Height;
    std::vector<Rgb> Pixels;
    Image(int w, int h, Rgb fill) : Width(w), Height(h), Pixels(w * h, fill) {}
    // Points outside the image are dropped, so callers may draw across an edge without checking.
    // In the scene the lowest star row starts at 29 * 16 + 10 = 474 of 476, and whatever lies
    // below is cut here.
    void Set(int x, int y, Rgb c) {
        if (x >= 0 && y >= 0 && x < Width && y < Height) {
            Pixels[y * Width + x] = c;
        }
    }
};

// A pattern size of zero in the catalogue means the picture is a single pattern, so its full width
// stands in.
int PatternWidth(int i) {
    return Pictures[i].PatternWidth > 0 ? Pictures[i].PatternWidth : Pictures[i].Width;
}
int PatternHeight(int i) {
    return Pictures[i].PatternHeight > 0 ? Pictures[i].PatternHeight : Pictures[i].Height;
}

// Draws one pattern the way the game does: black left out.
void Blit(Image& to, const IndexedBitmap& from, int picture, int pattern, int x, int y, int scale) {
    const int pw = PatternWidth(picture), ph = PatternHeight(picture);
    // Patterns are numbered left to right, then down: with 4 columns, pattern 6 is column 2 of row
    // 1. The bitmap must be at least one pattern wide, or the division by columns below has a zero
    // divisor.
    const int columns = from.Width / pw;
    const int sx = (pattern % columns) * pw, sy = (pattern / columns) * ph;
    for (int v = 0; v < ph; ++v) {
        for (int u = 0; u < pw; ++u) {
            const Rgb c = from.Palette[from.Pixels[(sy + v) * from.Width + sx + u]];
            // The test is on the colour, not the palette index, so every entry that is pure black
            // is see-through.
            if (c == Rgb{0, 0, 0}) {
                continue;
            }
            // One counter walks the enlarged pixel's square: at scale 2, k = 3 is the right pixel
            // of the lower row.
            for (int k = 0; k < scale * scale; ++k) {
                to.Set(x + u * scale + k % scale, y + v * scale + k / scale, c);
            }
        }
    }
}

// Turns a name into the index shared by Pictures and the bitmap list; an unknown name throws
// rather than giving an index out of range.
int Find(const char* name) {
    for (int i = 0; i < velkaron::assets::PictureCount; ++i) {
        if (Pictures[i].Name == name) {
            return i;
        }
    }
    throw std::runtime_error("no picture " + std::string(name));
}

// A still of play: three star layers, a planet, the ship, enemies, shots and pickups.
void DrawScene(Image& sheet, const std::vector<IndexedBitmap>& pics, int ox, int oy) {
    for (int y = 0; y < 476; ++y) {
        for (int x = 0; x < 632; ++x) {
            sheet.Set(ox + x, oy + y, {0, 0, 0});
        }
    }
    // The scene is built in an image of its own so that sprites are clipped at the playfield's
    // edge and cannot spill onto the sheet around it.
    Image field(632, 476, {0, 0, 0});
    const int star = Find("Star");
    // A fixed seed puts the stars in the same places on every run.
    Rng rng(7);
    const int layerD[3] = {8, 4, 2};
    for (int layer = 0; layer < 3; ++layer) {
        for (int r = 0; r < 30; ++r) {
            for (int c = 0; c < 40; ++c) {
                // The divisor sets how many star patterns a layer draws from: 32 / 8 = 4 gives
                // cells 29 to 32, 32 / 2 = 16 gives 17 to 32.
                const int cell = 32 - rng.Below(32 / layerD[layer]);
                // About one place in twenty gets a star, and cell 32 is one past the last pattern,
                // so it is skipped. Both random numbers are drawn before anything is skipped,
                // which keeps the stream in step from place to place.
                if (rng.Below(100) < 95 || cell >= 32) {
                    continue;
                }
                Blit(field, pics[star], star, cell, c * 16, r * 16 + layer * 5, 1);
            }
        }
    }
    // Later calls paint over earlier ones, so the planet comes first and the shots last.
    auto put = [&](const char* name, int pattern, int x, int y) {
        const int i = Find(name);
        Blit(field, pics[i], i, pattern, x, y, 1);
    };
    put("Planet1", 0, 420, 40);
    put("Light1", 0, 20, 250);
    put("Meteor1", 0, 80, 60);
    put("Meteor2", 0, 500, 200);
    put("Meteor3", 1, 300, 120);
    put("Enemy1", 0, 150, 150);
    put("Enemy2", 1, 380, 260);
    put("Enemy3", 2, 240, 40);
    put("Enemy4", 0, 40, 20);
    put("HitEnemy4", 1, 200, 220);
    put("EShoot", 0, 244, 300);
    put("Explode2", 2, 470, 330);
    put("Explode1", 1, 120, 330);
    put("Power1", 2, 560, 110);
    put("Repair", 0, 540, 400);
    put("PlayerShip", 0, 290, 400);
    put("Tama", 0, 310, 350);
    put("Tama", 0, 322, 310);
    for (int y = 0; y < 476; ++y) {
        for (int x = 0; x < 632; ++x) {
            sheet.Set(ox + x, oy + y, field.Pixels[y * 632 + x]);
        }
    }
}

}  // namespace

void WriteContactSheet(const std::vector<IndexedBitmap>& pictures, const std::filesystem::path& file) {
    constexpr int Scale = 2, Gap = 4, Margin = 16, SheetWidth = 1500;
    const Rgb backdrop{40, 40, 56}, frame{70, 70, 96};

    // Shelf layout: pictures left to right, a new shelf when one does not fit.
    struct Place {
        int X, Y;
    };
    std::vector<Place> places;
    int x = Margin, y = Margin, shelf = 0;
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        const int pw = PatternWidth(int(i)), ph = PatternHeight(int(i));
        const int n = (pictures[i].Width / pw) * (pictures[i].Height / ph);
        const int perRow = pictures[i].Width / pw;
        // Each cell carries its gap on the right, so the width of a row is a plain multiple.
        const int w = perRow * (pw * Scale + Gap);
        const int h = (n / perRow) * (ph * Scale + Gap);
        // The right margin ends a shelf at 1484. The next shelf starts below the tallest picture
        // of this one, which is what shelf has gathered.
        if (x + w > SheetWidth - Margin) {
            x = Margin;
            y += shelf + Margin;
            shelf = 0;
        }
        places.push_back({x, y});
        x += w + Margin;
        shelf = std::max(shelf, h);
    }
    const int sceneY = y + shelf + Margin;
    Image sheet(SheetWidth, sceneY + 476 + Margin, backdrop);

    for (std::size_t i = 0; i < pictures.size(); ++i) {
        const int pw = PatternWidth(int(i)), ph = PatternHeight(int(i));
        const int perRow = pictures[i].Width / pw;
        const int n = perRow * (pictures[i].Height / ph);
        for (int k = 0; k < n; ++k) {
            const int px = places[i].X + (k % perRow) * (pw * Scale + Gap);
            const int py = places[i].Y + (k / perRow) * (ph * Scale + Gap);
            // The frame lies one pixel outside the cell. With a gap of 4, two pixels of backdrop
            // remain between neighbouring frames.
            for (int u = -1; u <= pw * Scale; ++u) {
                sheet.Set(px + u, py - 1, frame);
                sheet.Set(px + u, py + ph * Scale, frame);
            }
            for (int v = -1; v <= ph * Scale; ++v) {
                sheet.Set(px - 1, py + v, frame);
                sheet.Set(px + pw * Scale, py + v, frame);
            }
            // Blit leaves black pixels out, so the cell is blackened first or the backdrop would
            // show through the picture.
            for (int v = 0; v < ph * Scale; ++v) {
                for (int u = 0; u < pw * Scale; ++u) {
                    sheet.Set(px + u, py + v, {0, 0, 0});
                }
            }
            Blit(sheet, pictures[i], int(i), k, px, py, Scale);
        }
    }
    DrawScene(sheet, pictures, Margin, sceneY);

    // 24-bit bottom-up BMP.
    const int stride = (sheet.Width * 3 + 3) & ~3;
    // The 54 bytes are the 14-byte file header and the 40-byte info header. At a width of 1500 a
    // row is 4500 bytes, already a multiple of four.
    const std::uint32_t size = 54 + stride * sheet.Height;
    std::vector<std::uint8_t> out;
    // Bytes go out lowest first, as BMP requires, whatever the byte order of the machine.
    auto put32 = [&](std::uint32_t v) {
        for (int k = 0; k < 4; ++k)
            out.push_back(static_cast<std::uint8_t>(v >> (8 * k)));
    };
    auto put16 = [&](std::uint32_t v) {
        for (int k = 0; k < 2; ++k)
            out.push_back(static_cast<std::uint8_t>(v >> (8 * k)));
    };
    out.push_back('B');
    out.push_back('M');
    put32(size);
    put32(0);
    put32(54);
    put32(40);
    put32(sheet.Width);
    // A positive height tells readers that the bottom row comes first, which the row loop below
    // must match.
    put32(sheet.Height);
    put16(1);
    put16(24);
    put32(0);
    put32(stride * sheet.Height);
    put32(0);
    put32(0);
    put32(0);
    put32(0);
    for (int row = sheet.Height - 1; row >= 0; --row) {
        for (int col = 0; col < sheet.Width; ++col) {
            const Rgb c = sheet.Pixels[row * sheet.Width + col];
            out.push_back(c.B);
            out.push_back(c.G);
            out.push_back(c.R);
        }
        // Pads the row with zeros to the stride; a width of 1501 would need one byte.
        out.resize(out.size() + (stride - sheet.Width * 3), 0);
    }
    std::ofstream f(file, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
    // A file that did not open leaves the stream failed, so this one check covers the opening as
    // well as the write.
    if (!f) {
        throw std::runtime_error("Cannot write " + file.string());
    }
}

}  // namespace make_assets
