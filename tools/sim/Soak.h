// A long run of the game on seeded random input, with the game's invariants checked after every
// frame. Used by velkaron-soak and the soak test.
#pragma once

#include <cstdint>
#include <string>

#include "harness/HeadlessGame.h"

namespace velkaron::sim {

// What a run went through, so a caller can see that it reached the situations it is meant to.
struct TSoakReport {
    int Frames = 0;            // frames run
    int ScriptLines = 0;       // instructions of the random script
    int Games = 0;             // games started with Enter
    int GameOvers = 0;         // ships destroyed
    int NamePrompts = 0;       // qualifying scores whose name was asked (and saved)
    int DisplayOffFrames = 0;  // frames with the display not ready to draw
    int InactiveFrames = 0;    // frames with the window away from the front
    int SoundSwitches = 0;     // F2 presses
    int ScreenSwitches = 0;    // F3 presses
    int MostActors = 0;
    int MostPlayerShots = 0;  // of one ship
    int MostEnemyShots = 0;   // of one gunship
    int BestScore = 0;
    // The most entries held at once by the run's input and the headless services' records (script
    // lines of a frame, sounds started, boxes, answers waiting): what stays flat however long it runs.
    int MostHeld = 0;
};

// The first invariant of the game state and its actors that does not hold, or "" when all do.
// Meant for the state between two frames.
std::string CheckInvariants(const TMainForm& form);

// Runs a game seeded with seed for the given number of frames on random input drawn from the same
// seed (steering and fire held and let go, Enter, F2, F3, the display and the window going away
// and coming back, answers and cancels for the name prompt), in a HiScore folder of its own that
// is removed afterwards. Returns the first broken invariant as "frame N: ...", or "" when every
// frame kept them all.
std::string RunSoak(std::uint32_t seed, int frames, TSoakReport& report);

}  // namespace velkaron::sim
