// A shorter soak run on random input, and the invariant check it relies on.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "actors/Backdrop.h"
#include "actors/Gunship.h"
#include "actors/Player.h"
#include "harness/HeadlessGame.h"
#include "sim/Soak.h"
#include "support/TestSupport.h"

namespace velkaron {
namespace {

using sim::CheckInvariants;

// 20 000 frames, about seven minutes of play: games start and end, names are asked and saved,
// the display and the window come and go, sound and full screen are switched.
TEST(Soak, TwentyThousandFramesOfRandomInputKeepEveryInvariant) {
    sim::TSoakReport report;
    EXPECT_EQ(sim::RunSoak(1, 20000, report), "");
    EXPECT_EQ(report.Frames, 20000);
    // The run went through what it is meant to stress.
    EXPECT_GE(report.Games, 3);
    EXPECT_GE(report.GameOvers, 2);
    EXPECT_GE(report.NamePrompts, 1);
    EXPECT_GT(report.DisplayOffFrames, 0);
    EXPECT_GT(report.InactiveFrames, 0);
    EXPECT_GT(report.SoundSwitches, 0);
    EXPECT_GT(report.ScreenSwitches, 0);
    EXPECT_GT(report.MostPlayerShots, 0);
    EXPECT_GT(report.MostEnemyShots, 0);
    // The input is made as the run goes and the records are dropped each frame, so nothing grows
    // with the length of the run.
    EXPECT_LE(report.MostHeld, 40);
}

// Each invariant, broken on purpose in a running game, is named by the check.
TEST(SoakInvariants, EachBrokenInvariantIsNamed) {
    const struct {
        const char* Expected;  // how the check's message starts
        std::function<void(TMainForm&)> Break;
    } cases[] = {
        {"Power 201 outside 0..200", [](TMainForm& f) { f.Power = 201; }},
        {"Power -1 outside", [](TMainForm& f) { f.Power = -1; }},
        {"ScrollSpeed 100.5 outside 0..100", [](TMainForm& f) { f.ScrollSpeed = 100.5; }},
        {"PaceBoost -0.05 outside 0..500", [](TMainForm& f) { f.PaceBoost = -0.05; }},
        {"SpawnIndex 92 outside 0..91", [](TMainForm& f) { f.SpawnIndex = 92; }},
        {"SpawnClock 1701 outside 0..1700", [](TMainForm& f) { f.SpawnClock = 1701; }},
        {"high-score rank 3 above rank 2",
         [](TMainForm& f) {
             f.HiScore.Scores = {9, 5, 6};
         }},
        {"2 ships", [](TMainForm& f) { f.DXSpriteEngine.Create<TPlayerSprite>(); }},
        {"2 planets",
         [](TMainForm& f) {
             f.PlanetShown = true;
             f.DXSpriteEngine.Create<TPlanetSprite>();
             f.DXSpriteEngine.Create<TPlanetSprite>();
         }},
        {"a planet on the playfield while PlanetShown is false",
         [](TMainForm& f) {
             f.PlanetShown = false;
             f.DXSpriteEngine.Create<TPlanetSprite>();
         }},
        {"300 actors",
         [](TMainForm& f) {
             while (f.DXSpriteEngine.Count() < 300)
                 f.DXSpriteEngine.Create<TEnemyTama>();
         }},
        {"ship ShotsAlive 9 outside 0..8",
         [](TMainForm& f) {
             auto& ship = f.DXSpriteEngine.Create<TPlayerSprite>();
             for (int i = 0; i < 9; ++i)
                 f.DXSpriteEngine.Create<TTamaSprite>().SetShooter(&ship);
             ship.ShotsAlive = 9;
         }},
        {"ship ShotsAlive 0 but 1 shots of its own",
         [](TMainForm& f) {
             f.DXSpriteEngine.Create<TTamaSprite>().SetShooter(&f.DXSpriteEngine.Create<TPlayerSprite>());
         }},
        {"gunship ShotsAlive 3 outside 0..2",
         [](TMainForm& f) {
             auto& gunship = f.DXSpriteEngine.Create<TEnemyShip2>();
             for (int i = 0; i < 3; ++i)
                 f.DXSpriteEngine.Create<TEnemyTama>().SetShooter(&gunship);
             gunship.ShotsAlive = 3;
         }},
        {"gunship ShotsAlive 1 but 0 shots of its own",
         [](TMainForm& f) { f.DXSpriteEngine.Create<TEnemyShip2>().ShotsAlive = 1; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Expected);
        test::TTempDir dir;
        THeadlessGame game(THeadlessOptions{.Seed = 5, .WorkingDirectory = dir.Path()});
        ASSERT_TRUE(game.Form);
        game.Press(vk::Enter);
        game.Frames(30);
        ASSERT_EQ(CheckInvariants(game.F()), "") << "broken before the test broke it";
        c.Break(game.F());
        const std::string found = CheckInvariants(game.F());
        EXPECT_EQ(found.rfind(c.Expected, 0), 0u) << found;
    }
}

}  // namespace
}  // namespace velkaron
