// The timetable of enemies and pickups.
#pragma once

#include <array>

#include "engine/GameHost.h"
#include "engine/SpriteEngine.h"

namespace velkaron {

// One row of the spawn timetable: when, which enemy or pickup, and where.
struct TSpawnEntry {
    int Time;                 // the SpawnClock value from which the row is due
    TSpriteClass ActorClass;  // built with the engine; the row only adds the position
    int X;
    int Y;
};

// Sorted by Time: the spawn step stops at the first row still ahead.
extern const std::array<TSpawnEntry, 91> SpawnSchedule;

// Creates in the engine every row that is due at the game's SpawnClock, moving SpawnIndex past it.
void SpawnStep(TGameState& game, TSpriteEngine& engine);

}  // namespace velkaron
