/*
 * Reduces a canvas to one palette index per pixel. Quantise first rounds the pixels with enough
 * coverage to byte colours and counts them. It takes those colours as they are if they fit in the
 * palette; otherwise it groups them by median cut and refines the groups with weighted k-means.
 * The palette is then sorted and each drawn pixel gets its nearest entry. Black is held back for
 * pixels that draw nothing, so solid colours that would turn black are lifted on the way.
 */
#include "Quantise.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <stdexcept>

namespace make_assets {

using velkaron::assets::IndexedBitmap;
using velkaron::assets::Rgb;

namespace {

struct Colour {
    int R = 0, G = 0, B = 0;
    // Orders colours by R, then G, then B, which makes them usable as map keys and gives the
    // palette the same order on each run.
    bool operator<(const Colour& o) const { return R != o.R ? R < o.R : (G != o.G ? G < o.G : B < o.B); }
    bool operator==(const Colour& o) const = default;
};

// A 16-bit full-screen display keeps 5, 6 and 5 bits; a colour whose kept bits are all zero
// turns into the transparent black there.
bool VanishesIn565(const Colour& c) {
    return c.R < 8 && c.G < 4 && c.B < 8;
}

int ToByte(double v) {
    // Rounds to nearest: 0.5 gives 127.5 + 0.5 = 128, while light above 1 stops at 255.
    return static_cast<int>(std::floor(Saturate(v) * 255 + 0.5));
}

// Perceptual weights, green most.
long Distance(const Colour& a, const Colour& b) {
    // The k-means rounds in Quantise use the same weights on fractional centres; change both
    // together, or the final lookup disagrees with the grouping.
    const long dr = a.R - b.R, dg = a.G - b.G, db = a.B - b.B;
    return 3 * dr * dr + 4 * dg * dg + 2 * db * db;
}

// One distinct colour, with the number of pixels that show it as its weight.
struct Entry {
    Colour C;
    long Count = 0;
    bool Solid = false;  // painted with full coverage somewhere: must stay visible
};

// Splits the box with the widest spread at its weighted median until there are enough boxes.
std::vector<std::vector<Entry>> MedianCut(std::vector<Entry> all, std::size_t boxes) {
    std::vector<std::vector<Entry>> out{std::move(all)};
    while (out.size() < boxes) {
        std::size_t best = out.size();
        int bestSpread = 0;
        int bestAxis = 0;
        for (std::size_t i = 0; i < out.size(); ++i) {
            if (out[i].size() < 2) {
                continue;
            }
            int lo[3] = {255, 255, 255}, hi[3] = {0, 0, 0};
            for (const Entry& e : out[i]) {
                const int v[3] = {e.C.R, e.C.G, e.C.B};
                for (int a = 0; a < 3; ++a) {
                    lo[a] = std::min(lo[a], v[a]);
                    hi[a] = std::max(hi[a], v[a]);
                }
            }
            for (int a = 0; a < 3; ++a) {
                // Strictly greater, so a tie stays with the earlier box, and with red before green
                // before blue.
                if (hi[a] - lo[a] > bestSpread) {
                    bestSpread = hi[a] - lo[a];
                    best = i;
                    bestAxis = a;
                }
            }
        }
        // No box holds two different colours any more, so fewer boxes than asked for are returned.
        if (best == out.size()) {
            break;
        }
        std::vector<Entry> box = std::move(out[best]);
        auto key = [bestAxis](const Entry& e) { return bestAxis == 0 ? e.C.R : (bestAxis == 1 ? e.C.G : e.C.B); };
        std::stable_sort(box.begin(), box.end(), [&](const Entry& a, const Entry& b) { return key(a) < key(b); });
        long total = 0;
        for (const Entry& e : box) {
            total += e.Count;
        }
        long run = 0;
        std::size_t cut = 1;
        // Stopping one short of the end leaves both halves with at least one entry. Counts of 1, 1
        // and 6 total 8: the run reaches 2, still under half, and the cut falls before the last.
        for (std::size_t i = 0; i + 1 < box.size(); ++i) {
            run += box[i].Count;
            cut = i + 1;
            if (2 * run >= total) {
                break;
            }
        }
        out[best] = std::vector<Entry>(box.begin(), box.begin() + cut);
        out.push_back(std::vector<Entry>(box.begin() + cut, box.end()));
    }
    return out;
}

// Hue in sixths of a turn, with 0 at red, 2 at green and 4 at blue; a red leaning to blue comes
// out negative and is moved up by 6.
double Hue(const Colour& c) {
    const int mx = std::max({c.R, c.G, c.B}), mn = std::min({c.R, c.G, c.B});
    if (mx - mn < 12) {
        return -1;  // grey
    }
    const double d = mx - mn;
    double h;
    if (mx == c.R) {
        h = (c.G - c.B) / d;
    } else if (mx == c.G) {
        h = 2 + (c.B - c.R) / d;
    } else {
        h = 4 + (c.R - c.G) / d;
    }
    return h < 0 ? h + 6 : h;
}

}  // namespace

IndexedBitmap Quantise(const Canvas& canvas, const QuantiseOptions& options) {
    const Colour black{0, 0, 0};
    const Colour white{255, 255, 255};

    // What each pixel shows, or nothing.
    std::vector<Colour> shown(canvas.Pixels.size());
    std::vector<bool> drawn(canvas.Pixels.size(), false);
    std::map<Colour, Entry> unique;
    for (std::size_t i = 0; i < canvas.Pixels.size(); ++i) {
        const Px& p = canvas.Pixels[i];
        if (p.A < options.MinCoverage) {
            continue;
        }
        Colour c{ToByte(p.R), ToByte(p.G), ToByte(p.B)};
        const bool solid = p.A >= 0.5;
        if (solid && VanishesIn565(c)) {
            // Lifts a solid pixel so that it survives the 5, 6 and 5 bits, with a slight blue
            // cast: pure black becomes (8, 6, 10).
            c = {std::max(c.R, 8), std::max(c.G, 6), std::max(c.B, 10)};
        }
        // What is still black had partial coverage and is left undrawn.
        if (c == black) {
            continue;
        }
        shown[i] = c;
        drawn[i] = true;
        Entry& e = unique[c];
        e.C = c;
        ++e.Count;
        e.Solid = e.Solid || solid;
    }

    // 256 positions less the one for black, and less the one for white when that comes first.
    const std::size_t slots = options.WhiteFirst ? 254 : 255;
    std::vector<Entry> entries;
    bool usesWhite = false;
    for (const auto& [c, e] : unique) {
        if (options.WhiteFirst && c == white) {
            usesWhite = true;
            continue;
        }
        entries.push_back(e);
    }
    if (options.WhiteFirst && !usesWhite) {
        throw std::runtime_error("a picture with white first must use white");
    }

    std::vector<Colour> palette;
    if (entries.size() <= slots) {
        for (const Entry& e : entries) {
            palette.push_back(e.C);
        }
    } else {
        // Median cut for a start, then a few rounds of k-means to settle the centres.
        std::vector<double> cr, cg, cb;
        // Each box holds at least one entry with a count of one or more, so n is above zero.
        for (const auto& box : MedianCut(entries, slots)) {
            double r = 0, g = 0, b = 0, n = 0;
            for (const Entry& e : box) {
                r += e.C.R * double(e.Count);
                g += e.C.G * double(e.Count);
                b += e.C.B * double(e.Count);
                n += double(e.Count);
            }
            cr.push_back(r / n);
            cg.push_back(g / n);
            cb.push_back(b / n);
        }
        std::vector<std::size_t> owner(entries.size(), 0);
        for (int round = 0; round < 12; ++round) {
            for (std::size_t i = 0; i < entries.size(); ++i) {
                double best = 1e300;
                for (std::size_t k = 0; k < cr.size(); ++k) {
                    const double dr = entries[i].C.R - cr[k], dg = entries[i].C.G - cg[k], db = entries[i].C.B - cb[k];
                    const double d = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
                    if (d < best) {
                        best = d;
                        owner[i] = k;
                    }
                }
            }
            std::vector<double> sr(cr.size(), 0), sg(cr.size(), 0), sb(cr.size(), 0), sn(cr.size(), 0);
            for (std::size_t i = 0; i < entries.size(); ++i) {
                const double n = double(entries[i].Count);
                sr[owner[i]] += entries[i].C.R * n;
                sg[owner[i]] += entries[i].C.G * n;
                sb[owner[i]] += entries[i].C.B * n;
                sn[owner[i]] += n;
            }
            for (std::size_t k = 0; k < cr.size(); ++k) {
                // A centre that owns nothing stays where it is; dividing by its count would give
                // no number.
                if (sn[k] > 0) {
                    cr[k] = sr[k] / sn[k];
                    cg[k] = sg[k] / sn[k];
                    cb[k] = sb[k] / sn[k];
                }
            }
        }
        std::vector<bool> solid(cr.size(), false);
        for (std::size_t i = 0; i < entries.size(); ++i) {
            // One solid colour marks its whole group, since averaging may have pulled the centre
            // down to a vanishing colour.
            solid[owner[i]] = solid[owner[i]] || entries[i].Solid;
        }
        for (std::size_t k = 0; k < cr.size(); ++k) {
            Colour c{ToByte(cr[k] / 255), ToByte(cg[k] / 255), ToByte(cb[k] / 255)};
            if (solid[k] && VanishesIn565(c)) {
                c = {std::max(c.R, 8), std::max(c.G, 6), std::max(c.B, 10)};
            }
            if (c == black) {
                c = {1, 1, 1};
            }
            // Centres can round to the same colour, and white already has position 0, so neither
            // takes up a second position.
            if (std::find(palette.begin(), palette.end(), c) == palette.end() && !(options.WhiteFirst && c == white)) {
                palette.push_back(c);
            }
        }
    }

    // Order the palette as ramps: greys first, then by hue, each dark to light.
    auto luma = [](const Colour& c) { return 2 * c.R + 5 * c.G + c.B; };
    std::stable_sort(palette.begin(), palette.end(), [&](const Colour& a, const Colour& b) {
        // Splits the hues into 24 bands of a quarter unit, so 2.3 falls in band 9; greys get -4
        // and come first.
        const int ha = static_cast<int>(Hue(a) * 4), hb = static_cast<int>(Hue(b) * 4);
        if (ha != hb) {
            return ha < hb;
        }
        if (luma(a) != luma(b)) {
            return luma(a) < luma(b);
        }
        return a < b;
    });

    IndexedBitmap bitmap;
    bitmap.Width = canvas.Width;
    bitmap.Height = canvas.Height;
    std::size_t next = 0;
    std::uint8_t blackIndex = 0;
    if (options.WhiteFirst) {
        bitmap.Palette[next++] = Rgb{255, 255, 255};
        // Black follows white at position 1 here; otherwise it is at 0.
        blackIndex = 1;
    }
    bitmap.Palette[next++] = Rgb{0, 0, 0};
    const std::size_t first = next;
    for (const Colour& c : palette) {
        bitmap.Palette[next++] =
            Rgb{static_cast<std::uint8_t>(c.R), static_cast<std::uint8_t>(c.G), static_cast<std::uint8_t>(c.B)};
    }
    // Unused positions stay black; no pixel refers to them.

    std::map<Colour, std::uint8_t> lookup;
    // Pixels that draw nothing keep the black index.
    bitmap.Pixels.assign(canvas.Pixels.size(), blackIndex);
    for (std::size_t i = 0; i < shown.size(); ++i) {
        if (!drawn[i]) {
            continue;
        }
        const Colour& c = shown[i];
        if (options.WhiteFirst && c == white) {
            bitmap.Pixels[i] = 0;
            continue;
        }
        auto it = lookup.find(c);
        if (it == lookup.end()) {
            long best = -1;
            std::size_t bestIndex = first;
            // The search starts after black, so a drawn pixel cannot fall on the transparent
            // entry.
            for (std::size_t k = first; k < next; ++k) {
                const Rgb& p = bitmap.Palette[k];
                const long d = Distance(c, Colour{p.R, p.G, p.B});
                if (best < 0 || d < best) {
                    best = d;
                    bestIndex = k;
                }
            }
            // Remembers the answer, so each distinct colour is searched for once.
            it = lookup.emplace(c, static_cast<std::uint8_t>(bestIndex)).first;
        }
        bitmap.Pixels[i] = it->second;
    }
    return bitmap;
}

}  // namespace make_assets
