// Whole games through the real main form, frame by frame, with a fixed seed.
#include <gtest/gtest.h>

#include <set>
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

constexpr int FrameLimit = 30000;  // ten minutes of play

struct TSound {
    int frame;
    std::string name;
    bool wait;
};

class ScenarioTest : public test::TGameTest {
public:
    // Each sound with the frame it started in, in place of the fixture's plain list.
    ScenarioTest() : TGameTest(20240601) {
        form.OnSoundStarted = [this](std::string_view name, bool wait) {
            timedSounds.push_back({frame, std::string(name), wait});
        };
    }

    void Frame() {
        ++frame;
        game.Frame();
    }

    // Every shot's owner is still there or forgotten, and every owner counts exactly its own.
    void CheckShotBookkeeping() const {
        std::set<const TSprite*> present;
        for (int i = 0; i < engine.Count(); ++i)
            present.insert(&engine.Items(i));
        for (TPlayerSprite* ship : All<TPlayerSprite>()) {
            int own = 0;
            for (TTamaSprite* s : All<TTamaSprite>())
                own += s->Shooter() == ship;
            ASSERT_EQ(ship->ShotsAlive, own) << "frame " << frame;
            ASSERT_LE(own, 8);
        }
        for (TEnemyShip2* gunship : All<TEnemyShip2>()) {
            int own = 0;
            for (TEnemyTama* s : All<TEnemyTama>())
                own += s->Shooter() == gunship;
            ASSERT_EQ(gunship->ShotsAlive, own) << "frame " << frame;
            ASSERT_LE(own, 2);
        }
        for (TTamaSprite* s : All<TTamaSprite>())
            ASSERT_TRUE(!s->Shooter() || present.count(s->Shooter())) << "frame " << frame;
        for (TEnemyTama* s : All<TEnemyTama>())
            ASSERT_TRUE(!s->Shooter() || present.count(s->Shooter())) << "frame " << frame;
    }

    // Plays until the game is over; returns false if the ship outlived the limit.
    template <class Steer>
    bool PlayUntilGameOver(Steer steer) {
        const int start = frame;
        while (form.Screen != TScreen::GameOver && frame - start < FrameLimit) {
            steer(frame - start);
            Frame();
            CheckShotBookkeeping();
            if (::testing::Test::HasFatalFailure()) return false;
        }
        return form.Screen == TScreen::GameOver;
    }

    std::vector<TSound> SoundsOf(int f) const {
        std::vector<TSound> in;
        for (const TSound& s : timedSounds)
            if (s.frame == f) in.push_back(s);
        return in;
    }

    std::vector<TSound> timedSounds;
    int frame = 0;
};

TEST_F(ScenarioTest, IdleShipIsWornDownThenEnterStartsAFreshGame) {
    game.Press(vk::Enter);
    ASSERT_EQ(All<TPlayerSprite>().size(), 1u);
    ASSERT_TRUE(PlayUntilGameOver([](int) {}));
    const int death = frame;

    EXPECT_GE(form.Damage, 100);
    EXPECT_TRUE(All<TPlayerSprite>().empty());
    ASSERT_EQ(All<TShipExplosion>().size(), 1u);
    // The frame of the death ends with the waited game-over sound.
    auto last = SoundsOf(death);
    ASSERT_FALSE(last.empty());
    EXPECT_EQ(last.back().name, "GameOver");
    EXPECT_TRUE(last.back().wait);
    bool waitedExplosion = false;
    for (const TSound& s : last)
        waitedExplosion |= s.name == "Explode1" && s.wait;
    EXPECT_TRUE(waitedExplosion);

    // Enemies go on their next move; the timetable stands still.
    const int index = form.SpawnIndex;
    Frame();
    EXPECT_TRUE(All<TEnemy>().empty());
    for (int i = 0; i < 600; ++i)
        Frame();
    EXPECT_EQ(form.SpawnIndex, index);
    EXPECT_TRUE(All<TShipExplosion>().empty());
    EXPECT_EQ(form.Screen, TScreen::GameOver);

    game.Press(vk::Enter);
    EXPECT_EQ(form.Screen, TScreen::Play);
    EXPECT_EQ(form.Score, 0);
    EXPECT_EQ(form.Damage, 0);
    EXPECT_EQ(form.Power, 0);
    EXPECT_EQ(form.SpawnIndex, 0);
    auto ships = All<TPlayerSprite>();
    ASSERT_EQ(ships.size(), 1u);
    EXPECT_EQ(ships[0]->X, 294);
    EXPECT_EQ(ships[0]->Y, 460);
    // A second Enter finds the game running and does nothing.
    game.Press(vk::Enter);
    EXPECT_EQ(All<TPlayerSprite>().size(), 1u);

    for (int i = 0; i < 101; ++i)
        Frame();
    EXPECT_EQ(form.SpawnIndex, 1);
    EXPECT_EQ(All<TMeteor>().size(), 1u);
}

TEST_F(ScenarioTest, FiringShipScoresAndItsShotsOutliveIt) {
    game.Press(vk::Enter);
    game.Hold(vk::Space);
    // Sweep the playfield, pushing forward now and then.
    auto steer = [this](int f) {
        const int phase = f % 240;
        game.Release(vk::Left);
        game.Release(vk::Right);
        game.Release(vk::Up);
        if (phase < 100)
            game.Hold(vk::Left);
        else if (phase < 200)
            game.Hold(vk::Right);
        else
            game.Hold(vk::Up);
    };
    const bool died = PlayUntilGameOver(steer);
    if (HasFatalFailure()) return;
    EXPECT_GT(form.Score, 0);
    EXPECT_EQ(form.Score % 5, 0);
    if (!died) {
        // A ship that holds out this long is finished off to test the rest.
        TPlayerSprite* ship = All<TPlayerSprite>().at(0);
        form.Damage = 100;
        TEnemyTama& shot = engine.Create<TEnemyTama>();
        shot.X = ship->X;
        shot.Y = ship->Y;
        Frame();
        ASSERT_EQ(form.Screen, TScreen::GameOver);
    }
    // Shots that were in flight keep flying without their ship, and are destroyed in turn.
    const auto orphans = All<TTamaSprite>();
    EXPECT_FALSE(orphans.empty());
    for (TTamaSprite* s : orphans)
        EXPECT_EQ(s->Shooter(), nullptr);
    for (int i = 0; i < 60; ++i) {
        Frame();
        CheckShotBookkeeping();
        if (HasFatalFailure()) return;
    }
    EXPECT_TRUE(All<TTamaSprite>().empty());

    game.Press(vk::Enter);
    const int restart = frame;
    for (int i = 0; i < 400; ++i) {
        steer(i);
        Frame();
        CheckShotBookkeeping();
        if (HasFatalFailure()) return;
    }
    // The new ship has its full magazine again.
    int fired = 0;
    for (const TSound& s : timedSounds)
        fired += s.frame > restart && s.name == "Shoot1";
    EXPECT_GE(fired, 20);
}

TEST(ScenarioDeterminism, SameSeedAndKeysGiveTheSameGame) {
    auto play = [] {
        test::TTempDir dir;
        THeadlessGame game{{.Seed = 99, .WorkingDirectory = dir.Path()}};
        game.Press(vk::Enter);
        game.Hold(vk::Space);
        int frames = 0;
        while (game.F().Screen != TScreen::GameOver && frames < FrameLimit) {
            if (frames % 150 == 0) {
                game.Release(vk::Left);
                game.Hold(vk::Right);
            } else if (frames % 150 == 75) {
                game.Release(vk::Right);
                game.Hold(vk::Left);
            }
            game.Frame();
            ++frames;
        }
        return std::pair{frames, game.F().Score};
    };
    const auto first = play();
    EXPECT_EQ(play(), first);
}

}  // namespace
}  // namespace velkaron
