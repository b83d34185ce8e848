// The busiest frame of the timetable: frame 1551 of play, when six light ships arrive together
// among meteors, gunships and their shots, with eight player shots in flight over the backdrop.
#pragma once

#include <filesystem>
#include <memory>

#include "actors/Enemies.h"
#include "actors/Player.h"
#include "harness/HeadlessGame.h"

namespace velkaron {

// Plays 1550 frames with the ship idle at its start place and kept alive, so that every gunship
// of the cycle so far is still about; then puts eight of the ship's shots in flight and brings
// back the last meteors of the cycle, which have fallen out by then, to make it the worst case.
// The next Frame() is the busiest one; SpawnClock is 1550 and the game not over when all went well.
inline std::unique_ptr<THeadlessGame> BusiestScene() {
    constexpr int ShotsInFlight = 8;
    auto game = std::make_unique<THeadlessGame>(
        THeadlessOptions{.Seed = 7, .WorkingDirectory = std::filesystem::temp_directory_path(), .Sound = false});
    game->Frames(5);
    game->Press(vk::Enter);
    TMainForm& form = game->F();
    for (int frame = 1; frame <= 1550; ++frame) {
        game->Frame();
        form.Damage = 0;
    }

    TSpriteEngine& engine = form.DXSpriteEngine;
    TPlayerSprite* ship = nullptr;
    for (int i = 0; i < engine.Count() && !ship; ++i)
        ship = dynamic_cast<TPlayerSprite*>(&engine.Items(i));
    if (!ship) return game;
    for (int i = ship->ShotsAlive; i < ShotsInFlight; ++i) {
        TTamaSprite& shot = engine.Create<TTamaSprite>();
        ++ship->ShotsAlive;
        shot.SetShooter(ship);
        shot.X = ship->X + 20;
        shot.Y = 40 + 45 * i;
        shot.SetZ(10);
    }
    for (int x : {150, 350, 500}) {
        TMeteor& meteor = engine.Create<TMeteor>();
        meteor.X = x;
        meteor.Y = 120;
    }
    return game;
}

}  // namespace velkaron
