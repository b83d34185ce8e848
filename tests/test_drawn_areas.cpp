// The record of where the back surface was drawn on: the black clear and what is sent to the screen
// rest on it, so a block it misses is a stale pixel on screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/DrawnAreas.h"
#include "support/GameTest.h"

namespace velkaron {
namespace {

// Which pixels a list of rectangles covers, each at most once, all inside the surface.
std::vector<int> Coverage(const std::vector<SDL_Rect>& rects, int width, int height, std::string& fault) {
    std::vector<int> covered(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    for (const SDL_Rect& r : rects) {
        if (r.w <= 0 || r.h <= 0 || r.x < 0 || r.y < 0 || r.x + r.w > width || r.y + r.h > height) {
            fault = "rectangle outside the surface or empty";
            continue;
        }
        for (int y = r.y; y < r.y + r.h; ++y)
            for (int x = r.x; x < r.x + r.w; ++x)
                if (++covered[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + x] > 1)
                    fault = "rectangles overlap";
    }
    return covered;
}

TEST(DrawnAreas, RectanglesCoverExactlyTheBlocksDrawnOn) {
    constexpr int B = TDrawnAreas::Block;
    struct Case {
        const char* Name;
        int Width, Height;
        std::vector<SDL_Rect> Notes;
    };
    const std::vector<Case> cases = {
        {"nothing", 100, 50, {}},
        {"one pixel", 100, 50, {{17, 33, 1, 1}}},
        {"across blocks", 100, 50, {{15, 15, 2, 2}}},
        {"outside", 100, 50, {{-40, 10, 30, 5}, {100, 0, 5, 5}, {0, 50, 5, 5}}},
        {"partly outside, at the ragged edge", 100, 50, {{-3, -3, 10, 10}, {95, 45, 20, 20}}},
        {"a column of rows joins", 100, 80, {{20, 0, 10, 80}}},
        {"runs that differ between rows", 100, 80, {{0, 0, 100, 16}, {0, 16, 40, 16}, {60, 16, 40, 40}}},
        {"holes", 200, 40, {{0, 0, 5, 5}, {40, 0, 5, 5}, {160, 20, 40, 5}}},
        {"past one word of blocks", 2100, 40, {{1000, 3, 100, 5}, {0, 20, 2100, 1}, {2090, 30, 50, 50}}},
        {"empty rectangles", 100, 50, {{10, 10, 0, 5}, {10, 10, 5, -1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TDrawnAreas areas;
        areas.Reset(c.Width, c.Height);
        areas.TakeDrawn();
        areas.TakeUnshown();
        for (const SDL_Rect& note : c.Notes)
            areas.Note(note);
        // A pixel is expected when its block meets a note inside the surface.
        std::vector<int> expected(static_cast<std::size_t>(c.Width) * static_cast<std::size_t>(c.Height), 0);
        for (int y = 0; y < c.Height; ++y)
            for (int x = 0; x < c.Width; ++x)
                for (const SDL_Rect& n : c.Notes) {
                    const int left = std::max({n.x, x / B * B, 0}),
                              right = std::min({n.x + n.w, x / B * B + B, c.Width});
                    const int top = std::max({n.y, y / B * B, 0}),
                              bottom = std::min({n.y + n.h, y / B * B + B, c.Height});
                    if (left < right && top < bottom) expected[static_cast<std::size_t>(y) * c.Width + x] = 1;
                }
        std::string fault;
        EXPECT_EQ(Coverage(areas.TakeDrawn(), c.Width, c.Height, fault), expected);
        EXPECT_EQ(fault, "");
        EXPECT_TRUE(areas.TakeDrawn().empty()) << "taken twice";
        // Drawn and then cleared: still to be shown, once.
        EXPECT_EQ(Coverage(areas.TakeUnshown(), c.Width, c.Height, fault), expected);
        EXPECT_TRUE(areas.TakeUnshown().empty());
    }
}

TEST(DrawnAreas, ANewSurfaceIsAllToClearAndShow) {
    TDrawnAreas areas;
    areas.Reset(632, 476);
    EXPECT_TRUE(areas.AllUnshown());
    const std::vector<SDL_Rect> drawn = areas.TakeDrawn();
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].w, 632);
    EXPECT_EQ(drawn[0].h, 476);
    ASSERT_EQ(areas.TakeUnshown().size(), 1u);
    EXPECT_FALSE(areas.AllUnshown());
    areas.NoteAll();
    EXPECT_TRUE(areas.AllUnshown());
}

// Whole games, frame by frame: what the record says must hold of the real pictures.
class DrawnGame : public test::TGameTest {
public:
    DrawnGame() : TGameTest(77) {}

    using TPixels = std::vector<std::uint32_t>;

    // The back surface's pixels, with the areas given made black.
    TPixels Outside(const std::vector<SDL_Rect>& areas) const {
        const SDL_Surface* back = form.DXDraw.Surface();
        TPixels pixels(static_cast<std::size_t>(back->w) * static_cast<std::size_t>(back->h));
        for (int y = 0; y < back->h; ++y)
            std::memcpy(pixels.data() + static_cast<std::size_t>(y) * back->w,
                        static_cast<const std::uint8_t*>(back->pixels) + static_cast<std::ptrdiff_t>(y) * back->pitch,
                        static_cast<std::size_t>(back->w) * 4);
        for (const SDL_Rect& r : areas) {
            EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.w > 0 && r.h > 0 && r.x + r.w <= back->w && r.y + r.h <= back->h);
            for (int y = std::max(r.y, 0); y < std::min(r.y + r.h, back->h); ++y)
                std::memset(pixels.data() + static_cast<std::size_t>(y) * back->w + r.x, 0,
                            static_cast<std::size_t>(std::min(r.w, back->w - r.x)) * 4);
        }
        return pixels;
    }

    // Every pixel drawn lies where the next clear looks, and every pixel changed since the frame
    // before lies in what would be sent.
    void Check(int frames, const std::function<void(int)>& steer) {
        SDL_Surface* back = form.DXDraw.Surface();
        ASSERT_NE(back, nullptr);
        ASSERT_EQ(back->format->BytesPerPixel, 4);
        TDrawnAreas& drawn = form.DXDraw.Drawn();
        drawn.TakeUnshown();
        TPixels before = Outside({});
        const TPixels black(before.size(), 0);
        int failures = 0;
        for (int f = 0; f < frames && failures < 3; ++f) {
            steer(f);
            game.Frame();
            TDrawnAreas toClear = drawn;
            if (Outside(toClear.TakeDrawn()) != black) {
                ADD_FAILURE() << "frame " << f << ": drawn where the next clear does not look";
                ++failures;
            }
            const std::vector<SDL_Rect> toSend = drawn.TakeUnshown();
            TPixels now = Outside({});
            // The frame before, with the areas to send taken from the picture now.
            for (const SDL_Rect& r : toSend)
                for (int y = r.y; y < r.y + r.h; ++y)
                    std::memcpy(before.data() + static_cast<std::size_t>(y) * back->w + r.x,
                                now.data() + static_cast<std::size_t>(y) * back->w + r.x,
                                static_cast<std::size_t>(r.w) * 4);
            if (before != now) {
                ADD_FAILURE() << "frame " << f << ": changed outside what would be sent";
                ++failures;
            }
            before = std::move(now);
        }
    }
};

TEST_F(DrawnGame, TitleAndPlayLeaveNothingUncleared) {
    Check(400, [this](int f) {
        if (f == 150) game.Press(vk::Enter);
        if (f == 160) game.Hold(vk::Space);
        game.Release(vk::Left);
        game.Release(vk::Right);
        if (f % 120 < 60)
            game.Hold(vk::Left);
        else
            game.Hold(vk::Right);
    });
}

TEST_F(DrawnGame, GameOverAndHighScoresLeaveNothingUncleared) {
    game.Press(vk::Enter);
    // Lost at once: the screens after a game, their texts changing places.
    form.Damage = 100;
    for (int f = 0; f < 500 && form.Screen != TScreen::GameOver; ++f)
        game.Frame();
    ASSERT_EQ(form.Screen, TScreen::GameOver);
    Check(600, [](int) {});
}

}  // namespace
}  // namespace velkaron
