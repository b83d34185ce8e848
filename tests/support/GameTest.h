// The fixture of the tests that play with actors: the real main form on the headless services,
// seeded, in a fresh folder, with every sound it starts recorded.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "harness/HeadlessGame.h"
#include "support/TestSupport.h"

namespace velkaron::test {

// Each sound started, with its wait flag, in order.
using TSounds = std::vector<std::pair<std::string, bool>>;

class TGameTest : public ::testing::Test {
public:
    explicit TGameTest(std::uint32_t seed);

    // An actor of class T, created and put at (x, y).
    template <class T>
    T& Place(double x, double y) {
        T& actor = engine.Create<T>();
        actor.X = x;
        actor.Y = y;
        return actor;
    }
    // The actors of class T or a subclass, in creation order.
    template <class T>
    std::vector<T*> All() const {
        std::vector<T*> found;
        for (int i = 0; i < engine.Count(); ++i)
            if (auto* actor = dynamic_cast<T*>(&engine.Items(i))) found.push_back(actor);
        return found;
    }
    template <class T>
    int CountOf() const {
        return static_cast<int>(All<T>().size());
    }
    // How often the named sound has started.
    int Played(const std::string& name) const;
    // One frame's moves and purge, without the shell around them.
    void Step();
    // Every actor but the star layers gone.
    void ClearActors();

    TTempDir dir;
    THeadlessGame game;
    TMainForm& form;
    TSpriteEngine& engine;
    TSounds sounds;
};

}  // namespace velkaron::test
