#include "replay/GameSnapshot.h"

#include "actors/ActorClasses.h"

namespace velkaron {

namespace {

// "VKSN" and the layout's version: a buffer that is no snapshot says so at once.
constexpr std::uint32_t SnapshotTag = 0x4E534B56;
constexpr std::uint32_t SnapshotVersion = 1;
constexpr std::uint64_t AllInputBits = (std::uint64_t{1} << 36) - 1;

void SaveState(TStateWriter& out, const TGameState& s) {
    out.I32(s.PlanetTimer);
    out.Bool(s.PlanetShown);
    out.I32(s.SpawnIndex);
    out.I32(s.SpawnClock);
    out.I32(s.Score);
    out.I32(s.Damage);
    out.F64(s.ScrollSpeed);
    out.F64(s.PaceBoost);
    out.U8(static_cast<std::uint8_t>(s.Screen));
    out.I32(s.Power);
    out.Bool(s.SoundOn);
    out.I32(s.OverTimer);
}

TGameState LoadState(TStateReader& in) {
    TGameState s;
    s.PlanetTimer = in.Signed();
    s.PlanetShown = in.Bool();
    s.SpawnIndex = in.Signed();
    s.SpawnClock = in.Signed();
    s.Score = in.Signed();
    s.Damage = in.Signed();
    // The pace moves every falling actor each frame; within this no position can run away.
    s.ScrollSpeed = in.F64(1e6);
    s.PaceBoost = in.F64(1e6);
    const std::uint8_t screen = in.U8();
    if (screen > static_cast<std::uint8_t>(TScreen::GameOver)) in.Fail("screen " + std::to_string(screen));
    s.Screen = static_cast<TScreen>(screen);
    s.Power = in.Signed();
    s.SoundOn = in.Bool();
    s.OverTimer = in.Signed();
    return s;
}

void Load(const TGameParts& game, std::span<const std::uint8_t> snapshot) {
    TStateReader in(snapshot, game.Engine);
    if (in.Remaining() < 8 || in.U32() != SnapshotTag) throw ESnapshotError("not a game snapshot");
    if (const std::uint32_t version = in.U32(); version != SnapshotVersion)
        throw ESnapshotError("a snapshot of layout " + std::to_string(version) + ", not " +
                             std::to_string(SnapshotVersion));
    const std::uint32_t seed = in.U32();
    const TGameState state = LoadState(in);
    const std::uint64_t input = in.U64();
    if (input > AllInputBits) in.Fail("input states beyond the 36");
    game.Engine.LoadActors(in, GameActorClasses());
    if (in.Remaining() != 0) in.Fail(std::to_string(in.Remaining()) + " bytes after the snapshot");

    // Last, so nothing a constructor did is left of them.
    const bool soundOn = game.State.SoundOn;
    game.State = state;
    game.State.SoundOn = soundOn;
    game.Random.Seed = seed;
    game.Input = InputFromBits(input);
}

}  // namespace

std::uint64_t InputBits(const TInputStates& states) {
    std::uint64_t bits = 0;
    for (int i = 0; i < 36; ++i)
        if (states.contains(i)) bits |= std::uint64_t{1} << i;
    return bits;
}

TInputStates InputFromBits(std::uint64_t bits) {
    TInputStates states;
    for (int i = 0; i < 36; ++i)
        if (bits & (std::uint64_t{1} << i)) states.include(i);
    return states;
}

std::vector<std::uint8_t> SaveSnapshot(const TGameParts& game) {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(32 * 1024);  // the three star layers take most of it
    TStateWriter out(bytes, game.Engine);
    out.U32(SnapshotTag);
    out.U32(SnapshotVersion);
    out.U32(game.Random.Seed);
    SaveState(out, game.State);
    out.U64(InputBits(game.Input));
    game.Engine.SaveActors(out);
    return bytes;
}

void RestoreSnapshot(const TGameParts& game, std::span<const std::uint8_t> snapshot) {
    // What the game is now, to go back to should the snapshot turn out broken part of the way in.
    const std::vector<std::uint8_t> before = SaveSnapshot(game);
    try {
        Load(game, snapshot);
    } catch (...) {
        Load(game, before);
        throw;
    }
}

}  // namespace velkaron
