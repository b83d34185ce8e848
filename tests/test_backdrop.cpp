// The backdrop: the three star layers laid out at start-up and scrolling, and the planets.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <set>
#include <string>

#include "actors/Backdrop.h"
#include "harness/HeadlessGame.h"
#include "platform/Random.h"
#include "support/TestSupport.h"

namespace velkaron {
namespace {

using TSurfacePtr = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

TSurfacePtr MakeSurface(int w, int h) {
    return TSurfacePtr(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_XRGB8888), &SDL_FreeSurface);
}

// Compares row by row and leaves out whatever lies between the end of a row and the next pitch.
// Both surfaces must have 4 bytes a pixel, and b must be at least as large as a.
bool SameSurface(const SDL_Surface* a, const SDL_Surface* b) {
    for (int y = 0; y < a->h; ++y)
        if (std::memcmp(static_cast<const std::uint8_t*>(a->pixels) + y * a->pitch,
                        static_cast<const std::uint8_t*>(b->pixels) + y * b->pitch,
                        static_cast<std::size_t>(a->w) * 4) != 0)
            return false;
    return true;
}

struct TLayerExpectation {
    double Y;
    int Z;
    double LayerSpeed;
    int Lowest;  // the smallest cell value a star can have on this layer
};

// Lowest follows from the draw, 32 less a number below 4, 8 or 16: 32 - 3 = 29, 32 - 7 = 25 and 32
// - 15 = 17.
constexpr std::array<TLayerExpectation, 3> Layers{{{10, -13, 0.5, 29}, {30, -12, 1.0, 25}, {40, -11, 2.0, 17}}};

class Backdrop : public ::testing::Test {
protected:
    // Each test gets a game of its own in a new folder, so the speeds, seeds and positions it
    // changes do not reach the next test.
    Backdrop() {
        THeadlessOptions options;
        options.WorkingDirectory = Dir.Path();
        options.Sound = false;
        options.Show = false;
        Game = std::make_unique<THeadlessGame>(options);
    }

    TMainForm& Form() { return Game->F(); }

    // Declared before Game so that the folder exists before the game starts and is removed only
    // after the game is gone.
    test::TTempDir Dir;
    std::unique_ptr<THeadlessGame> Game;
};

TEST_F(Backdrop, StartUpLaysOutThreeStarLayersFirst) {
    TSpriteEngine& engine = Form().DXSpriteEngine;
    ASSERT_GE(engine.Count(), 3);
    for (int i = 0; i < 3; ++i) {
        const TLayerExpectation& e = Layers[static_cast<std::size_t>(i)];
        SCOPED_TRACE("layer " + std::to_string(i));
        auto* layer = dynamic_cast<TScrollBackground*>(&engine.Items(i));
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(layer->ClassName(), "TScrollBackground");
        EXPECT_EQ(layer->X, 0);
        EXPECT_EQ(layer->Y, e.Y);
        EXPECT_EQ(layer->Z(), e.Z);
        EXPECT_EQ(layer->LayerSpeed, e.LayerSpeed);
        EXPECT_TRUE(layer->Tiled);
        EXPECT_FALSE(layer->Collidable);
        EXPECT_EQ(layer->ImageItem, &Form().FindImage("Star"));
        ASSERT_EQ(layer->MapColumns(), 200);
        ASSERT_EQ(layer->MapRows(), 10);
        TFieldList fields;
        layer->DescribeFields(fields);
        EXPECT_EQ(fields, (TFieldList{{"LayerSpeed", e.LayerSpeed}}));

        // About 95 % empty, the rest from the top of the star patterns; 32 is one past the last.
        int empty = 0;
        std::set<int> values;
        for (int r = 0; r < 10; ++r)
            for (int c = 0; c < 200; ++c) {
                const int v = layer->Cell(c, r);
                if (v == -1) {
                    ++empty;
                    continue;
                }
                values.insert(v);
                EXPECT_GE(v, e.Lowest);
                EXPECT_LE(v, 32);
            }
        // Of 2000 cells about 1900 should be empty. The bounds let 1801 to 1979 pass, wide enough
        // for chance but not for a wrong percentage such as 80.
        EXPECT_GT(empty, 2000 * 90 / 100);
        EXPECT_LT(empty, 2000 * 99 / 100);
        EXPECT_TRUE(values.count(32)) << "some cells hold the dark value";
    }
}

TEST_F(Backdrop, EachCellTakesTwoDrawsInOrder) {
    // An engine apart from the game's, so that it holds only the layers made here. The form is
    // shared, and its generator is the one the layers draw from.
    TSpriteEngine engine(Form().ImageList, Form());
    Form().RandomGenerator.Seed = 987654321u;
    TRandom replay;
    replay.Seed = 987654321u;

    CreateStarLayers(engine);
    ASSERT_EQ(engine.Count(), 3);
    const int divisors[] = {8, 4, 2};
    for (int i = 0; i < 3; ++i) {
        const auto& layer = static_cast<const TScrollBackground&>(engine.Items(i));
        for (int r = 0; r < 10; ++r)
            for (int c = 0; c < 200; ++c) {
                // The star is drawn even when the second draw then leaves the cell empty. Skipping
                // it, swapping the two lines or walking columns before rows would shift all later
                // cells. A star draw of 3 on the first layer gives 29, kept only if the second
                // draw is 95 or more.
                const int star = 32 - replay.Random(32 / divisors[i]);
                const int expected = replay.Random(100) < 95 ? -1 : star;
                ASSERT_EQ(layer.Cell(c, r), expected) << "layer " << i << ", column " << c << ", row " << r;
            }
    }
    // Equal seeds after 3 * 2000 * 2 = 12000 draws show that the layers took exactly as many as
    // the replay.
    EXPECT_EQ(Form().RandomGenerator.Seed, replay.Seed) << "no draw more or less";
    EXPECT_EQ(engine.Items(0).Z(), -13);
    EXPECT_EQ(engine.DrawList().front(), &engine.Items(0)) << "far layer beneath the others";
}

TEST_F(Backdrop, LayersScrollAtTheirSpeeds) {
    const struct {
        double PaceBoost, ScrollSpeed;
        // Within a row the moves keep the ratio of the layer speeds, 0.5 to 1 to 2: a base step of
        // 1.2 pixels gives 0.6, 1.2 and 2.4.
        std::array<double, 3> Moves;
    } cases[] = {
        {0, 0, {0.6, 1.2, 2.4}},
        {40, 10, {1.1, 2.2, 4.4}},
        {500, 100, {6.6, 13.2, 26.4}},
    };
    TSpriteEngine& engine = Form().DXSpriteEngine;
    for (const auto& c : cases) {
        Form().PaceBoost = c.PaceBoost;
        Form().ScrollSpeed = c.ScrollSpeed;
        for (int i = 0; i < 3; ++i) {
            TSprite& layer = engine.Items(i);
            // The layers go on from where the previous case left them, so only the difference is
            // compared, with a small tolerance for rounding.
            const double before = layer.Y;
            layer.Advance(20);
            EXPECT_NEAR(layer.Y - before, c.Moves[static_cast<std::size_t>(i)], 1e-9)
                << "layer " << i << " at pace " << c.PaceBoost << " and scroll " << c.ScrollSpeed;
        }
    }
}

TEST_F(Backdrop, StarLayerRepeatsEveryTenRowsAndDrawsWholePixels) {
    auto surface = MakeSurface(632, 476);
    Form().ImageList.Restore(surface.get());
    TSprite& near = Form().DXSpriteEngine.Items(2);
    // Clears the surface before drawing, or stars of the last position would remain, and returns a
    // copy because the next call draws over it.
    auto snapshot = [&](double y) {
        near.Y = y;
        SDL_FillRect(surface.get(), nullptr, 0);
        near.Draw(surface.get());
        auto copy = MakeSurface(632, 476);
        SDL_BlitSurface(surface.get(), nullptr, copy.get(), nullptr);
        return copy;
    };
    const auto base = snapshot(10);
    int lit = 0;
    for (int y = 0; y < 476; ++y)
        for (int x = 0; x < 632; ++x)
            lit += static_cast<const std::uint32_t*>(base->pixels)[y * base->pitch / 4 + x] != 0;
    EXPECT_GT(lit, 0) << "the stars show";

    // Ten rows of 16 pixels repeat every 160. The last two cases need the position brought into
    // that range before it becomes an integer: one is far below zero, the other is 10^12 + 10,
    // beyond 32 bits.
    const struct {
        const char* Name;
        double Y;
    } same[] = {{"moved by 160", 170},
                {"fraction dropped", 10.99},
                {"far back", 10 - 160.0 * 1000},
                {"after ages", 10 + 160.0 * 6.25e9}};
    for (const auto& s : same)
        EXPECT_TRUE(SameSurface(snapshot(s.Y).get(), base.get())) << s.Name;
    // Without this a Draw that ignored Y would pass all the cases above.
    EXPECT_FALSE(SameSurface(snapshot(11).get(), base.get())) << "one pixel down differs";
}

// The order matters: the first draw of a planet is an index into this list.
const std::array<std::string, 4> PlanetNames{"Planet1", "Planet2", "BigStar1", "Light1"};

TEST_F(Backdrop, PlanetDrawsImageThenPosition) {
    TSpriteEngine engine(Form().ImageList, Form());
    // The three layers fill the first places of the draw list, which is why the planet is looked
    // for at index 3.
    CreateStarLayers(engine);
    std::set<std::string> shown;
    for (std::uint32_t seed = 1; seed <= 40; ++seed) {
        Form().RandomGenerator.Seed = seed;
        TRandom replay;
        replay.Seed = seed;
        const std::string& name = PlanetNames[static_cast<std::size_t>(replay.Random(4))];
        // Gives 100 to 599, and must come after the picture's draw, since both use the same
        // sequence.
        const int x = replay.Random(500) + 100;

        auto& planet = engine.Create<TPlanetSprite>();
        SCOPED_TRACE("seed " + std::to_string(seed));
        const TPictureCollectionItem& item = Form().FindImage(name);
        EXPECT_EQ(planet.ImageItem, &item) << name;
        EXPECT_EQ(planet.X, x);
        EXPECT_EQ(planet.Y, -item.GetPatternHeight()) << "lower edge on the playfield's top edge";
        EXPECT_EQ(planet.Z(), -10);
        EXPECT_EQ(planet.Width, item.GetPatternWidth());
        EXPECT_EQ(planet.Height, item.GetPatternHeight());
        EXPECT_EQ(planet.FrameCount, 1);
        EXPECT_TRUE(planet.FrameLooped);
        EXPECT_EQ(planet.FrameSpeed, 0.015);
        EXPECT_EQ(planet.SpeedFactor, 1.0);
        EXPECT_TRUE(planet.Collidable);
        EXPECT_EQ(Form().RandomGenerator.Seed, replay.Seed) << "two draws";
        // Above the stars, beneath everything at depth 0 or more.
        EXPECT_EQ(engine.DrawList()[3], &planet);
        shown.insert(name);
        planet.Kill();
        // Takes the killed planet out before the next seed adds another.
        engine.PurgeDead();
    }
    // Shows that the 40 seeds reached all four pictures, so none went unchecked.
    EXPECT_EQ(shown.size(), 4u);
}

TEST_F(Backdrop, PlanetLeavesOnlyWhenPastTheBottom) {
    // The Advance in which Y first exceeds 480, at the slowest pace (4 pixels a frame).
    const struct {
        const char* Name;
        int LeavesAt;
    } cases[] = {{"Planet1", 141}, {"Planet2", 137}, {"BigStar1", 148}, {"Light1", 153}};
    Form().PaceBoost = 0;
    Form().ScrollSpeed = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TSpriteEngine engine(Form().ImageList, Form());
        TPlanetSprite* planet = nullptr;
        // The picture cannot be chosen directly, so seeds are tried until one gives it. Rejected
        // planets are killed and purged before the count starts, which leaves the dead list at the
        // end with this planet alone.
        for (std::uint32_t seed = 1; !planet; ++seed) {
            Form().RandomGenerator.Seed = seed;
            auto& candidate = engine.Create<TPlanetSprite>();
            if (candidate.ImageItem == &Form().FindImage(c.Name))
                planet = &candidate;
            else
                candidate.Kill();
        }
        engine.PurgeDead();
        Form().PlanetShown = true;
        int advances = 0;
        // The limit ends the loop if the planet never leaves; the count below then fails.
        while (!planet->Dead() && advances < 1000) {
            EXPECT_TRUE(Form().PlanetShown);
            planet->Advance(20);
            ++advances;
            // Light1 starts at -128, so 152 steps of 4 bring it to exactly 480, and step 153, to
            // 484, is the first past the edge. A test for 480 or more would remove it one step
            // early.
            if (advances == 152 && std::string(c.Name) == "Light1") {
                EXPECT_EQ(planet->Y, 480) << "exactly 480 is still on its way";
            }
        }
        EXPECT_EQ(advances, c.LeavesAt);
        // The planet is dead but not yet purged, so its position can still be read; purging has to
        // wait until after these checks.
        EXPECT_GT(planet->Y, 480);
        EXPECT_FALSE(Form().PlanetShown);
        EXPECT_EQ(engine.DeadList().size(), 1u);
    }
}

}  // namespace
}  // namespace velkaron
