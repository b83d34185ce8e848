// The spawn timetable: its rows, the spawn step, and when rows appear in frames of play.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "actors/Enemies.h"
#include "actors/Gunship.h"
#include "actors/Player.h"
#include "shell/SpawnSchedule.h"
#include "support/GameTest.h"

namespace velkaron {
namespace {

class SpawnTest : public test::TGameTest {
public:
    SpawnTest() : TGameTest(5) {}

    // Actors created by the spawn step in this call, in creation order.
    std::vector<TSprite*> Spawn() {
        const int before = engine.Count();
        SpawnStep(form, engine);
        std::vector<TSprite*> created;
        for (int i = before; i < engine.Count(); ++i)
            created.push_back(&engine.Items(i));
        return created;
    }

    // Rows due at the start of a frame whose step sees this clock.
    static int RowsDueBy(int clock) {
        return static_cast<int>(std::count_if(SpawnSchedule.begin(), SpawnSchedule.end(),
                                              [clock](const TSpawnEntry& row) { return row.Time <= clock; }));
    }

    // A frame of play in which the ship cannot die.
    void PlayFrame() {
        game.Frame();
        form.Damage = 0;
    }
};

TEST_F(SpawnTest, TimetableRows) {
    ASSERT_EQ(SpawnSchedule.size(), 91u);
    std::map<std::string, int> classes;
    for (std::size_t i = 0; i < SpawnSchedule.size(); ++i) {
        const TSpawnEntry& row = SpawnSchedule[i];
        SCOPED_TRACE("row " + std::to_string(i));
        if (i > 0) {
            EXPECT_LE(SpawnSchedule[i - 1].Time, row.Time);
        }
        EXPECT_GE(row.X, 50);
        EXPECT_LE(row.X, 650);
        EXPECT_TRUE(row.Y == 0 || row.Y == -20 || row.Y == -40 || row.Y == -50);
        TSprite& actor = row.ActorClass(engine);
        ++classes[std::string(actor.ClassName())];
        actor.Kill();
    }
    engine.PurgeDead();
    const std::map<std::string, int> expected{
        {"TMeteor", 47}, {"TEnemyShip1", 28}, {"TEnemyShip2", 13}, {"TPower", 2}, {"TRepair", 1}};
    EXPECT_EQ(classes, expected);
    EXPECT_EQ(SpawnSchedule.front().Time, 100);
    EXPECT_EQ(SpawnSchedule.back().Time, 1650);
}

// Every class the timetable makes is one the snapshots know: a game with one of each, a few frames
// on, saves and restores to the same bytes.
TEST_F(SpawnTest, EveryClassTheTimetableMakesSavesAndRestores) {
    std::vector<std::string> made;
    for (const TSpawnEntry& row : SpawnSchedule) {
        TSprite& actor = row.ActorClass(engine);
        const std::string name(actor.ClassName());
        EXPECT_NE(GameActorClasses().Find(name), nullptr) << name;
        if (std::find(made.begin(), made.end(), name) == made.end()) made.push_back(name);
    }
    EXPECT_EQ(made.size(), 5u);
    game.Frames(10);
    const std::vector<std::uint8_t> saved = SaveGameSnapshot(form);
    RestoreGameSnapshot(form, saved);
    EXPECT_EQ(SaveGameSnapshot(form), saved);
}

TEST_F(SpawnTest, StepCreatesDueRowsInOrderAtTheirPlaces) {
    struct Expect {
        const char* className;
        double x, y;
    };
    struct Case {
        int clock;
        std::vector<Expect> created;
    };
    // One cycle's opening, the clock visiting each value in turn as the frame does.
    const Case cases[] = {
        {99, {}},  {100, {{"TMeteor", 100, 0}}},
        {101, {}}, {120, {{"TEnemyShip1", 180, -50}, {"TEnemyShip1", 250, 0}, {"TEnemyShip1", 320, -50}}},
        {120, {}},  // never twice in a cycle
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("clock " + std::to_string(c.clock));
        form.SpawnClock = c.clock;
        auto created = Spawn();
        ASSERT_EQ(created.size(), c.created.size());
        for (std::size_t i = 0; i < created.size(); ++i) {
            EXPECT_EQ(created[i]->ClassName(), c.created[i].className);
            EXPECT_EQ(created[i]->X, c.created[i].x);
            EXPECT_EQ(created[i]->Y, c.created[i].y);
        }
    }
    EXPECT_EQ(form.SpawnIndex, 4);
}

TEST_F(SpawnTest, StepCatchesUpOnEveryRowThatIsDue) {
    form.SpawnIndex = 52;
    form.SpawnClock = 1100;
    auto created = Spawn();
    ASSERT_EQ(created.size(), 2u);
    EXPECT_EQ(created[1]->X, 650);  // beyond the right edge, as the row says
    EXPECT_EQ(form.SpawnIndex, 54);

    // A finished cycle creates nothing more, however late the clock.
    form.SpawnIndex = 0;
    form.SpawnClock = 1700;
    EXPECT_EQ(Spawn().size(), 91u);
    EXPECT_EQ(form.SpawnIndex, 91);
    EXPECT_TRUE(Spawn().empty());
}

TEST_F(SpawnTest, RowsAppearInTheFramesOfPlayOverTwoCycles) {
    for (int i = 0; i < 50; ++i)
        game.Frame();
    EXPECT_EQ(form.SpawnIndex, 0);  // nothing on the title screen
    game.Press(vk::Enter);
    ASSERT_EQ(form.Screen, TScreen::Play);

    // A row with Time t comes in the (t + 1)-th frame of its cycle; the cycle is 1701 frames.
    for (int frame = 1; frame <= 1802; ++frame) {
        PlayFrame();
        const int cycleFrame = frame <= 1701 ? frame : frame - 1701;
        const int due = RowsDueBy(cycleFrame - 1);
        ASSERT_EQ(form.SpawnIndex, frame == 1701 ? 0 : due) << "frame " << frame;

        if (frame == 101 || frame == 1802) {
            // Exactly one newcomer: the meteor of row 0, advanced once.
            int fresh = 0;
            for (int i = 0; i < engine.Count(); ++i) {
                auto* e = dynamic_cast<TEnemy*>(&engine.Items(i));
                if (e && e->Age == 20 && e->Phase == TPhase::Flying) {
                    ++fresh;
                    EXPECT_EQ(e->ClassName(), "TMeteor");
                    EXPECT_NEAR(e->X, 102, 1e-9);  // its first sideways step is a full 2
                }
            }
            EXPECT_EQ(fresh, 1) << "frame " << frame;
        }
        if (frame == 1551) {
            std::vector<double> xs;
            for (int i = 0; i < engine.Count(); ++i) {
                auto* e = dynamic_cast<TEnemyShip1*>(&engine.Items(i));
                if (e && e->Age == 20 && e->Phase == TPhase::Flying) xs.push_back(e->X - 5);
            }
            EXPECT_EQ(xs, (std::vector<double>{50, 150, 250, 350, 450, 550}));
        }
    }
    EXPECT_EQ(form.SpawnClock, 101);
}

TEST_F(SpawnTest, NewGameStartsTheTimetableAgainFromItsFirstRow) {
    game.Press(vk::Enter);
    for (int i = 0; i < 700; ++i)
        PlayFrame();
    ASSERT_NE(form.Screen, TScreen::GameOver);
    ASSERT_GT(form.SpawnIndex, 20);

    // End the game with an enemy shot dropped on the ship at full damage.
    TPlayerSprite* ship = nullptr;
    for (int i = 0; i < engine.Count() && !ship; ++i)
        ship = dynamic_cast<TPlayerSprite*>(&engine.Items(i));
    ASSERT_NE(ship, nullptr);
    form.Damage = 100;
    TEnemyTama& shot = engine.Create<TEnemyTama>();
    shot.X = ship->X;
    shot.Y = ship->Y;
    game.Frame();
    ASSERT_EQ(form.Screen, TScreen::GameOver);

    const int index = form.SpawnIndex, clock = form.SpawnClock;
    game.Frames(300);
    EXPECT_EQ(form.SpawnIndex, index);
    EXPECT_EQ(form.SpawnClock, clock);

    game.Press(vk::Enter);
    ASSERT_EQ(form.Screen, TScreen::Play);
    EXPECT_EQ(form.SpawnIndex, 0);
    EXPECT_EQ(form.SpawnClock, 0);
    for (int frame = 1; frame <= 121; ++frame) {
        PlayFrame();
        ASSERT_EQ(form.SpawnIndex, RowsDueBy(frame - 1)) << "frame " << frame;
    }
    EXPECT_EQ(form.SpawnIndex, 4);
}

}  // namespace
}  // namespace velkaron
