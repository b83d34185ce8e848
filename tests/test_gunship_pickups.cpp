// The gunship and its shots; the repair and power pickups.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "actors/Gunship.h"
#include "actors/Pickups.h"
#include "support/GameTest.h"

namespace velkaron {
namespace {

using test::TSounds;

// Sprites are driven by hand here: a test places one, calls Advance(20) for each step, and
// compares its position, picture, sounds and score with worked-out values. Advance moves only the
// sprite it is called on, while MoveAll followed by PurgeDead moves them together and then
// destroys the dead. That difference matters to the shot counts, because a killed shot keeps its
// place until the purge. The pickup tests below use the same fixture under another name.
class GunshipTest : public test::TGameTest {
protected:
    GunshipTest() : TGameTest(3) {}

    TEnemyShip2& NewGunship(double x = 300, double y = -50) { return Place<TEnemyShip2>(x, y); }
    // Returns the shots of every gunship in the engine, so a test with two gunships has to tell
    // them apart by Shooter().
    std::vector<TEnemyTama*> Shots() const { return All<TEnemyTama>(); }
};

TEST_F(GunshipTest, Construction) {
    TEnemyShip2& g = engine.Create<TEnemyShip2>();
    EXPECT_EQ(g.ImageItem->Name, "Enemy4");
    EXPECT_EQ(g.Width, 122);
    EXPECT_EQ(g.Height, 62);
    EXPECT_EQ(g.FrameCount, 3);
    EXPECT_TRUE(g.FrameLooped);
    EXPECT_DOUBLE_EQ(g.FrameSpeed, 0.015);
    EXPECT_EQ(g.HitPoints, 2);
    EXPECT_EQ(g.Phase, TPhase::Flying);
    EXPECT_EQ(g.Z(), 0);
    EXPECT_EQ(g.ShotsAlive, 0);
    EXPECT_EQ(g.LastShotAge, 0);
    EXPECT_TRUE(g.Collidable);
}

TEST_F(GunshipTest, TakesTwoHitsShowingItsDamageAfterTheFirst) {
    TEnemyShip2& g = NewGunship(200, 100);
    // Five steps of 20 bring the age to 100, so a first hit that restarted the age would show
    // below.
    for (int i = 0; i < 5; ++i)
        g.Advance(20);
    const double framePos = g.FramePos;
    const double x = g.X, y = g.Y;

    g.TakeHit();
    EXPECT_EQ(sounds, (TSounds{{"Hit1", false}}));
    EXPECT_EQ(g.ImageItem->Name, "HitEnemy4");
    EXPECT_EQ(g.Width, 122);
    EXPECT_EQ(g.Height, 62);
    EXPECT_EQ(g.FrameCount, 3);
    // The first hit changes the picture and takes a hit point; the animation position, age and
    // phase carry on, and no points are given yet.
    EXPECT_DOUBLE_EQ(g.FramePos, framePos);
    EXPECT_EQ(g.HitPoints, 1);
    EXPECT_EQ(g.Phase, TPhase::Flying);
    EXPECT_EQ(g.Age, 100);
    EXPECT_TRUE(g.Collidable);
    EXPECT_EQ(form.Score, 0);

    sounds.clear();
    // The second hit uses up the last hit point. The 35 points are given only now, and the sprite
    // stops being collidable while its explosion plays.
    g.TakeHit();
    EXPECT_EQ(sounds, (TSounds{{"Explode1", false}}));
    EXPECT_EQ(form.Score, 35);
    EXPECT_FALSE(g.Collidable);
    EXPECT_EQ(g.Phase, TPhase::Exploding);
    EXPECT_EQ(g.Age, 0);
    EXPECT_EQ(g.ImageItem->Name, "Explode2");
    EXPECT_EQ(g.Width, 64);
    EXPECT_FALSE(g.FrameLooped);
    // The explosion starts from its first frame and does not loop, unlike the flying picture.
    EXPECT_EQ(g.FramePos, 0);
    // X and Y stay as they were although the picture narrows from 122 to 64.
    EXPECT_EQ(g.X, x);
    EXPECT_EQ(g.Y, y);
}

TEST_F(GunshipTest, ExplosionEndsInItsTwelfthStepWithoutFiring) {
    TEnemyShip2& g = NewGunship(200, 100);
    // Step 61 fires the first shot, so there is one in flight before the gunship is destroyed.
    for (int i = 0; i < 61; ++i)
        g.Advance(20);
    ASSERT_EQ(g.ShotsAlive, 1);
    g.TakeHit();
    g.TakeHit();
    sounds.clear();
    const double y = g.Y;
    for (int step = 1; step <= 12; ++step) {
        g.Advance(20);
        // Checked in every step, so an explosion that ends too early fails as well as one that
        // ends too late.
        EXPECT_EQ(g.Dead(), step == 12) << "step " << step;
    }
    // Twelve steps at 5 pixels each: the explosion goes on sinking, the last step included.
    EXPECT_DOUBLE_EQ(g.Y, y + 60);
    // Nothing was purged, so the old shot still counts; a second one would have made it 2.
    EXPECT_EQ(g.ShotsAlive, 1);
    EXPECT_EQ(Played("ELaser1"), 0);
}

TEST_F(GunshipTest, SwaysWidelyAndBobsWithoutSinking) {
    struct Point {
        int calls;
        double x, y;  // relative to the start (300, -50)
    };
    // The calls are counted from the start, not from the previous point. After 128 steps the
    // gunship is back where it began on both axes.
    const Point points[] = {{16, 116.39, 106.78}, {32, 166.94, 10.0},  {48, 122.05, -96.78},
                            {64, 8.0, 0.0},       {96, -158.94, 10.0}, {128, 0.0, 0.0}};
    TEnemyShip2& g = NewGunship(300, -50);
    int calls = 0;
    for (const Point& p : points) {
        while (calls < p.calls) {
            g.Advance(20);
            ++calls;
        }
        SCOPED_TRACE(calls);
        EXPECT_NEAR(g.X - 300, p.x, 0.01);
        EXPECT_NEAR(g.Y + 50, p.y, 0.01);
    }

    // Only the pace makes it sink: half as fast as the others, 1 pixel a frame for 100 units.
    TEnemyShip2& calm = NewGunship(300, 0);
    // This step has to come before the pace is raised: the pace belongs to the form and acts on
    // every gunship that moves afterwards.
    calm.Advance(20);
    // 60 and 40 together make the 100 units that are worth 1 pixel a step.
    form.PaceBoost = 60;
    form.ScrollSpeed = 40;
    TEnemyShip2& pushed = NewGunship(300, 0);
    pushed.Advance(20);
    EXPECT_NEAR(pushed.Y - calm.Y, 1.0, 1e-9);
    EXPECT_DOUBLE_EQ(pushed.X, calm.X);
}

TEST_F(GunshipTest, FirstShotInTheSixtyFirstStepFromItsNose) {
    TEnemyShip2& g = NewGunship(300, 100);
    for (int i = 0; i < 60; ++i)
        g.Advance(20);
    EXPECT_TRUE(Shots().empty());
    const double y = g.Y;
    g.Advance(20);
    auto shots = Shots();
    ASSERT_EQ(shots.size(), 1u);
    TEnemyTama& shot = *shots[0];
    EXPECT_EQ(shot.Shooter(), &g);
    EXPECT_EQ(g.ShotsAlive, 1);
    // 60 steps of 20 make 1200: the shot is timed by the age before step 61 adds its own 20.
    EXPECT_EQ(g.LastShotAge, 1200);
    EXPECT_EQ(sounds, (TSounds{{"ELaser1", false}}));
    EXPECT_EQ(shot.ImageItem->Name, "EShoot");
    EXPECT_EQ(shot.Width, 34);
    EXPECT_EQ(shot.Height, 14);
    EXPECT_EQ(shot.FrameCount, 2);
    EXPECT_EQ(shot.Z(), 10);
    // Fired after this move: from where the gunship has just got to.
    EXPECT_DOUBLE_EQ(shot.X, g.X + 44);
    // The 44 above centres the shot, 34 wide, on the gunship, 122 wide: (122 - 34) / 2 = 44.
    EXPECT_DOUBLE_EQ(shot.Y, g.Y - 32);
    // Without a move in this step, the two checks above could not tell the old position from the
    // new one.
    EXPECT_NE(g.Y, y);

    const double shotY = shot.Y;
    shot.Advance(20);
    EXPECT_DOUBLE_EQ(shot.Y, shotY + 14);
    // The shot falls straight down, 14 pixels a step; the gunship was not moved in between, so its
    // X still serves as the reference.
    EXPECT_DOUBLE_EQ(shot.X, g.X + 44);
}

TEST_F(GunshipTest, ShotsComeSixtyStepsApartAndNeverMoreThanTwo) {
    // Shots purged as they leave: one every 60 steps.
    TEnemyShip2& g = NewGunship(300, 100);
    std::vector<int> fired;
    for (int step = 1; step <= 400; ++step) {
        const int before = Played("ELaser1");
        engine.MoveAll(20);
        engine.PurgeDead();
        if (Played("ELaser1") > before) fired.push_back(step);
        // With a purge in every step the gunship's count and the shots in the engine have to agree
        // all the time.
        ASSERT_EQ(g.ShotsAlive, static_cast<int>(Shots().size()));
    }
    EXPECT_EQ(fired, (std::vector<int>{61, 121, 181, 241, 301, 361}));

    // Shots kept in existence: two, then nothing until one is gone, killed ones included.
    TEnemyShip2& h = NewGunship(300, 100);
    // Only the gunship is advanced, so its shots never move, never leave and keep both places
    // taken.
    for (int i = 0; i < 400; ++i)
        h.Advance(20);
    EXPECT_EQ(h.ShotsAlive, 2);
    auto shots = Shots();
    TEnemyTama* own = nullptr;
    for (TEnemyTama* s : shots)
        if (s->Shooter() == &h) own = s;
    ASSERT_NE(own, nullptr);
    own->Kill();
    // Kill only marks the shot. Its place is still taken in this step, so nothing is fired
    // although the interval is long over.
    h.Advance(20);
    EXPECT_EQ(h.ShotsAlive, 2);
    engine.PurgeDead();
    EXPECT_EQ(h.ShotsAlive, 1);
    // The purge has freed a place and the wait is long past, so the very next step fires.
    h.Advance(20);
    EXPECT_EQ(h.ShotsAlive, 2);
}

TEST_F(GunshipTest, GameOverRemovesItButItMayStillFireAndItsShotsFallOn) {
    TEnemyShip2& g = NewGunship(300, 100);
    for (int i = 0; i < 61; ++i)
        g.Advance(20);
    TEnemyTama& earlier = *Shots().at(0);
    for (int i = 0; i < 59; ++i)
        g.Advance(20);  // the next shot is due

    form.Screen = TScreen::GameOver;
    // This is step 121: the gunship fires its second shot and dies in the same step.
    g.Advance(20);
    earlier.Advance(20);
    EXPECT_TRUE(g.Dead());
    EXPECT_EQ(Shots().size(), 2u);
    EXPECT_EQ(g.ShotsAlive, 2);
    EXPECT_FALSE(earlier.Dead());

    // The gunship goes; its shots stay and no longer know it.
    engine.PurgeDead();
    auto shots = Shots();
    ASSERT_EQ(shots.size(), 2u);
    for (TEnemyTama* s : shots)
        EXPECT_EQ(s->Shooter(), nullptr);
    // 60 steps of 14 are 840 pixels, enough to carry both shots past the bottom at 480.
    for (int i = 0; i < 60; ++i) {
        engine.MoveAll(20);
        engine.PurgeDead();
    }
    EXPECT_TRUE(Shots().empty());
}

TEST_F(GunshipTest, ShotLeavesOnlyStrictlyBelowTheBottom) {
    TEnemyTama& shot = engine.Create<TEnemyTama>();
    // 466 + 14 = 480 lies exactly on the edge and keeps the shot alive; the next step takes it to
    // 494.
    shot.Y = 466;
    shot.Advance(20);
    EXPECT_DOUBLE_EQ(shot.Y, 480);
    EXPECT_FALSE(shot.Dead());
    shot.Advance(20);
    EXPECT_TRUE(shot.Dead());
}

TEST_F(GunshipTest, AShotDestroyedBeforeItsGunshipGivesItsPlaceBack) {
    TEnemyShip2& g = NewGunship(300, 100);
    for (int i = 0; i < 61; ++i)
        g.Advance(20);
    ASSERT_EQ(g.ShotsAlive, 1);
    Shots().at(0)->Kill();
    engine.PurgeDead();
    EXPECT_EQ(g.ShotsAlive, 0);
    EXPECT_TRUE(Shots().empty());
}

// What one kind of pickup should look like, so that each test can run over both kinds.
struct TPickupKind {
    const char* name;
    // Create needs the type at compile time, so each kind brings a function that makes it and
    // hands it back as its base class.
    std::function<TPickup&(TSpriteEngine&)> make;
    const char* image;
    int width, height, frames, depth;
};

const TPickupKind PickupKinds[] = {
    {"TRepair", [](TSpriteEngine& e) -> TPickup& { return e.Create<TRepair>(); }, "Repair", 64, 64, 1, 5},
    {"TPower", [](TSpriteEngine& e) -> TPickup& { return e.Create<TPower>(); }, "Power1", 32, 32, 5, 6},
};

using PickupTest = GunshipTest;

TEST_F(PickupTest, Construction) {
    for (const TPickupKind& k : PickupKinds) {
        SCOPED_TRACE(k.name);
        TPickup& p = k.make(engine);
        EXPECT_EQ(p.ClassName(), k.name);
        EXPECT_EQ(p.ImageItem->Name, k.image);
        EXPECT_EQ(p.Width, k.width);
        EXPECT_EQ(p.Height, k.height);
        EXPECT_EQ(p.FrameCount, k.frames);
        EXPECT_EQ(p.Z(), k.depth);
        EXPECT_TRUE(p.FrameLooped);
        EXPECT_DOUBLE_EQ(p.FrameSpeed, 0.01);
        EXPECT_TRUE(p.Collidable);
        EXPECT_EQ(p.Age, 0);
    }
}

TEST_F(PickupTest, FallsOnePixelAFrameAndLeavesStrictlyBelowTheBottom) {
    for (const TPickupKind& k : PickupKinds) {
        SCOPED_TRACE(k.name);
        TPickup& p = k.make(engine);
        // From -20, 500 steps of one pixel end exactly on 480, the last position that is still
        // alive.
        p.Y = -20;
        for (int i = 0; i < 500; ++i)
            p.Advance(20);
        EXPECT_DOUBLE_EQ(p.Y, 480);
        EXPECT_FALSE(p.Dead());
        p.Advance(20);
        EXPECT_DOUBLE_EQ(p.Y, 481);
        EXPECT_TRUE(p.Dead());
    }
}

TEST_F(PickupTest, SwayIsTheSameAtAnyPace) {
    struct Point {
        int calls;
        double x;
    };
    const Point points[] = {{32, 41.74}, {96, -39.74}, {128, 0.0}};
    for (const TPickupKind& k : PickupKinds) {
        // Pace 0 falls 1 pixel a step, pace 150 falls 1 + 150 * 0.02 = 4. Over 128 steps that is
        // 512 pixels, from -2000 to -1488, well short of the bottom.
        for (double pace : {0.0, 150.0}) {
            SCOPED_TRACE(std::string(k.name) + " at pace " + std::to_string(pace));
            form.PaceBoost = pace;
            TPickup& p = k.make(engine);
            p.X = 300;
            p.Y = -2000;  // room to fall
            int calls = 0;
            for (const Point& pt : points) {
                while (calls < pt.calls) {
                    p.Advance(20);
                    ++calls;
                }
                EXPECT_NEAR(p.X - 300, pt.x, 0.01) << calls;
            }
            EXPECT_NEAR(p.Y, -2000 + 128 * (1 + pace * 0.02), 1e-6);
        }
    }
}

TEST_F(PickupTest, TheEndOfTheGameLeavesPickupsFalling) {
    for (const TPickupKind& k : PickupKinds) {
        SCOPED_TRACE(k.name);
        TPickup& p = k.make(engine);
        p.Y = 100;
        // Where a gunship dies in its next step, a pickup has to make its normal move of one
        // pixel.
        form.Screen = TScreen::GameOver;
        p.Advance(20);
        EXPECT_FALSE(p.Dead());
        EXPECT_DOUBLE_EQ(p.Y, 101);
    }
}

}  // namespace
}  // namespace velkaron
