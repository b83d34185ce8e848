// The image list: the built-in pictures' geometry and lookup, drawing patterns with black left out
// and clipped, the drawable copies, and the colour table.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "platform/ImageList.h"
#include "platform/headless/Headless.h"

namespace velkaron {
namespace {

using TSurfacePtr = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

// The depth is derived from the format, so the two cannot disagree. The returned pointer owns the
// surface and frees it through SDL.
TSurfacePtr MakeSurface(int w, int h, std::uint32_t format) {
    return TSurfacePtr(SDL_CreateRGBSurfaceWithFormat(0, w, h, SDL_BITSPERPIXEL(format), format), &SDL_FreeSurface);
}

// Returns the raw stored value, not a colour. Rows are found by pitch, which counts bytes and may
// include padding, and the cast comes before indexing so that x counts pixels. Two-byte formats
// are told apart; others are read as four bytes, which fits the formats used here.
std::uint32_t PixelAt(const SDL_Surface* s, int x, int y) {
    const auto* row = static_cast<const std::uint8_t*>(s->pixels) + static_cast<std::ptrdiff_t>(y) * s->pitch;
    if (s->format->BytesPerPixel == 2) return reinterpret_cast<const std::uint16_t*>(row)[x];
    return reinterpret_cast<const std::uint32_t*>(row)[x];
}

// In RGB565 the low bits are already lost, so the result can differ from the colour that was
// drawn. Exact comparisons through this function belong to the 32-bit format.
assets::Rgb RgbAt(const SDL_Surface* s, int x, int y) {
    assets::Rgb c;
    SDL_GetRGB(PixelAt(s, x, y), s->format, &c.R, &c.G, &c.B);
    return c;
}

// Gives expected values the same rounding as the surface: in RGB565, Red (200, 16, 8) becomes 25,
// 4 and 1 in its fields, or 0xC881.
std::uint32_t Map(const SDL_Surface* s, assets::Rgb c) {
    return SDL_MapRGB(s->format, c.R, c.G, c.B);
}

// A pattern size of 0 by 0 stands for the whole picture as one pattern, which the drawing tests
// rely on. Pixels are palette positions, row by row, w * h of them. Palette positions that are not
// listed keep their default.
std::unique_ptr<TPictureCollectionItem> MakeItem(std::string name, int w, int h, int pw, int ph,
                                                 std::vector<std::uint8_t> pixels,
                                                 const std::vector<std::pair<int, assets::Rgb>>& palette) {
    auto item = std::make_unique<TPictureCollectionItem>();
    item->Name = std::move(name);
    item->PatternWidth = pw;
    item->PatternHeight = ph;
    item->Picture.Width = w;
    item->Picture.Height = h;
    item->Picture.Pixels = std::move(pixels);
    for (const auto& [position, colour] : palette)
        item->Picture.Palette[static_cast<std::size_t>(position)] = colour;
    return item;
}

// The drawing tests run in both formats because 16-bit colour can fold different dark colours onto
// black, which 32-bit colour cannot.
constexpr std::uint32_t Window = SDL_PIXELFORMAT_XRGB8888;
constexpr std::uint32_t FullScreen = SDL_PIXELFORMAT_RGB565;

// ---- the built-in list ----

struct TCatalogueEntry {
    const char* Name;
    int Width, Height, PatternWidth, PatternHeight, Patterns;
};

// The order matters, since entry i is compared with item i of the list. The pattern count is
// columns times rows: Star has 128 / 16 = 8 columns and 64 / 16 = 4 rows, hence 32.
const TCatalogueEntry Catalogue[] = {
    {"Star", 128, 64, 16, 16, 32},     {"PlayerShip", 104, 58, 52, 58, 2}, {"Planet1", 97, 82, 97, 82, 1},
    {"Tama", 12, 18, 12, 18, 1},       {"Planet2", 76, 65, 76, 65, 1},     {"Meteor1", 28, 33, 28, 33, 1},
    {"Explode1", 170, 34, 34, 34, 5},  {"Meteor2", 34, 39, 34, 39, 1},     {"Enemy1", 144, 30, 48, 30, 3},
    {"Enemy2", 210, 44, 70, 44, 3},    {"Meteor3", 184, 46, 46, 46, 4},    {"Enemy3", 128, 32, 32, 32, 4},
    {"Enemy4", 366, 62, 122, 62, 3},   {"EShoot", 68, 14, 34, 14, 2},      {"BigStar1", 112, 110, 112, 110, 1},
    {"Light1", 128, 128, 128, 128, 1}, {"Explode2", 320, 64, 64, 64, 5},   {"HitEnemy4", 366, 62, 122, 62, 3},
    {"Power1", 160, 32, 32, 32, 5},    {"Repair", 64, 64, 64, 64, 1},
};

std::string Lower(std::string s) {
    // The cast to unsigned char is needed because tolower is undefined for negative values other
    // than EOF, and plain char may be signed.
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}
std::string Upper(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

class BuiltInImages : public ::testing::Test {
protected:
    // Built on first use and then shared by the tests that call it. They must leave it unchanged:
    // the check that no drawable copy exists yet would fail if another test had called Restore on
    // this list.
    static TDXImageList& Images() {
        static TDXImageList images;
        return images;
    }
};

TEST_F(BuiltInImages, EveryPictureHasItsGeometryAndIsFoundInAnyCase) {
    TDXImageList& images = Images();
    // Stops the test on a wrong count, because the loop indexes the list by the table's length.
    ASSERT_EQ(images.Items.size(), std::size(Catalogue));
    for (std::size_t i = 0; i < std::size(Catalogue); ++i) {
        const TCatalogueEntry& e = Catalogue[i];
        SCOPED_TRACE(e.Name);
        const TPictureCollectionItem& item = *images.Items[i];
        EXPECT_EQ(item.Name, e.Name) << "list order";
        EXPECT_EQ(item.Width(), e.Width);
        EXPECT_EQ(item.Height(), e.Height);
        EXPECT_EQ(item.GetPatternWidth(), e.PatternWidth);
        EXPECT_EQ(item.GetPatternHeight(), e.PatternHeight);
        EXPECT_EQ(item.GetPatternCount(), e.Patterns);
        EXPECT_TRUE(item.Transparent);
        EXPECT_EQ(item.TransparentColor, (assets::Rgb{0, 0, 0}));
        // For Star this is pattern 31 at (112, 48), 16 by 16, which ends at 128 and 64, the full
        // size of the picture.
        const SDL_Rect last = item.GetPatternRect(e.Patterns - 1);
        EXPECT_EQ(last.x + last.w, e.Width) << "the last pattern ends at the right edge";
        EXPECT_EQ(last.y + last.h, e.Height);
        // Comparing addresses shows that the lookup returns this very item, not another with equal
        // contents.
        EXPECT_EQ(&images.FindImage(Lower(e.Name)), &item);
        EXPECT_EQ(&images.FindImage(Upper(e.Name)), &item);
        EXPECT_FALSE(item.HasDrawable()) << "no copy before the display starts";
    }
}

TEST_F(BuiltInImages, PatternsAreNumberedRowByRow) {
    // With 8 columns in Star, pattern n lies in column n % 8 and row n / 8. Pattern 7 closes the
    // first row at x = 112, and pattern 8 starts the second at (0, 16).
    const struct {
        const char* Name;
        int Pattern;
        SDL_Rect Rect;
    } cases[] = {
        {"Star", 0, {0, 0, 16, 16}},     {"Star", 7, {112, 0, 16, 16}},      {"Star", 8, {0, 16, 16, 16}},
        {"Star", 31, {112, 48, 16, 16}}, {"PlayerShip", 1, {52, 0, 52, 58}}, {"Explode2", 4, {256, 0, 64, 64}},
        {"Planet1", 0, {0, 0, 97, 82}},
    };
    for (const auto& c : cases) {
        const SDL_Rect r = Images().FindImage(c.Name).GetPatternRect(c.Pattern);
        // SDL_Rect has no comparison operator of its own, so the four fields are compared as
        // tuples.
        EXPECT_EQ(std::tie(r.x, r.y, r.w, r.h), std::tie(c.Rect.x, c.Rect.y, c.Rect.w, c.Rect.h))
            << c.Name << " pattern " << c.Pattern;
    }
}

TEST_F(BuiltInImages, MissingNameFailsWithItsMessage) {
    // "Ship" is the end of a real name and "Star " a real name with a blank added: lookup must
    // match whole names, without trimming.
    for (const char* name : {"Ship", "", "Star "}) {
        try {
            Images().FindImage(name);
            ADD_FAILURE() << "found '" << name << "'";
        } catch (const std::exception& e) {
            EXPECT_EQ(std::string(e.what()), "Image '" + std::string(name) + "' not found");
        }
    }
}

TEST_F(BuiltInImages, DrawableCopiesFollowTheDisplay) {
    // A list of its own, since Restore gives the items drawable copies and the shared list must
    // stay without them. The same list goes through both formats, so copies must also come back
    // after being dropped.
    TDXImageList images;
    for (const std::uint32_t format : {Window, FullScreen}) {
        auto surface = MakeSurface(64, 64, format);
        images.Restore(surface.get());
        for (const auto& item : images.Items)
            EXPECT_TRUE(item->HasDrawable()) << item->Name;

        // The explosions' last pattern is drawn, the one after it is not.
        auto lit = [&] {
            // Any nonzero value counts as drawn. This works in both formats because the surface is
            // cleared to 0 beforehand.
            int count = 0;
            for (int y = 0; y < 64; ++y)
                for (int x = 0; x < 64; ++x)
                    count += PixelAt(surface.get(), x, y) != 0;
            return count;
        };
        for (const char* name : {"Explode1", "Explode2"}) {
            TPictureCollectionItem& explosion = images.FindImage(name);
            // Cleared once for the three draws: the first two must leave it all zero, so what is
            // lit afterwards comes from pattern 4 alone.
            SDL_FillRect(surface.get(), nullptr, 0);
            explosion.Draw(surface.get(), 0, 0, 5);
            explosion.Draw(surface.get(), 0, 0, -1);
            EXPECT_EQ(lit(), 0) << name << ": a pattern out of range draws nothing";
            explosion.Draw(surface.get(), 0, 0, 4);
            EXPECT_GT(lit(), 0) << name;
        }

        // A null surface means the display is gone, and the copies must go with it.
        images.Restore(nullptr);
        for (const auto& item : images.Items)
            EXPECT_FALSE(item->HasDrawable()) << item->Name;
    }
}

// ---- drawing a pattern ----

// 4 x 3 pixels, palette positions chosen to catch colour-versus-position mistakes: position 0 is
// white, black sits at positions 7 and 200, and (3, 1, 5) is a colour that RGB565 folds to zero.
const assets::Rgb White{255, 255, 255}, Red{200, 16, 8}, NearBlack{3, 1, 5}, Black{0, 0, 0};
const std::vector<std::pair<int, assets::Rgb>> TestPalette = {
    {0, White}, {1, Red}, {7, Black}, {200, Black}, {9, NearBlack}};
const std::vector<std::uint8_t> TestPixels = {
    0,   1,   7, 9,  //
    200, 0,   1, 7,  //
    9,   200, 0, 1,
};

class PatternDrawing : public ::testing::TestWithParam<std::uint32_t> {
protected:
    // The members below are initialised in the order of their declaration before this body runs,
    // so Surface and Images are ready here. The list owns the item, and Item merely points to it.
    PatternDrawing() {
        Item = &Images.Add(MakeItem("Test", 4, 3, 0, 0, TestPixels, TestPalette));
        Item->Restore(Surface->format);
    }

    // The surface as it must look after drawing the picture at (x, y): every non-black pixel that
    // falls on the surface, the background elsewhere.
    void ExpectDrawnAt(int x, int y) {
        // Walks the whole surface and not just the picture's area, so a pixel written outside the
        // picture is caught too.
        for (int sy = 0; sy < Surface->h; ++sy)
            for (int sx = 0; sx < Surface->w; ++sx) {
                // Surface position turned into picture position: with the picture at x = -2,
                // surface column 0 shows picture column 2. Negative or too large results lie
                // outside the picture and expect the background.
                const int px = sx - x, py = sy - y;
                std::uint32_t expected = Background;
                if (px >= 0 && py >= 0 && px < 4 && py < 3) {
                    const std::uint8_t index = TestPixels[static_cast<std::size_t>(py * 4 + px)];
                    const assets::Rgb colour = Item->Picture.Palette[index];
                    // The colour decides, not the palette position: white at position 0 must
                    // appear, black at 7 and 200 must not.
                    if (!(colour == Black)) expected = Map(Surface.get(), colour);
                    // RGB565 keeps 5, 6 and 5 bits, so 3 >> 3, 1 >> 2 and 5 >> 3 are all 0, the
                    // same value as black.
                    if (colour == NearBlack) {
                        // Folded onto the colour key, it must be nudged, not left out.
                        const assets::Rgb got = RgbAt(Surface.get(), sx, sy);
                        EXPECT_NE(PixelAt(Surface.get(), sx, sy), Background) << sx << "," << sy;
                        EXPECT_NE(PixelAt(Surface.get(), sx, sy), 0u) << sx << "," << sy;
                        // The exact nudged value is left open, only its darkness is bounded. In 32
                        // bits the unchanged colour sums to 3 + 1 + 5 = 9, and one step of red or
                        // blue in RGB565 reads back as about 8.
                        EXPECT_LE(got.R + got.G + got.B, 16) << sx << "," << sy;
                        continue;
                    }
                }
                // A failed ASSERT leaves only this function, at the first wrong pixel; the calling
                // test goes on with its next case.
                ASSERT_EQ(PixelAt(Surface.get(), sx, sy), expected) << "at " << sx << "," << sy;
            }
    }

    // Larger than the 4 by 3 picture, so a picture drawn inside has background on all sides.
    TSurfacePtr Surface = MakeSurface(10, 8, GetParam());
    // Blue is neither 0 nor a colour of the test palette, so black left out can be told from black
    // painted.
    std::uint32_t Background = SDL_MapRGB(Surface->format, 0, 0, 255);
    TDXImageList Images{TDXImageList::Empty{}};
    TPictureCollectionItem* Item = nullptr;
};

TEST_P(PatternDrawing, BlackIsLeftOutWhateverItsPositionAndClippedAtEveryEdge) {
    // The offsets sit on the limits. At (-3, -2) only the picture's last pixel remains, at surface
    // (0, 0), and at (9, 7) only its first. At x = -4 the picture ends just before column 0, and
    // at y = 8 it starts just below the last row.
    const struct {
        const char* Name;
        int X, Y;
    } cases[] = {
        {"inside", 3, 2},
        {"left edge", -2, 2},
        {"right edge", 8, 2},
        {"top edge", 3, -1},
        {"bottom edge", 3, 6},
        {"top-left corner", -3, -2},
        {"bottom-right corner", 9, 7},
        {"wholly outside left", -4, 2},
        {"wholly outside below", 3, 8},
        {"far away", -100000, 100000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Filled anew for each case, or pixels of the previous draw would count as drawn by this
        // one.
        SDL_FillRect(Surface.get(), nullptr, Background);
        Item->Draw(Surface.get(), c.X, c.Y, 0);
        ExpectDrawnAt(c.X, c.Y);
    }
}

TEST_P(PatternDrawing, NothingWithoutADrawableCopyOrForAPatternOutOfRange) {
    // The picture is a single pattern, so 0 is the only valid number and 1 is the first one past
    // the end.
    for (const int pattern : {-1, 1, 1000}) {
        SDL_FillRect(Surface.get(), nullptr, Background);
        Item->Draw(Surface.get(), 0, 0, pattern);
        // Position (100, 100) is off the 10 by 8 surface, so this expects plain background
        // everywhere.
        ExpectDrawnAt(100, 100);
    }
    // Drops the drawable copy but keeps the item in the list, so Item stays valid for the calls
    // that follow.
    Images.Release();
    EXPECT_FALSE(Item->HasDrawable());
    SDL_FillRect(Surface.get(), nullptr, Background);
    Item->Draw(Surface.get(), 0, 0, 0);
    ExpectDrawnAt(100, 100);
}

INSTANTIATE_TEST_SUITE_P(Formats, PatternDrawing, ::testing::Values(Window, FullScreen),
                         [](const auto& info) { return info.param == Window ? "Window" : "FullScreen"; });

TEST(PatternCutting, EachPatternDrawsItsOwnRectangle) {
    // 2 x 2 patterns of 3 x 2 pixels; the pixels of pattern n use palette position n + 1.
    std::vector<std::uint8_t> pixels(6 * 4);
    // Integer division finds the pattern: pixel (4, 3) lies in row 3 / 2 = 1 and column 4 / 3 = 1,
    // so it belongs to pattern 3 and holds 1 + 2 + 1 = 4.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            pixels[static_cast<std::size_t>(y * 6 + x)] = static_cast<std::uint8_t>(1 + (y / 2) * 2 + x / 3);
    TDXImageList images{TDXImageList::Empty{}};
    TPictureCollectionItem& item = images.Add(
        MakeItem("Quads", 6, 4, 3, 2, pixels, {{1, {10, 0, 0}}, {2, {20, 0, 0}}, {3, {30, 0, 0}}, {4, {40, 0, 0}}}));
    // Exactly one pattern in size, so the loop below checks all of it. A pixel cut from a
    // neighbouring pattern would show another shade of red.
    auto surface = MakeSurface(3, 2, Window);
    item.Restore(surface->format);
    for (int pattern = 0; pattern < 4; ++pattern) {
        SDL_FillRect(surface.get(), nullptr, 0);
        item.Draw(surface.get(), 0, 0, pattern);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x)
                EXPECT_EQ(RgbAt(surface.get(), x, y),
                          (assets::Rgb{static_cast<std::uint8_t>(10 * (pattern + 1)), 0, 0}))
                    << "pattern " << pattern;
    }
}

// ---- the colour table ----

assets::Rgb Entry(const TDXImageList& images, int i) {
    const TColorTableEntry& e = images.ColorTable[static_cast<std::size_t>(i)];
    // Checked on each read, so tests that look at an entry also cover its reserved byte. EXPECT is
    // required here, as ASSERT cannot be used in a function that returns a value.
    EXPECT_EQ(e.Reserved, 0) << "entry " << i;
    return {e.Red, e.Green, e.Blue};
}

// Sixteen entries are fixed, 0 to 7 and 248 to 255. That leaves 8 to 247, or 240 entries, for the
// colours of the pictures.
void ExpectFixedColours(const TDXImageList& images) {
    const std::pair<int, assets::Rgb> fixed[] = {
        {0, {0, 0, 0}},         {1, {128, 0, 0}},     {2, {0, 128, 0}},     {3, {128, 128, 0}},
        {4, {0, 0, 128}},       {5, {128, 0, 128}},   {6, {0, 128, 128}},   {7, {192, 192, 192}},
        {248, {128, 128, 128}}, {249, {255, 0, 0}},   {250, {0, 255, 0}},   {251, {255, 255, 0}},
        {252, {0, 0, 255}},     {253, {255, 0, 255}}, {254, {0, 255, 255}}, {255, {255, 255, 255}},
    };
    for (const auto& [entry, colour] : fixed)
        EXPECT_EQ(Entry(images, entry), colour) << "entry " << entry;
}

TEST(ColorTable, FixedColoursThenFirstUseOfEachUsedColour) {
    TDXImageList images{TDXImageList::Empty{}};
    // Pixels name position 3 before position 0: the palette order counts, not the pixel order.
    // Position 2 is unused, position 1 repeats a fixed colour, position 5 repeats position 0.
    images.Add(MakeItem("A", 4, 1, 0, 0, {3, 5, 1, 0},
                        {{0, {1, 2, 3}}, {1, {255, 255, 255}}, {2, {9, 9, 9}}, {3, {4, 5, 6}}, {5, {1, 2, 3}}}));
    // Repeats a colour of the first picture, then brings one new colour and black.
    images.Add(MakeItem("B", 3, 1, 0, 0, {0, 1, 2}, {{0, {4, 5, 6}}, {1, {7, 7, 7}}, {2, {0, 0, 0}}}));
    // Picture A yields (1, 2, 3) for entry 8 and (4, 5, 6) for entry 9; its white is already in
    // entry 255. Picture B adds only (7, 7, 7), in entry 10, since its black is already in entry
    // 0.
    images.BuildColorTable();

    ExpectFixedColours(images);
    EXPECT_EQ(Entry(images, 8), (assets::Rgb{1, 2, 3}));
    EXPECT_EQ(Entry(images, 9), (assets::Rgb{4, 5, 6}));
    EXPECT_EQ(Entry(images, 10), (assets::Rgb{7, 7, 7}));
    for (int i = 11; i < 248; ++i)
        EXPECT_EQ(Entry(images, i), (assets::Rgb{0, 0, 0})) << "entry " << i;
}

TEST(ColorTable, StopsWhenFull) {
    TDXImageList images{TDXImageList::Empty{}};
    // 200 + 100 distinct colours for 240 free entries.
    for (int picture = 0; picture < 2; ++picture) {
        const int count = picture == 0 ? 200 : 100;
        std::vector<std::uint8_t> pixels;
        std::vector<std::pair<int, assets::Rgb>> palette;
        // Red differs between the pictures and green within one, so no two colours are equal. Blue
        // 77 occurs in none of the fixed colours, so each colour asks for an entry of its own.
        for (int p = 0; p < count; ++p) {
            pixels.push_back(static_cast<std::uint8_t>(p));
            palette.push_back({p, {static_cast<std::uint8_t>(picture + 1), static_cast<std::uint8_t>(p), 77}});
        }
        images.Add(MakeItem("P" + std::to_string(picture), count, 1, 0, 0, pixels, palette));
    }
    images.BuildColorTable();

    ExpectFixedColours(images);
    // The first picture takes entries 8 to 207. The second gets the remaining 40, so its colours 0
    // to 39 land in 208 to 247 and the other 60 are dropped, without touching the fixed entries
    // from 248 on.
    for (int i = 8; i < 208; ++i)
        EXPECT_EQ(Entry(images, i), (assets::Rgb{1, static_cast<std::uint8_t>(i - 8), 77}));
    for (int i = 208; i < 248; ++i)
        EXPECT_EQ(Entry(images, i), (assets::Rgb{2, static_cast<std::uint8_t>(i - 208), 77}));
}

TEST(ColorTable, BuiltInPicturesHoldNoColourTwice) {
    TDXImageList images;
    images.BuildColorTable();
    ExpectFixedColours(images);
    std::set<std::tuple<int, int, int>> seen;
    int filled = 0;
    for (int i = 0; i < 256; ++i) {
        const assets::Rgb c = Entry(images, i);
        // Fixed entries go into the set as well, so a picture colour that repeats one of them is
        // reported too.
        const bool fixed = i < 8 || i >= 248;
        if (!fixed && c == assets::Rgb{0, 0, 0}) continue;  // unfilled: black belongs to entry 0
        filled += !fixed;
        EXPECT_TRUE(seen.insert({c.R, c.G, c.B}).second) << "entry " << i << " repeats a colour";
    }
    // Without this, a table in which no picture colour was entered would pass as free of repeats.
    EXPECT_GT(filled, 0);
}

// The frame's clear, in the window's format and full screen's, over a picture of every byte value:
// what SDL's fill leaves, inside a clip rectangle and outside it.
TEST(BackSurface, ClearingLeavesWhatSdlsFillLeaves) {
    struct Case {
        bool FullScreen;
        SDL_Rect Clip;  // empty: none
        std::uint32_t Pixel;
    };
    // The clips start at odd positions and have odd widths, which a clear working in larger blocks
    // could get wrong. The last one begins at x = -4, so only 46 of its 50 columns can lie on the
    // surface. One case uses a nonzero pixel, which cannot be done by zeroing bytes.
    const Case cases[] = {
        {false, {}, 0},
        {true, {}, 0},
        {false, {3, 5, 101, 37}, 0},
        {true, {17, 1, 9, 300}, 0},
        {false, {}, 0x00FF00},
        {false, {-4, 400, 50, 200}, 0},
    };
    for (const Case& c : cases) {
        // Declared before draw, which is built from both, so the display and the fonts are
        // destroyed after it.
        THeadlessDisplay display;
        TFontProvider fonts;
        TDXDraw draw(display, fonts);
        // The mode has to be chosen before InitializeDisplay, after which the surface is taken.
        draw.FullScreen = c.FullScreen;
        draw.InitializeDisplay();
        SDL_Surface* back = draw.Surface();
        ASSERT_NE(back, nullptr);
        auto* bytes = static_cast<std::uint8_t*>(back->pixels);
        // Pitch times height covers the padding at the row ends too, so writes there are also
        // compared.
        const std::size_t size = static_cast<std::size_t>(back->pitch) * static_cast<std::size_t>(back->h);
        // A varied background makes any missed or extra write visible. The i / 251 term keeps the
        // pattern from simply repeating every 256 steps, and each seventh byte is 0: byte 14 is 0,
        // byte 15 is 195.
        for (std::size_t i = 0; i < size; ++i)
            bytes[i] = static_cast<std::uint8_t>(i % 7 == 0 ? 0 : i * 13 + i / 251);
        // An empty rectangle stands for no clip here and must not reach SDL, where it would shut
        // out the whole surface.
        if (c.Clip.w > 0) SDL_SetClipRect(back, &c.Clip);
        TSurfacePtr expected(
            SDL_CreateRGBSurfaceWithFormat(0, back->w, back->h, back->format->BitsPerPixel, back->format->format),
            &SDL_FreeSurface);
        // One memcpy and one memcmp over the whole block are only valid if both surfaces lay out
        // their rows alike.
        ASSERT_EQ(expected->pitch, back->pitch);
        std::memcpy(expected->pixels, back->pixels, size);
        // The clip is a property of the surface, not part of the copied bytes, so it is set again.
        // SDL_FillRect with a null rectangle fills just this clip.
        if (c.Clip.w > 0) SDL_SetClipRect(expected.get(), &c.Clip);
        SDL_FillRect(expected.get(), nullptr, c.Pixel);
        // Gets the pixel value as SDL's fill does, already in the surface's format, and must
        // respect the clip set on the back surface.
        draw.ClearSurface(c.Pixel);
        EXPECT_EQ(std::memcmp(expected->pixels, back->pixels, size), 0)
            << (c.FullScreen ? "full screen" : "window") << ", clip " << c.Clip.x << "," << c.Clip.y;
    }
}

}  // namespace
}  // namespace velkaron
