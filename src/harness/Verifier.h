// A replay played back on the game's rules alone, as fast as they go: for the simulator's --verify
// and for a server that checks the games sent to it. The main form is built for its rules only
// (TFormUse::RulesOnly): no picture decoded, nothing drawn or heard, no file read or written, no
// state shared with another playback, so several can run at once on threads of one process.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/Application.h"
#include "platform/headless/Headless.h"
#include "replay/Replay.h"
#include "replay/ReplayFile.h"
#include "shell/MainForm.h"

namespace velkaron {

// The main form built for its rules alone, on services it only gives a caption and an error box:
// no keys (a replay brings its input), no sound device, a display never started. Its frames are
// F().GameStep(true).
class TRulesGame {
public:
    TRulesGame();
    ~TRulesGame();
    TRulesGame(const TRulesGame&) = delete;
    TRulesGame& operator=(const TRulesGame&) = delete;

    TManualClock Clock;
    THeadlessDisplay Display;
    THeadlessInput Input;
    THeadlessSound Sound;
    THeadlessWindow Window;
    TApplication Application;
    std::unique_ptr<TMainForm> Form;

    TMainForm& F() { return *Form; }
};

// How much a playback may take.
struct TVerifyLimits {
    // A longer replay is refused before anything is built.
    std::uint32_t MaxFrames = replay_limits::Frames;
    // CPU time of the calling thread, form and restore included; 0: no bound. Looked at every few
    // hundred frames, so a playback may run a millisecond or so past it.
    double CpuSeconds = 0;
};

// How a playback went.
struct TPlayback {
    bool Matched = false;  // every check and the end as recorded
    std::int32_t Score = 0;
    std::uint32_t Frames = 0;  // played
    std::string Why;           // how it parted, or why it stopped; empty when it matched
    bool OverBudget = false;   // stopped at the CPU-time bound after Frames frames
};

// Plays the replay from its start snapshot to its end or the first frame where it parts. onStart
// sees the form after the start is restored, before the first frame. Throws EReplayError at once,
// naming both numbers, when the replay has more frames than limits.MaxFrames, and ESnapshotError
// when its start cannot be restored. An error the rules throw mid-game ends the playback as parted
// at that frame.
TPlayback PlayBack(const TReplay& replay, const TVerifyLimits& limits,
                   const std::function<void(TMainForm&)>& onStart = {});

}  // namespace velkaron
