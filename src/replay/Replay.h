// A recorded game: where it started, what the frame loop saw of the input frame by frame, checks
// along the way and how it ended. The game is deterministic, so this is enough to play it again.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velkaron {

// The rules a game is played under: changes whenever a change of a rule changes frames (the
// commits that record the simulator's traces again). A replay plays only under its own rules.
inline constexpr std::uint32_t RulesVersion = 1;

// The file format version this program writes, and the newest it reads (replay/ReplayFile.h).
inline constexpr std::uint16_t ReplayFormatVersion = 2;

// A check is taken at the end of every frame whose number is a multiple of this.
inline constexpr std::uint32_t CheckEvery = 250;

// What happened on one frame beside the game's own doing.
enum class TReplayEventKind : std::uint8_t {
    Input = 0,           // the input states changed: Value holds the 36 states as bits
    NotReady = 1,        // the display was not ready on Value frames from Frame on: only the timers ran
    DisplayRestart = 2,  // the display started again before Frame (the planet timer starts again)
};

struct TReplayEvent {
    std::uint32_t Frame = 0;  // from 1, the first frame after the Enter that started the game
    TReplayEventKind Kind = TReplayEventKind::Input;
    std::uint64_t Value = 0;
    bool operator==(const TReplayEvent&) const = default;
};

// The game at the end of a frame, compared while playing back.
struct TReplayCheck {
    std::uint32_t Frame = 0;
    std::int32_t Score = 0;
    std::int32_t Power = 0;
    std::int32_t Damage = 0;
    std::uint32_t RandomState = 0;  // the generator's seed
    std::uint32_t Actors = 0;
    bool operator==(const TReplayCheck&) const = default;
};

struct TProgramVersion {
    std::uint16_t Major = 0;
    std::uint16_t Minor = 0;
    bool operator==(const TProgramVersion&) const = default;
};

// The version of this program, as replays record it.
TProgramVersion ThisProgramVersion();

struct TReplay {
    TProgramVersion Program;
    std::uint16_t Format = ReplayFormatVersion;  // the file format it was read from; this program writes the newest
    std::uint32_t Rules = RulesVersion;
    // Whether the recording found its start clean (nothing on the field to help the score or the
    // damage); none in files older than the note. A verifier judges the start itself.
    std::optional<bool> CleanStartNoted;
    std::vector<std::uint8_t> Start;  // the game's snapshot at the Enter (replay/GameSnapshot.h)
    std::vector<TReplayEvent> Events;  // in frame order; a display restart first within its frame
    std::vector<TReplayCheck> Checks;  // every CheckEvery frames, in order
    // True when the game ended with the ship's destruction on frame Frames; false when the recording
    // was cut short there (a run that stopped with the game still going).
    bool GameOver = false;
    std::int32_t FinalScore = 0;
    std::uint32_t Frames = 0;
    // The high-score table's entry for the game (UTF-8), filled in after the name prompt; empty when
    // the game made none.
    std::string Name;
    std::string Stamp;
    bool operator==(const TReplay&) const = default;
};

}  // namespace velkaron
