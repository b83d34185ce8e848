// Meteors and light enemy ships: their looks, their flight, their destruction and their removal.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "actors/Enemies.h"
#include "support/GameTest.h"

namespace velkaron {
namespace {

using test::TSounds;
using TMaker = std::function<TEnemy&(TSpriteEngine&)>;

// Hides the concrete class behind one function type, so the tests can run the same steps over each
// row of Kinds.
template <class T>
TMaker Maker() {
    return [](TSpriteEngine& e) -> TEnemy& { return e.Create<T>(); };
}

class EnemyTest : public test::TGameTest {
protected:
    EnemyTest() : TGameTest(11) {}
};

// What the two kinds differ in. The tests loop over these rows, so a new kind with the same
// behaviour needs mainly a row here, plus its own offsets in the sway test.
struct TKind {
    const char* name;
    TMaker make;
    std::set<std::string> images;
    double frameSpeed;
    double drift;   // sideways amplitude
    double wobble;  // vertical amplitude
    double fall;    // pixels a frame with no pace
    int points;
    const char* explosion;
};

const TKind Kinds[] = {
    {"TMeteor", Maker<TMeteor>(), {"Meteor1", "Meteor2", "Meteor3"}, 0.005, 2, 0, 5, 10, "Explode1"},
    {"TEnemyShip1", Maker<TEnemyShip1>(), {"Enemy1", "Enemy2", "Enemy3"}, 0.015, 5, 5, 3, 25, "Explode2"},
};

TEST_F(EnemyTest, ConstructionPicksOneOfThreeLooksAtRandom) {
    for (const TKind& k : Kinds) {
        SCOPED_TRACE(k.name);
        std::set<std::string> seen;
        // If the three looks are equally likely, 60 draws miss one of them with a chance of less
        // than one in a billion.
        for (int i = 0; i < 60; ++i) {
            TEnemy& e = k.make(engine);
            EXPECT_EQ(e.ClassName(), k.name);
            ASSERT_NE(e.ImageItem, nullptr);
            seen.insert(e.ImageItem->Name);
            EXPECT_EQ(e.Width, e.ImageItem->GetPatternWidth());
            EXPECT_EQ(e.Height, e.ImageItem->GetPatternHeight());
            EXPECT_EQ(e.FrameCount, e.ImageItem->GetPatternCount());
            EXPECT_TRUE(e.FrameLooped);
            EXPECT_DOUBLE_EQ(e.FrameSpeed, k.frameSpeed);
            EXPECT_EQ(e.HitPoints, 1);
            EXPECT_EQ(e.Phase, TPhase::Flying);
            EXPECT_EQ(e.Age, 0);
            EXPECT_EQ(e.Z(), 0);
            EXPECT_TRUE(e.Collidable);
            e.Kill();
        }
        engine.PurgeDead();
        EXPECT_EQ(seen, k.images);
    }
}

TEST_F(EnemyTest, SwayAndWobbleRepeatOverTheirCycles) {
    // Offsets from the start and from the steady fall line, after so many moves.
    struct Point {
        int calls;
        double meteorX, shipX, shipWobble;
    };
    // The offsets are sums of cosine steps, the first taken at angle zero. Sway turns once in 128
    // moves: it peaks near 32 and at 64 is down to one amplitude, 2 or 5. The wobble turns twice
    // as fast, with its peak near 16, one amplitude at 32 and zero at 64. The ship sways 2.5 times
    // as far as the meteor, 5 against 2.
    const Point points[] = {
        {16, 29.10, 72.74, 53.39}, {32, 41.74, 104.34, 5.0},  {48, 30.51, 76.28, -48.39},
        {64, 2.0, 5.0, 0.0},       {96, -39.74, -99.34, 5.0}, {128, 0.0, 0.0, 0.0},
    };
    for (const TKind& k : Kinds) {
        SCOPED_TRACE(k.name);
        TEnemy& e = k.make(engine);
        e.X = 300;
        e.Y = -700;  // room to fall for two turns
        int calls = 0;
        for (const Point& p : points) {
            // The count carries on from point to point, so the points must be in rising order.
            while (calls < p.calls) {
                e.Advance(20);
                ++calls;
            }
            SCOPED_TRACE(calls);
            const bool meteor = k.wobble == 0;
            EXPECT_NEAR(e.X - 300, meteor ? p.meteorX : p.shipX, 0.01);
            // Taking off the steady fall leaves the wobble alone, which for a meteor is zero.
            EXPECT_NEAR(e.Y - (-700 + k.fall * calls), meteor ? 0.0 : p.shipWobble, 0.01);
        }
        // Even the faster meteor falls only 5 * 128 = 640, from -700 to -60, so it is still above
        // the playfield.
        EXPECT_FALSE(e.Dead());
    }
}

TEST_F(EnemyTest, PaceAndScrollSpeedUpTheFallButNotTheSway) {
    for (const TKind& k : Kinds) {
        SCOPED_TRACE(k.name);
        TEnemy& calm = k.make(engine);
        calm.Advance(20);
        form.PaceBoost = 100;
        form.ScrollSpeed = 50;
        TEnemy& fast = k.make(engine);
        fast.Advance(20);
        // Reset for the next kind, whose calm enemy has to move without any boost.
        form.PaceBoost = 0;
        form.ScrollSpeed = 0;
        EXPECT_DOUBLE_EQ(fast.X, calm.X);
        EXPECT_NEAR(fast.Y - calm.Y, 3.0, 1e-9);  // 0.02 a frame for each of the 150 units
    }
}

TEST_F(EnemyTest, OneHitDestroysScoresAndExplodes) {
    for (const TKind& k : Kinds) {
        SCOPED_TRACE(k.name);
        // Starting from 100 tells points added to the score from points that replace it.
        form.Score = 100;
        sounds.clear();
        TEnemy& e = k.make(engine);
        e.X = 200;
        e.Y = 100;
        // Seven moves bring Age to 140 and the frame position to 0.7 or 2.1, so the zeros checked
        // below show a real reset by the hit.
        for (int i = 0; i < 7; ++i)
            e.Advance(20);
        const double x = e.X, y = e.Y;
        e.TakeHit();
        EXPECT_EQ(e.HitPoints, 0);
        EXPECT_FALSE(e.Collidable);
        EXPECT_EQ(e.Phase, TPhase::Exploding);
        EXPECT_EQ(e.Age, 0);
        EXPECT_EQ(form.Score, 100 + k.points);
        // Both kinds make the same sound, although the ship's explosion picture is Explode2.
        EXPECT_EQ(sounds, (TSounds{{"Explode1", false}}));
        EXPECT_EQ(e.ImageItem->Name, k.explosion);
        EXPECT_EQ(e.Width, e.ImageItem->GetPatternWidth());
        EXPECT_EQ(e.FrameCount, 5);
        EXPECT_FALSE(e.FrameLooped);
        EXPECT_DOUBLE_EQ(e.FrameSpeed, 0.015);
        EXPECT_EQ(e.FramePos, 0);
        // The hit itself does not move the enemy; sinking starts with the next Advance.
        EXPECT_EQ(e.X, x);
        EXPECT_EQ(e.Y, y);
        EXPECT_FALSE(e.Dead());
    }
}

TEST_F(EnemyTest, ExplosionSinksAndEndsInItsTwelfthStep) {
    for (const TKind& k : Kinds) {
        SCOPED_TRACE(k.name);
        TEnemy& e = k.make(engine);
        e.X = 200;
        e.Y = 100;
        e.Advance(20);
        e.TakeHit();
        const double x = e.X, y = e.Y;
        for (int step = 1; step <= 12; ++step) {
            e.Advance(20);
            EXPECT_EQ(e.Dead(), step == 12) << "step " << step;
        }
        EXPECT_EQ(e.X, x);  // no more drift
        // Twelve steps of 5 pixels. An exploding ship sinks at this rate too, though it flies at
        // 3.
        EXPECT_DOUBLE_EQ(e.Y, y + 60);
        // 12 moves * 20 ms * 0.015 = 3.6, so frames 0 to 3 of the five are shown.
        EXPECT_NEAR(e.FramePos, 3.6, 1e-9);  // the last explosion frame is never reached
    }
}

TEST_F(EnemyTest, LeavesOnlyWhenStrictlyBelowTheBottom) {
    TMeteor& m = engine.Create<TMeteor>();
    // One fall of 5 lands exactly on 480, which still counts as inside; the next one, to 485,
    // removes the meteor.
    m.Y = 475;
    m.Age = 640;  // Cos256(64): no sideways step to speak of
    m.Advance(20);
    EXPECT_DOUBLE_EQ(m.Y, 480);
    EXPECT_FALSE(m.Dead());
    m.Advance(20);
    EXPECT_TRUE(m.Dead());

    // Far above the top edge is no reason to go.
    TMeteor& high = engine.Create<TMeteor>();
    high.Y = -500;
    high.Advance(20);
    EXPECT_FALSE(high.Dead());

    // Leaving the playfield scores nothing and is silent.
    EXPECT_EQ(form.Score, 0);
    EXPECT_TRUE(sounds.empty());
}

TEST_F(EnemyTest, GameOverRemovesFlyingAndExplodingEnemiesOnTheirNextMove) {
    for (const TKind& k : Kinds) {
        SCOPED_TRACE(k.name);
        TEnemy& flying = k.make(engine);
        flying.Y = 100;
        TEnemy& exploding = k.make(engine);
        exploding.Y = 100;
        exploding.TakeHit();
        // Read after the hit, whose points are already in it, so the check below covers only the
        // removal.
        const int score = form.Score;
        form.Screen = TScreen::GameOver;
        flying.Advance(20);
        exploding.Advance(20);
        // Back to play before the next kind, whose enemies would otherwise also be removed on
        // their first move.
        form.Screen = TScreen::Play;
        EXPECT_TRUE(flying.Dead());
        EXPECT_TRUE(exploding.Dead());
        // Both still moved in that call.
        EXPECT_GT(flying.Y, 100 + k.fall - 0.01);
        EXPECT_DOUBLE_EQ(exploding.Y, 105);
        EXPECT_EQ(form.Score, score);
        engine.PurgeDead();
    }
}

TEST_F(EnemyTest, Meteor3CyclesItsFourFramesEveryEightHundredMilliseconds) {
    // Look for a meteor of each kind; the single-frame ones never leave frame 0.
    std::set<std::string> checked;
    for (int i = 0; i < 60 && checked.size() < 3; ++i) {
        TMeteor& m = engine.Create<TMeteor>();
        const std::string name = m.ImageItem->Name;
        // A look already checked is skipped; its enemy simply stays in the engine.
        if (!checked.insert(name).second) continue;
        int maxFrame = 0;
        for (int step = 0; step < 40; ++step) {
            m.Advance(20);
            // Each move adds 20 * 0.005 = 0.1 frame. Meteor3 gets to 3.9 after 39 moves and wraps
            // at 4, so the highest whole frame is 3.
            maxFrame = std::max(maxFrame, Trunc(m.FramePos));
        }
        // 40 moves are 800 ms: one turn of the four frames.
        EXPECT_EQ(maxFrame, name == "Meteor3" ? 3 : 0) << name;
    }
    // Without this the test could pass with Meteor3 not drawn at all.
    EXPECT_EQ(checked.size(), 3u);
}

}  // namespace
}  // namespace velkaron
