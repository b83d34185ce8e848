/*
 * Turns bitmaps with 256-colour palettes into SDL surfaces ready to blit, one surface per pattern.
 * The list is filled first, either with decoded pictures or with names and sizes alone. Restore
 * then builds the surfaces for one pixel format, and Draw only copies from them, so it does
 * nothing before Restore or after Release. Palette indices stay in each picture, so Restore can be
 * run again for another format. The colour table is built from those same indices and palettes and
 * needs no surfaces.
 */
#include "platform/ImageList.h"

#include <array>
#include <cstring>
#include <stdexcept>
#include <string>
#include <unordered_set>

#include "assets/Catalogue.h"
#include "platform/Text.h"

namespace velkaron {

namespace {

// Squared, since it only serves to rank candidates; the largest value, 3 * 255 * 255 = 195075,
// fits an int easily.
int Distance(const assets::Rgb& a, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    const int dr = a.R - r, dg = a.G - g, db = a.B - b;
    return dr * dr + dg * dg + db * db;
}

// A format with fewer bits can fold a dark colour onto the colour key (RGB565 takes (3, 2, 5) to 0);
// such a colour gets the nearest pixel value that is not the key, so it stays visible.
std::uint32_t MapVisible(const SDL_PixelFormat* format, const assets::Rgb& colour, std::uint32_t key) {
    const std::uint32_t mapped = SDL_MapRGB(format, colour.R, colour.G, colour.B);
    if (mapped != key) return mapped;
    std::uint32_t best = mapped;
    int bestDistance = -1;
    // Moves one channel at a time, up and down from the original colour, until the pixel value
    // leaves the key. With (3, 2, 5) in RGB565 and key 0, going down never leaves it; going up
    // gives (8, 0, 0), (0, 4, 0) and (0, 0, 8) at distances 54, 38 and 22, so the blue step wins.
    for (int channel = 0; channel < 3; ++channel) {
        for (int direction = -1; direction <= 1; direction += 2) {
            std::array<int, 3> c{colour.R, colour.G, colour.B};
            for (int v = c[static_cast<std::size_t>(channel)] + direction; v >= 0 && v <= 255; v += direction) {
                c[static_cast<std::size_t>(channel)] = v;
                const std::uint32_t candidate =
                    SDL_MapRGB(format, static_cast<std::uint8_t>(c[0]), static_cast<std::uint8_t>(c[1]),
                               static_cast<std::uint8_t>(c[2]));
                if (candidate == key) continue;
                std::uint8_t r, g, b;
                // The distance is measured to the colour the format really shows, not to the
                // stepped value in c.
                SDL_GetRGB(candidate, format, &r, &g, &b);
                const int d = Distance(colour, r, g, b);
                if (bestDistance < 0 || d < bestDistance) {
                    bestDistance = d;
                    best = candidate;
                }
                // Further steps in this direction only move away from the colour.
                break;
            }
        }
    }
    // Still the key itself if no step in any direction left it.
    return best;
}

// A colour the colour table keeps at a fixed entry.
struct TFixedColour {
    int Entry;
    std::uint8_t R, G, B;
};

// Eight entries at each end of the table, which leaves 8 to 247, 240 entries, for the pictures'
// own colours.
constexpr std::array<TFixedColour, 16> FixedColours{{
    {0, 0, 0, 0},
    {1, 128, 0, 0},
    {2, 0, 128, 0},
    {3, 128, 128, 0},
    {4, 0, 0, 128},
    {5, 128, 0, 128},
    {6, 0, 128, 128},
    {7, 192, 192, 192},
    {248, 128, 128, 128},
    {249, 255, 0, 0},
    {250, 0, 255, 0},
    {251, 255, 255, 0},
    {252, 0, 0, 255},
    {253, 255, 0, 255},
    {254, 0, 255, 255},
    {255, 255, 255, 255},
}};

std::uint32_t Packed(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    return (static_cast<std::uint32_t>(r) << 16) | (static_cast<std::uint32_t>(g) << 8) | b;
}

}  // namespace

// ---- TPictureCollectionItem ----

int TPictureCollectionItem::GetPatternCount() const {
    const int pw = GetPatternWidth();
    const int ph = GetPatternHeight();
    // A pattern size of 0 falls back to the picture's size, so this catches a picture without a
    // size and guards the divisions below.
    if (pw <= 0 || ph <= 0) return 0;
    // Whole patterns only: a sheet 100 wide with patterns 32 wide has 3 columns, and the last 4
    // pixel columns belong to none.
    return (Width() / pw) * (Height() / ph);
}

// Out of range gives an empty rectangle. That check also ensures at least one column before the
// division. On a 96 by 64 sheet of 32 by 32 patterns, pattern 4 is column 1, row 1, at (32, 32).
SDL_Rect TPictureCollectionItem::GetPatternRect(int pattern) const {
    if (pattern < 0 || pattern >= GetPatternCount()) return {0, 0, 0, 0};
    const int pw = GetPatternWidth();
    const int ph = GetPatternHeight();
    // Row by row, left to right, from the top-left corner.
    const int columns = Width() / pw;
    return {(pattern % columns) * pw, (pattern / columns) * ph, pw, ph};
}

void TPictureCollectionItem::Draw(SDL_Surface* dest, int x, int y, int pattern) const {
    if (!dest || pattern < 0 || static_cast<std::size_t>(pattern) >= Drawables.size()) return;
    SDL_Surface* source = Drawables[static_cast<std::size_t>(pattern)];
    // A local copy, because SDL_BlitSurface writes the clipped rectangle back into it.
    SDL_Rect target{x, y, source->w, source->h};
    // The blitter clips at every edge of the destination.
    SDL_BlitSurface(source, nullptr, dest, &target);
}

// Leaves either a surface for every pattern or none: the old ones go first, and a failure halfway
// releases those already made.
void TPictureCollectionItem::Restore(const SDL_PixelFormat* format) {
    Release();
    const int count = GetPatternCount();
    // A picture known by its size alone has no pixels. Requiring exactly width times height bytes
    // keeps the copy loops below inside the buffer.
    const bool decoded =
        Picture.Pixels.size() == static_cast<std::size_t>(Width()) * static_cast<std::size_t>(Height());
    if (!format || count <= 0 || !decoded) return;
    const int bytes = format->BytesPerPixel;
    // The loops below write pixels as 16-bit or 32-bit units, so 3-byte and 1-byte formats are
    // refused.
    if (bytes != 2 && bytes != 4) throw std::runtime_error("Unsupported drawing surface format");

    const assets::Rgb keyColour = TransparentColor;
    const std::uint32_t key = SDL_MapRGB(format, keyColour.R, keyColour.G, keyColour.B);
    // The transparent colour is a colour, not a palette position: every entry equal to it is left out,
    // and no other entry may land on the key.
    std::array<std::uint32_t, 256> pixelOf{};
    // Each palette entry is converted once, so the pixel loops are plain lookups; with 256 entries
    // any source byte is a valid index.
    for (std::size_t i = 0; i < pixelOf.size(); ++i) {
        const assets::Rgb& c = Picture.Palette[i];
        if (Transparent)
            pixelOf[i] = c == keyColour ? key : MapVisible(format, c, key);
        else
            pixelOf[i] = SDL_MapRGB(format, c.R, c.G, c.B);
    }

    // With the room set aside, push_back cannot fail and lose a surface that was just created.
    Drawables.reserve(static_cast<std::size_t>(count));
    for (int pattern = 0; pattern < count; ++pattern) {
        const SDL_Rect r = GetPatternRect(pattern);
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, r.w, r.h, format->BitsPerPixel, format->format);
        if (!surface) {
            Release();
            throw std::runtime_error(std::string("Cannot create a picture surface: ") + SDL_GetError());
        }
        for (int y = 0; y < r.h; ++y) {
            const std::uint8_t* source = Picture.Pixels.data() +
                                         static_cast<std::size_t>(r.y + y) * static_cast<std::size_t>(Picture.Width) +
                                         r.x;
            // Surface rows may be padded, so they are stepped by pitch in bytes, while source rows
            // follow each other without gaps.
            auto* row = static_cast<std::uint8_t*>(surface->pixels) + static_cast<std::ptrdiff_t>(y) * surface->pitch;
            if (bytes == 2) {
                auto* out = reinterpret_cast<std::uint16_t*>(row);
                for (int x = 0; x < r.w; ++x)
                    out[x] = static_cast<std::uint16_t>(pixelOf[source[x]]);
            } else {
                auto* out = reinterpret_cast<std::uint32_t*>(row);
                for (int x = 0; x < r.w; ++x)
                    out[x] = pixelOf[source[x]];
            }
        }
        // Done after the pixels are written: a run-length coded surface must be locked before its
        // pixels are touched.
        if (Transparent) {
            SDL_SetColorKey(surface, SDL_TRUE, key);
            // Run-length coding skips the transparent runs and copies the rest a run at a time.
            SDL_SetSurfaceRLE(surface, 1);
        }
        // SDL turns blending on for surfaces with an alpha channel; here pixels are to be copied
        // as they are. The colour key still applies.
        SDL_SetSurfaceBlendMode(surface, SDL_BLENDMODE_NONE);
        Drawables.push_back(surface);
    }
}

void TPictureCollectionItem::Release() {
    for (SDL_Surface* surface : Drawables)
        SDL_FreeSurface(surface);
    // Emptying the list makes a second Release harmless, such as the one from the destructor.
    Drawables.clear();
}

// ---- TDXImageList ----

TDXImageList::TDXImageList() {
    for (int i = 0; i < assets::PictureCount; ++i) {
        const assets::PictureInfo& info = assets::Pictures[static_cast<std::size_t>(i)];
        auto item = std::make_unique<TPictureCollectionItem>();
        item->Name = std::string(info.Name);
        item->PatternWidth = info.PatternWidth;
        item->PatternHeight = info.PatternHeight;
        item->Picture = assets::DecodeBmp(assets::PictureFile(i));
        // The list built from sizes alone trusts the catalogue, so a mismatch here would give the
        // two lists different patterns.
        if (item->Picture.Width != info.Width || item->Picture.Height != info.Height)
            throw std::runtime_error("Picture '" + item->Name + "' has the wrong size");
        Add(std::move(item));
    }
}

// Pixels stay empty, so Restore makes no surfaces for these items, while pattern counts and
// rectangles work as usual.
TDXImageList::TDXImageList(Geometry) {
    for (const assets::PictureInfo& info : assets::Pictures) {
        auto item = std::make_unique<TPictureCollectionItem>();
        item->Name = std::string(info.Name);
        item->PatternWidth = info.PatternWidth;
        item->PatternHeight = info.PatternHeight;
        item->Picture.Width = info.Width;
        item->Picture.Height = info.Height;
        Add(std::move(item));
    }
}

// Index keeps plain pointers into objects owned by Items. They survive growth of the vector, but
// an item must stay in Items as long as its name can be looked up.
TPictureCollectionItem& TDXImageList::Add(std::unique_ptr<TPictureCollectionItem> item) {
    TPictureCollectionItem& ref = *item;
    Items.push_back(std::move(item));
    // The first item of a name is the one found.
    Index.emplace(LowerCase(ref.Name), &ref);
    return ref;
}

TPictureCollectionItem& TDXImageList::FindImage(std::string_view name) const {
    const auto found = Index.find(LowerCase(name));
    if (found == Index.end()) throw std::runtime_error("Image '" + std::string(name) + "' not found");
    return *found->second;
}

void TDXImageList::Restore(const SDL_Surface* surface) {
    if (!surface) {
        Release();
        return;
    }
    for (auto& item : Items)
        item->Restore(surface->format);
}

void TDXImageList::Release() {
    for (auto& item : Items)
        item->Release();
}

// Fixed colours go in first, then each new picture colour takes the lowest free entry, starting at
// 8. Earlier items come first, and once the table is full the remaining colours get no entry.
void TDXImageList::BuildColorTable() {
    ColorTable = {};
    std::unordered_set<std::uint32_t> held;
    std::array<bool, 256> taken{};
    for (const TFixedColour& f : FixedColours) {
        ColorTable[static_cast<std::size_t>(f.Entry)] = {f.B, f.G, f.R, 0};
        taken[static_cast<std::size_t>(f.Entry)] = true;
        held.insert(Packed(f.R, f.G, f.B));
    }

    std::size_t next = 0;  // the lowest entry that may be free
    // Entries are never given back, so next only moves forward and the table is scanned once in
    // the whole build.
    auto nextFree = [&]() {
        while (next < taken.size() && taken[next])
            ++next;
        return next < taken.size();
    };

    for (const auto& item : Items) {
        // Only the colours the picture's pixels really use, by ascending palette position.
        std::array<bool, 256> used{};
        for (const std::uint8_t p : item->Picture.Pixels)
            used[p] = true;
        for (std::size_t i = 0; i < used.size(); ++i) {
            if (!used[i]) continue;
            const assets::Rgb& c = item->Picture.Palette[i];
            // Tested before looking for room: a colour already held, fixed ones included, uses no
            // second entry and does not end the build when the table is full.
            if (!held.insert(Packed(c.R, c.G, c.B)).second) continue;
            if (!nextFree()) return;
            ColorTable[next] = {c.B, c.G, c.R, 0};
            taken[next] = true;
        }
    }
}

}  // namespace velkaron
