/*
 * Drives the form's sprite engine directly, without the shell's frame, and logs the sounds the
 * form reports.
 */
#include "support/GameTest.h"

namespace velkaron::test {

// Members are built in declaration order: the folder before the game working in it, the game
// before the references into it.
TGameTest::TGameTest(std::uint32_t seed)
    : game({.Seed = seed, .WorkingDirectory = dir.Path()}), form(game.F()), engine(form.DXSpriteEngine) {
    form.OnSoundStarted = [this](std::string_view name, bool wait) { sounds.emplace_back(name, wait); };
}

int TGameTest::Played(const std::string& name) const {
    int n = 0;
    for (const auto& sound : sounds)
        n += sound.first == name;
    return n;
}

void TGameTest::Step() {
    engine.MoveAll(20);
    engine.PurgeDead();
}

void TGameTest::ClearActors() {
    for (int i = 0; i < engine.Count(); ++i)
        if (!dynamic_cast<TBackgroundSprite*>(&engine.Items(i))) engine.Items(i).Kill();
    engine.PurgeDead();
}

}  // namespace velkaron::test
