// The player ship: steering, zone, pace, firing cadence, contacts and the end of the game;
// its shots: rising, leaving and hitting.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "actors/Enemies.h"
#include "actors/Gunship.h"
#include "actors/Pickups.h"
#include "actors/Player.h"
#include "support/GameTest.h"

namespace velkaron {
namespace {

using test::TSounds;

// Shared by the tests of ship and shots. They mostly move one sprite by hand with Advance(20), so
// that nothing else changes place, and use Step or MoveAll when the whole engine has to run.
class PlayerTest : public test::TGameTest {
public:
    PlayerTest() : TGameTest(7) {
        // A table nobody beats unless a test says so.
        form.HiScore.Scores.fill(1000000);
    }

    // The default place lies inside the ship's zone, whose top is at 300 and bottom at 422, so the
    // first move does not shift it.
    TPlayerSprite& NewShip(double x = 200, double y = 400) { return Place<TPlayerSprite>(x, y); }

    // Replaces whatever was held before. The states stay held until the next call, and an empty
    // list lets go of everything.
    void Hold(std::initializer_list<int> states) {
        form.DXInput.InputStates.clear();
        for (int s : states)
            form.DXInput.InputStates.include(s);
    }
};

TEST_F(PlayerTest, ShipStartsCentredBelowItsZoneAndEntersOnFirstMove) {
    // Created directly, not placed, so that the ship's own starting position can be checked.
    TPlayerSprite& ship = engine.Create<TPlayerSprite>();
    // Centred on the 640 wide screen: (640 - 52) / 2 = 294.
    EXPECT_EQ(ship.X, 294);
    EXPECT_EQ(ship.Y, 460);
    EXPECT_EQ(ship.Z(), 2);
    EXPECT_EQ(ship.Width, 52);
    EXPECT_EQ(ship.Height, 58);
    EXPECT_EQ(ship.FrameCount, 2);
    EXPECT_TRUE(ship.FrameLooped);
    EXPECT_DOUBLE_EQ(ship.FrameSpeed, 0.015);
    EXPECT_TRUE(ship.Collidable);

    ship.Advance(20);
    // Nothing is held, yet the ship jumps from 460 to 422: each move limits the position to the
    // zone, and 422 is the lowest place where all 58 rows fit above 480.
    EXPECT_EQ(ship.Y, 422);
    EXPECT_EQ(ship.Age, 20);
}

TEST_F(PlayerTest, SteeringZoneAndScrollSpeed) {
    struct Case {
        const char* what;
        std::vector<int> held;
        double x, y, scroll;
        double expectX, expectY, expectScroll;
    };
    // One move of 20 ms shifts the ship by 6 on each held axis and changes the pace by 2, and both
    // results are then limited. From 305.5 the ship would reach 299.5 and is set to 300; from 585
    // it would reach 591 and is set to 588, which is 640 - 52.
    const Case cases[] = {
        {"left", {StateLeft}, 100, 400, 0, 94, 400, 0},
        {"diagonal is not scaled down", {StateUp, StateRight}, 100, 400, 0, 106, 394, 2},
        {"down slows the pace", {StateDown}, 100, 400, 5, 100, 406, 3},
        {"left edge", {StateLeft}, 3, 400, 0, 0, 400, 0},
        {"right edge", {StateRight}, 585, 400, 0, 588, 400, 0},
        {"top of the zone", {StateUp}, 100, 305.5, 0, 100, 300, 2},
        {"up at the top still raises the pace", {StateUp}, 100, 300, 10, 100, 300, 12},
        {"bottom of the zone", {StateDown}, 100, 420, 50, 100, 422, 48},
        {"pace capped at 100", {StateUp}, 100, 400, 99, 100, 394, 100},
        {"pace floored at 0", {StateDown}, 100, 400, 1, 100, 406, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TPlayerSprite& ship = NewShip(c.x, c.y);
        form.ScrollSpeed = c.scroll;
        form.DXInput.InputStates.clear();
        for (int s : c.held)
            form.DXInput.InputStates.include(s);
        ship.Advance(20);
        EXPECT_DOUBLE_EQ(ship.X, c.expectX);
        EXPECT_DOUBLE_EQ(ship.Y, c.expectY);
        EXPECT_DOUBLE_EQ(form.ScrollSpeed, c.expectScroll);
        // Kill only marks the ship. The purge takes it out of the engine, so the next case starts
        // without it.
        ship.Kill();
        engine.PurgeDead();
    }
}

TEST_F(PlayerTest, HoldingUpFiftyFramesTakesThePaceToItsTop) {
    TPlayerSprite& ship = NewShip();
    Hold({StateUp});
    for (int i = 0; i < 49; ++i)
        ship.Advance(20);
    // 49 moves of 2 each. The next move reaches 100 and the one after shows that it stays there.
    // The ship stops at the top of its zone after 17 moves, which must not stop the pace from
    // rising.
    EXPECT_DOUBLE_EQ(form.ScrollSpeed, 98);
    ship.Advance(20);
    ship.Advance(20);
    EXPECT_DOUBLE_EQ(form.ScrollSpeed, 100);
}

TEST_F(PlayerTest, FireCadenceFollowsPower) {
    struct Case {
        int power;
        std::vector<int> shotSteps;  // which of the ship's moves fire, counted from 1
    };
    // The steps fit a gap of 300 - Power milliseconds, rounded up to whole moves of 20 ms. At 0
    // the first shot comes when the age has reached 300, in move 16, and then every 15 moves. At
    // 190 the gap of 110 becomes 120, or 6 moves; at 200 it is 100, or 5.
    const Case cases[] = {
        {0, {16, 31, 46, 61}},
        {190, {7, 13, 19, 25}},
        {200, {6, 11, 16, 21}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("Power " + std::to_string(c.power));
        TPlayerSprite& ship = NewShip();
        form.Power = c.power;
        Hold({StateFire});
        std::vector<int> fired;
        // Runs two moves past the last expected shot, so that one fired too soon after it is
        // noticed as well.
        for (int step = 1; step <= c.shotSteps.back() + 2; ++step) {
            // Played counts since the last clear, so a shot shows as a rise across the step.
            const int before = Played("Shoot1");
            Step();
            if (Played("Shoot1") > before) fired.push_back(step);
        }
        EXPECT_EQ(fired, c.shotSteps);
        Hold({});
        ship.Kill();
        for (int i = 0; i < 40; ++i)
            Step();  // let the shots leave
        sounds.clear();
    }
}

TEST_F(PlayerTest, ShotStartsAboveTheShipAndWaitsForTheNextFrame) {
    TPlayerSprite& ship = NewShip(200, 400);
    // Makes the gun due at once at Power 0, without fifteen empty moves first.
    ship.Age = 300;
    Hold({StateFire});
    Step();
    ASSERT_EQ(CountOf<TTamaSprite>(), 1);
    // Casting to a reference throws if the last sprite is not a shot, so the test cannot go on
    // with the wrong object.
    auto& shot = dynamic_cast<TTamaSprite&>(engine.Items(engine.Count() - 1));
    EXPECT_EQ(shot.Shooter(), &ship);
    EXPECT_EQ(shot.X, 220);
    // 19 above the ship. Had the shot also moved in the frame that made it, it would stand 16
    // higher, at 365.
    EXPECT_EQ(shot.Y, 381);
    EXPECT_EQ(shot.Z(), 10);
    EXPECT_EQ(ship.ShotsAlive, 1);
    // The age before this step added its 20, so the next gap is counted from the moment of firing.
    EXPECT_EQ(ship.LastShotAge, 300);
    EXPECT_EQ(sounds, (TSounds{{"Shoot1", false}}));

    Hold({});
    Step();
    EXPECT_EQ(shot.Y, 381 - 16);
}

TEST_F(PlayerTest, EightShotsInExistenceStopTheGunUntilOneIsDestroyed) {
    TPlayerSprite& ship = NewShip();
    form.Power = 200;
    // At this power a shot is due every fifth move from the sixth on, so the eighth comes in move
    // 41. The remaining moves would fire many more if the limit did not hold.
    Hold({StateFire});
    // Only the ship moves: its shots stay in existence.
    for (int i = 0; i < 100; ++i)
        ship.Advance(20);
    EXPECT_EQ(ship.ShotsAlive, 8);
    EXPECT_EQ(CountOf<TTamaSprite>(), 8);

    // A killed shot still counts until it is purged.
    TSprite* firstShot = nullptr;
    // Stops at the first shot found; which one it is does not matter.
    for (int i = 0; i < engine.Count() && !firstShot; ++i)
        if (dynamic_cast<TTamaSprite*>(&engine.Items(i))) firstShot = &engine.Items(i);
    firstShot->Kill();
    ship.Advance(20);
    EXPECT_EQ(CountOf<TTamaSprite>(), 8);
    EXPECT_EQ(ship.ShotsAlive, 8);

    // The count falls when the shot is really destroyed, not when it is marked dead. The gun has
    // long been due, so the very next move fills the free place.
    engine.PurgeDead();
    EXPECT_EQ(ship.ShotsAlive, 7);
    ship.Advance(20);
    EXPECT_EQ(ship.ShotsAlive, 8);
    EXPECT_EQ(CountOf<TTamaSprite>(), 8);
}

struct ContactCase {
    const char* what;
    int damage, power;
    // Creates the other sprite when its case runs. The test is passed in because the table is
    // built before any of the cases has a ship.
    std::function<TSprite&(PlayerTest&, double, double)> place;
    int expectDamage, expectPower;
    TSounds expectSounds;
    // False for an enemy: it starts to explode and stays in the engine, while shots and pickups
    // are used up by the contact.
    bool otherKilled;
};

class PlayerContactTest : public PlayerTest {
public:
    // Hides the sprite's class behind one function type, so that a single table can mix enemies,
    // shots and pickups.
    template <class T>
    static std::function<TSprite&(PlayerTest&, double, double)> Maker() {
        return [](PlayerTest& t, double x, double y) -> TSprite& { return t.Place<T>(x, y); };
    }
};

TEST_F(PlayerContactTest, OutcomesOfEachKindOfContact) {
    // An enemy adds 10 damage; an enemy shot adds 5 and takes 10 power; a repair takes off 20
    // damage; a power pickup adds 20 power. The odd starting values reach the limits: 5 - 10 ends
    // at 0, and 190 + 20 ends at 200.
    const ContactCase cases[] = {
        {"enemy", 0, 50, Maker<TMeteor>(), 10, 50, {{"Explode1", false}}, false},
        {"enemy shot", 0, 50, Maker<TEnemyTama>(), 5, 40, {{"Hit1", false}}, true},
        {"enemy shot takes power only down to 0", 20, 5, Maker<TEnemyTama>(), 25, 0, {{"Hit1", false}}, true},
        {"repair", 30, 0, Maker<TRepair>(), 10, 0, {{"Hit1", false}}, true},
        {"repair takes damage only down to 0", 10, 0, Maker<TRepair>(), 0, 0, {{"Hit1", false}}, true},
        {"repair at no damage is still used up", 0, 0, Maker<TRepair>(), 0, 0, {{"Hit1", false}}, true},
        {"power", 0, 100, Maker<TPower>(), 0, 120, {{"Power", false}}, true},
        {"power up to 200", 0, 190, Maker<TPower>(), 0, 200, {{"Power", false}}, true},
        {"power at 200 is still used up", 0, 200, Maker<TPower>(), 0, 200, {{"Power", false}}, true},
    };
    for (const ContactCase& c : cases) {
        SCOPED_TRACE(c.what);
        TPlayerSprite& ship = NewShip(200, 400);
        form.Damage = c.damage;
        form.Power = c.power;
        sounds.clear();
        TSprite& other = c.place(*this, 210, 410);
        // Only the ship moves, so the whole outcome comes from its own test for contacts.
        ship.Advance(20);
        EXPECT_EQ(form.Damage, c.expectDamage);
        EXPECT_EQ(form.Power, c.expectPower);
        EXPECT_EQ(sounds, c.expectSounds);
        EXPECT_EQ(other.Dead(), c.otherKilled);
        EXPECT_NE(form.Screen, TScreen::GameOver);
        EXPECT_EQ(ship.Phase, TPhase::Flying);

        // Purged before the ship's next test: collected once only.
        if (c.otherKilled) {
            engine.PurgeDead();
            const int damage = form.Damage, power = form.Power;
            ship.Advance(20);
            EXPECT_EQ(form.Damage, damage);
            EXPECT_EQ(form.Power, power);
        }
        // A rammed meteor is still in the engine here and must not be met by the next case.
        ClearActors();
    }
}

TEST_F(PlayerContactTest, ReachingOneHundredEndsTheGameInThatFrame) {
    struct Case {
        const char* what;
        int damage;
        std::function<TSprite&(PlayerTest&, double, double)> place;
        int expectDamage;
        TSounds expectSounds;
    };
    // Damage is not cut off at 100: 95 + 10 gives 105. In the last case the pickup does no harm,
    // but the contact is still fatal because the total already stands at 100. The ship's explosion
    // then sounds before the pickup, while an enemy or its shot is heard before the ship.
    const Case cases[] = {
        {"95 and an enemy", 95, Maker<TMeteor>(), 105, {{"Explode1", false}, {"Explode1", true}, {"GameOver", true}}},
        {"98 and an enemy shot",
         98,
         Maker<TEnemyTama>(),
         103,
         {{"Hit1", false}, {"Explode1", true}, {"GameOver", true}}},
        // Whatever is touched once Damage stands at 100.
        {"100 and a pickup", 100, Maker<TPower>(), 100, {{"Explode1", true}, {"Power", false}, {"GameOver", true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TPlayerSprite& ship = NewShip(200, 400);
        // Set again for each case, since the one before left the screen at GameOver. The timer
        // gets a value other than 0 so that its reset can be seen.
        form.Screen = TScreen::Play;
        form.OverTimer = 123;
        form.Damage = c.damage;
        sounds.clear();
        c.place(*this, 210, 410);
        ship.Advance(20);
        EXPECT_EQ(form.Damage, c.expectDamage);
        EXPECT_EQ(form.Screen, TScreen::GameOver);
        EXPECT_EQ(form.OverTimer, 0);
        // The ship is already marked dead at the end of the fatal move, so one purge is enough to
        // remove it.
        EXPECT_TRUE(ship.Dead());
        EXPECT_FALSE(ship.Collidable);
        EXPECT_EQ(ship.Phase, TPhase::Exploding);
        EXPECT_EQ(ship.Age, 20);  // reset by the fatal contact, then this move's 20
        EXPECT_EQ(sounds, c.expectSounds);
        engine.PurgeDead();
        EXPECT_EQ(CountOf<TPlayerSprite>(), 0);
        ClearActors();
    }
}

TEST_F(PlayerContactTest, TwoEnemiesInOneFrameBothHitTheShip) {
    TPlayerSprite& ship = NewShip(200, 400);
    TMeteor& a = Place<TMeteor>(205, 405);
    TMeteor& b = Place<TMeteor>(220, 420);
    ship.Advance(20);
    // One move handles every overlapping enemy: 10 damage and 10 points for each of the two.
    EXPECT_EQ(form.Damage, 20);
    EXPECT_EQ(form.Score, 20);
    EXPECT_EQ(a.Phase, TPhase::Exploding);
    EXPECT_EQ(b.Phase, TPhase::Exploding);
    EXPECT_EQ(Played("Explode1"), 2);
}

TEST_F(PlayerContactTest, GunshipRammedTwiceOverTwoFrames) {
    TPlayerSprite& ship = NewShip(200, 400);
    TEnemyShip2& gunship = Place<TEnemyShip2>(180, 390);
    // The gunship is not moved, so the two still overlap on the next move. Each ram costs the ship
    // 10 damage and the gunship one hit point.
    ship.Advance(20);
    EXPECT_EQ(form.Damage, 10);
    EXPECT_EQ(gunship.HitPoints, 1);
    EXPECT_TRUE(gunship.Collidable);
    EXPECT_EQ(form.Score, 0);

    ship.Advance(20);
    EXPECT_EQ(form.Damage, 20);
    EXPECT_EQ(gunship.HitPoints, 0);
    EXPECT_FALSE(gunship.Collidable);
    // The points come only with the last hit point. From then on the gunship cannot be touched,
    // which is why a third move adds no damage.
    EXPECT_EQ(form.Score, 35);

    ship.Advance(20);  // nothing left to ram
    EXPECT_EQ(form.Damage, 20);
}

TEST_F(PlayerContactTest, FatalFrameGoesOnThroughEveryFurtherContact) {
    TPlayerSprite& ship = NewShip(200, 400);
    form.Damage = 95;
    form.Power = 0;
    TMeteor& first = Place<TMeteor>(205, 405);
    TEnemyShip1& second = Place<TEnemyShip1>(215, 415);
    TPower& pickup = Place<TPower>(210, 420);
    ship.Advance(20);

    EXPECT_EQ(first.Phase, TPhase::Exploding);
    EXPECT_EQ(second.Phase, TPhase::Exploding);
    // 10 for the meteor and 25 for the enemy ship, both counted although the first contact was
    // already fatal. Damage likewise goes on from 105 to 115, and the pickup still gives its 20
    // power.
    EXPECT_EQ(form.Score, 35);
    EXPECT_EQ(form.Damage, 115);
    EXPECT_EQ(form.Power, 20);
    EXPECT_TRUE(pickup.Dead());
    // Each enemy's own sound, then the ship's waited one for every contact once fatal.
    const TSounds expected{{"Explode1", false}, {"Explode1", true}, {"Explode1", false}, {"Explode1", true},
                           {"Explode1", true},  {"Power", false},   {"GameOver", true}};
    EXPECT_EQ(sounds, expected);
}

TEST_F(PlayerContactTest, DeathRunsTheHighScoreTestAfterTheContacts) {
    struct Case {
        const char* what;
        int tableScore;
        bool qualifies;
    };
    // The meteor destroyed in the fatal frame brings Score from 0 to 10.
    const Case cases[] = {
        {"beats the table with that frame's points", 5, true},
        {"an equal score is not enough", 10, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        form.HiScore.Scores.fill(c.tableScore);
        // Cleared with the damage and screen because the case before left its points behind, and
        // the comparison with the table depends on an exact 10.
        form.Score = 0;
        form.Damage = 95;
        form.Screen = TScreen::Play;
        sounds.clear();
        game.Window.Boxes.clear();
        // The name given to the box that asks for one. In the second case no box may appear and
        // the answer stays unused.
        game.Window.Answers = {std::string("Ace")};
        TPlayerSprite& ship = NewShip(200, 400);
        Place<TMeteor>(210, 410);
        ship.Advance(20);

        TSounds expected{{"Explode1", false}, {"Explode1", true}};
        // The table is tested after the ship's explosion and before the game-over sound, so this
        // entry has to stand between them.
        if (c.qualifies) expected.emplace_back("HiScore", true);
        expected.emplace_back("GameOver", true);
        EXPECT_EQ(sounds, expected);
        EXPECT_EQ(form.HiScore.Scores[0], c.qualifies ? 10 : c.tableScore);
        EXPECT_EQ(game.Window.Boxes.size(), c.qualifies ? 1u : 0u);
        ClearActors();
    }
}

TEST_F(PlayerContactTest, OnceTheGameIsOverShotsStillHitButScoreNothing) {
    // The ship dies first in this frame; its shot, later in creation order, then hits a meteor after
    // the high-score test has stored the score. The stored score and the one shown must agree.
    form.HiScore.Scores.fill(0);
    game.Window.Answers = {std::string("Ace")};
    form.Damage = 95;
    NewShip(200, 400);
    Place<TMeteor>(210, 410);  // rammed: its 10 points count, and the contact is fatal
    // Rises from 216 to 200 in this frame, which brings it onto the meteor placed at 190. Both
    // stand well away from the ship, so it cannot touch them itself.
    TTamaSprite& shot = Place<TTamaSprite>(100, 216);
    TMeteor& late = Place<TMeteor>(90, 190);
    engine.MoveAll(20);

    EXPECT_EQ(form.Screen, TScreen::GameOver);
    EXPECT_EQ(form.HiScore.Scores[0], 10);
    // 20 here would mean that the late meteor was counted and the shown score had drifted from the
    // stored one.
    EXPECT_EQ(form.Score, 10);
    // The hit itself is as it always was: the shot is gone, the meteor explodes with its sound.
    EXPECT_TRUE(shot.Dead());
    EXPECT_EQ(late.Phase, TPhase::Exploding);
    EXPECT_FALSE(late.Collidable);
    const TSounds expected{
        {"Explode1", false}, {"Explode1", true}, {"HiScore", true}, {"GameOver", true}, {"Explode1", false}};
    EXPECT_EQ(sounds, expected);
}

TEST_F(PlayerContactTest, DestroyedShipLeavesItsExplosionBehindForTwelveFrames) {
    TPlayerSprite& ship = NewShip(200, 400);
    // Already at the limit, so a single enemy shot is enough to destroy the ship.
    form.Damage = 100;
    Place<TEnemyTama>(210, 410);
    engine.MoveAll(20);
    EXPECT_EQ(ship.ImageItem->Name, "Explode2");
    engine.PurgeDead();
    ASSERT_EQ(CountOf<TPlayerSprite>(), 0);
    ASSERT_EQ(CountOf<TShipExplosion>(), 1);
    auto& wreck = dynamic_cast<TShipExplosion&>(engine.Items(engine.Count() - 1));
    // The explosion is a sprite of its own that takes over the ship's place and picture, because
    // the ship itself is gone after the purge.
    EXPECT_EQ(wreck.X, 200);
    EXPECT_EQ(wreck.Y, 400);
    EXPECT_EQ(wreck.ImageItem->Name, "Explode2");
    EXPECT_FALSE(wreck.Collidable);

    // Drawn in the frame of the death and the eleven after it; gone in the thirteenth.
    int frames = 1;
    // The count starts at 1 for the frame of the death and ends on the first frame without the
    // explosion. The limit of 50 keeps a lasting explosion from hanging the test.
    while (CountOf<TShipExplosion>() == 1 && frames < 50) {
        Step();
        ++frames;
    }
    EXPECT_EQ(frames, 13);
}

TEST_F(PlayerTest, ShotRisesAndIsGoneAtTheTopWithoutTesting) {
    struct Case {
        double startY, pace, scroll;
        double expectY;
        bool killed;
    };
    // A shot rises 16 in a move, and pace makes it faster: 50 + 50 units at 0.02 add 2, so 100
    // becomes 82. It leaves as soon as Y is 0 or less, even if part of its picture would still
    // show.
    const Case cases[] = {
        {100, 0, 0, 84, false},
        {100, 50, 50, 82, false},  // 0.02 a frame for every unit of pace
        {16, 0, 0, 0, true},       // landing exactly on 0
        {10, 0, 0, -6, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.startY);
        form.PaceBoost = c.pace;
        form.ScrollSpeed = c.scroll;
        TTamaSprite& shot = Place<TTamaSprite>(100, c.startY);
        // Where a shot leaves, a meteor just where it ends: a killed shot must not test it.
        TMeteor* meteor = c.killed ? &Place<TMeteor>(95, c.expectY) : nullptr;
        shot.Advance(20);
        EXPECT_DOUBLE_EQ(shot.Y, c.expectY);
        EXPECT_EQ(shot.Dead(), c.killed);
        // A hit would have made the meteor untouchable, so this shows that the shot left without
        // looking for contacts.
        if (meteor) {
            EXPECT_TRUE(meteor->Collidable);
        }
        ClearActors();
    }
}

TEST_F(PlayerTest, OneShotHitsEveryEnemyItOverlapsAndNothingElse) {
    TTamaSprite& shot = Place<TTamaSprite>(100, 216);
    TMeteor& a = Place<TMeteor>(90, 190);
    TPower& pickup = Place<TPower>(95, 195);
    TEnemyTama& enemyShot = Place<TEnemyTama>(95, 195);
    TEnemyShip1& b = Place<TEnemyShip1>(105, 205);
    // The shot moves to 200 and overlaps all four sprites at once. It dies with the first hit but
    // still finishes the test, so both enemies explode for 10 + 25 points.
    shot.Advance(20);
    EXPECT_TRUE(shot.Dead());
    EXPECT_EQ(a.Phase, TPhase::Exploding);
    EXPECT_EQ(b.Phase, TPhase::Exploding);
    EXPECT_EQ(form.Score, 35);
    EXPECT_FALSE(pickup.Dead());
    EXPECT_FALSE(enemyShot.Dead());

    // A second shot finds the destroyed enemies untouchable and flies on.
    TTamaSprite& second = Place<TTamaSprite>(100, 216);
    // Takes the same path through the same place. The enemies are still in the engine, but
    // exploding they no longer stop a shot or give points.
    second.Advance(20);
    EXPECT_FALSE(second.Dead());
    EXPECT_EQ(form.Score, 35);
}

TEST_F(PlayerTest, ShotsOutliveTheirShip) {
    TPlayerSprite& ship = NewShip(200, 400);
    form.Power = 200;
    Hold({StateFire});
    // At Power 200 the ship fires in moves 6, 11, 16 and 21, which makes exactly four shots.
    for (int i = 0; i < 21; ++i)
        ship.Advance(20);
    ASSERT_EQ(ship.ShotsAlive, 4);

    // One shot goes while the ship lives: the ship's count follows.
    TTamaSprite* shots[4];
    // The second counter advances for shots only. The ASSERT above must hold first, as the array
    // has room for just four.
    for (int i = 0, n = 0; i < engine.Count(); ++i)
        if (auto* s = dynamic_cast<TTamaSprite*>(&engine.Items(i))) shots[n++] = s;
    shots[0]->Kill();
    engine.PurgeDead();
    EXPECT_EQ(ship.ShotsAlive, 3);

    // The ship goes first; the rest fly on and are destroyed later without reaching back.
    ship.Kill();
    engine.PurgeDead();
    // The purge of the ship has to clear this link in each remaining shot, or destroying one later
    // would reach for the count of a ship that no longer exists.
    for (int i = 1; i < 4; ++i)
        EXPECT_EQ(shots[i]->Shooter(), nullptr);
    // Destroys a shot that has no ship any more, the case in which the count must be left alone.
    shots[1]->Kill();
    engine.PurgeDead();
    // From 381 a shot needs 24 moves of 16 to leave the top, so 40 steps are enough for the last
    // two.
    for (int i = 0; i < 40; ++i)
        Step();
    EXPECT_EQ(CountOf<TTamaSprite>(), 0);
}

}  // namespace
}  // namespace velkaron
