// Recording and playing back games, driven by the main form's frame. Every game is recorded from
// the Enter that starts it to the ship's destruction; a replay played back takes the place of the
// input devices and of the display's readiness, and is compared with its checks as it goes.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "replay/GameSnapshot.h"
#include "replay/Replay.h"

namespace velkaron {

class TReplayDeck {
public:
    explicit TReplayDeck(const TGameParts& game) : Game(game) {}

    // ---- Recording ----

    // A game starts (the form's Enter, after the new ship is made): its recording begins, replacing
    // one still going. Not while a replay is being watched.
    void StartRecording();
    bool Recording() const { return FRecording && !Watching(); }
    // What was recorded so far becomes the finished replay, marked as cut short (not GameOver).
    void CutRecording();
    // The recording is dropped, as if the game had not been recorded.
    void DropRecording();
    // The last game recorded to its end, or cut; nullptr before the first. The form's high-score
    // entry fills in its Name and Stamp after the prompt.
    const TReplay* Finished() const { return FFinished ? &*FFinished : nullptr; }
    TReplay* Finished() { return FFinished ? &*FFinished : nullptr; }
    // Called when a game's recording is complete, at the ship's destruction before the high-score
    // prompt.
    std::function<void(TReplay& replay)> OnFinished;

    // ---- Playback ----

    // Restores the replay's start and plays it from the next frame on. A recording still going is
    // held meanwhile and goes on after Stop, when the caller has put the game back as it was.
    // Throws ESnapshotError when the start cannot be restored; the deck is then as it was.
    void Play(TReplay replay);
    // Back to the player's own input and display: the replay is let go.
    void Stop();
    // The replay is going on: its input and display take the devices' place.
    bool Playing() const { return FState == TState::Playing; }
    // Playing, or ended or parted but not yet stopped: no high-score entry is made meanwhile.
    bool Watching() const { return FState != TState::Idle; }
    // It reached its recorded end with every check and the final score matched.
    bool Ended() const { return FState == TState::Ended; }
    // The frame where the game first differed from the recording, and how.
    std::optional<std::uint32_t> PartedAt() const {
        return FState == TState::Parted ? std::optional(Frame) : std::nullopt;
    }
    const std::string& PartedWhy() const { return FPartedWhy; }
    // Frames played of the replay, and its length.
    std::uint32_t FramesPlayed() const { return Frame; }
    const TReplay& Replay() const { return FReplay; }

    // ---- The frame's hooks, in the frame's order ----

    // A frame starts; while playing, the restart of the display recorded before it is applied.
    void FrameStarts();
    // Whether the frame goes on past the timers: the display's readiness, or while playing, the
    // recorded one.
    bool FrameReady(bool displayReady);
    // After the input update: recorded when changed, or while playing replaced by the recorded.
    void FrameInput(TInputStates& states);
    // The frame's moves are done, or it stopped at the display: the check is taken or compared.
    void FrameEnds();
    // The display started again between frames. True when the form resets its planet timer as
    // always; false while watching, when only the replay's own restarts count.
    bool DisplayStarted();
    // The ship is destroyed: a recording is finished here, a replay reaches its end. True when the
    // game may go on to its high-score entry; false for a replay.
    bool GameEnds();

private:
    enum class TState { Idle, Playing, Ended, Parted };

    TReplayCheck Probe() const;
    void Part(const std::string& why);
    void FinishRecording(bool gameOver);

    TGameParts Game;
    TState FState = TState::Idle;
    std::uint32_t Frame = 0;  // of the replay playing

    // Recording.
    bool FRecording = false;
    TReplay Current;
    std::uint32_t RecordFrame = 0;
    std::uint64_t LastInput = 0;
    std::optional<TReplay> FFinished;

    // Playback.
    TReplay FReplay;
    std::size_t NextEvent = 0;
    std::size_t NextCheck = 0;
    std::uint64_t PlayInput = 0;
    std::string FPartedWhy;
};

}  // namespace velkaron
