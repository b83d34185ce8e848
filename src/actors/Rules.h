// Rules that several actor families share: the phases of a ship or an enemy, the bottom of the
// zone and the fall step.
#pragma once

#include "engine/GameHost.h"
#include "engine/Snapshot.h"

namespace velkaron {

// Where a ship or an enemy is in its life. The numbers are the ones the game has always used.
enum class TPhase : int {
    Flying = 0,
    Exploding = 2,  // hit for the last time and showing its explosion
};

// A phase as a snapshot holds it: only the two above are taken.
inline TPhase ReadPhase(TStateReader& in) {
    const std::int32_t phase = in.I32(0, 2);
    if (phase == 1) in.Fail("phase 1");
    return static_cast<TPhase>(phase);
}

// The lowest line of the action: the ship keeps its bottom edge above it, and a falling actor whose
// top has passed it (strictly) has left for good. A fixed number, not the surface's height.
inline constexpr int ZoneBottom = 480;

// How far the pace carries a falling actor in one step: its own speed, PaceBoost and ScrollSpeed
// (all in pixels per second, read now) times factor and MoveCount. The sum keeps this order: in
// another, the last bit of a real may differ.
inline double FallStep(const TGameState& game, double baseSpeed, int moveCount, double factor = 0.001) {
    return (game.PaceBoost + game.ScrollSpeed + baseSpeed) * factor * moveCount;
}

}  // namespace velkaron
