// The state a game goes on from, as bytes: the random generator, every field of the game state,
// the input states and every actor of the sprite engine. What a replay starts from, and what the
// game keeps of the player's own game while a replay is watched.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "actors/ActorClasses.h"
#include "engine/GameHost.h"
#include "engine/Snapshot.h"
#include "engine/SpriteEngine.h"
#include "platform/DXInput.h"
#include "platform/Random.h"

namespace velkaron {

// The parts of the main form a snapshot takes and gives back.
struct TGameParts {
    TRandom& Random;
    TGameState& State;
    TSpriteEngine& Engine;
    TInputStates& Input;
};


std::vector<std::uint8_t> SaveSnapshot(const TGameParts& game);
// Replaces the game's state and actors with the snapshot's. Draws no random number and plays no
// sound. SoundOn stays the machine's own (the player's switch and the device). Throws
// ESnapshotError and then leaves the game exactly as it was.
void RestoreSnapshot(const TGameParts& game, std::span<const std::uint8_t> snapshot);

// The 36 input states as the low bits of a number, and back.
std::uint64_t InputBits(const TInputStates& states);
TInputStates InputFromBits(std::uint64_t bits);

}  // namespace velkaron
