// Every actor class of the game, listed once: snapshots restore them by name, the spawn timetable
// makes them by name.
#pragma once

#include "engine/Snapshot.h"

namespace velkaron {

// By the name each class's ClassName gives.
const TActorRegistry& GameActorClasses();

}  // namespace velkaron
