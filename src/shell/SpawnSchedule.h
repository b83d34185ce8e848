// The timetable of enemies and pickups.
#pragma once

#include <array>

#include "engine/SpriteEngine.h"

namespace velkaron {

class TMainForm;

// One row of the spawn timetable: when, which enemy or pickup, and where.
struct TSpawnEntry {
    int Time;                 // the SpawnClock value from which the row is due
    TSpriteClass ActorClass;  // built with the engine; the row only adds the position
    int X;
    int Y;
};

// Sorted by Time: the spawn step stops at the first row still ahead.
extern const std::array<TSpawnEntry, 91> SpawnSchedule;

// Creates every row that is due at the form's SpawnClock.
void SpawnStep(TMainForm& form);

}  // namespace velkaron
