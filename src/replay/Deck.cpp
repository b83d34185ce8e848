/*
 * Records a game as its input changes, display events and periodic checks, and plays one back by
 * feeding the same values in at the same frame numbers. The frame's hooks look at playback before
 * recording, and events are kept in frame order and read through one cursor, NextEvent.
 * FrameStarts has to come first in a frame, since it moves the counter the other hooks compare
 * events and checks with. A replay that runs to its last frame is either ended, with everything
 * matched, or parted, with the reason kept, until Stop makes the deck idle.
 */
#include "replay/Deck.h"

#include "replay/ReplayFile.h"
#include "replay/StartCheck.h"

namespace velkaron {

namespace {

// Room for a long game's events and checks, so that recording allocates nothing frame by frame.
constexpr std::size_t ReservedEvents = 4096;
constexpr std::size_t ReservedChecks = 512;

// Names only the fields that differ, as in "score 120 (recorded 100), actors 9 (recorded 8)".
// Frame is left out because FrameEnds has made it equal before it compares.
std::string Differences(const TReplayCheck& now, const TReplayCheck& recorded) {
    std::string text;
    const auto add = [&](const char* name, std::int64_t a, std::int64_t b) {
        if (a == b) return;
        if (!text.empty()) text += ", ";
        text += std::string(name) + " " + std::to_string(a) + " (recorded " + std::to_string(b) + ")";
    };
    add("score", now.Score, recorded.Score);
    add("power", now.Power, recorded.Power);
    add("damage", now.Damage, recorded.Damage);
    add("random state", now.RandomState, recorded.RandomState);
    add("actors", now.Actors, recorded.Actors);
    return text;
}

}  // namespace

// ---- Recording ----

void TReplayDeck::StartRecording() {
    if (Playing()) return;
    // A player's new game on a replay's last screen is the player's own again.
    if (Watching()) Stop();
    FFinished.reset();
    Current = TReplay{};
    Current.Program = ThisProgramVersion();
    Current.Start = SaveSnapshot(Game);
    Current.CleanStartNoted = JudgeStart(Game).Clean();
    Current.Events.reserve(ReservedEvents);
    Current.Checks.reserve(ReservedChecks);
    RecordFrame = 0;
    // The same input goes into the snapshot, so Play starts from equal bits and only a later
    // change needs an event.
    LastInput = InputBits(Game.Input);
    FRecording = true;
}

void TReplayDeck::CutRecording() {
    if (FRecording) FinishRecording(false);
}

void TReplayDeck::DropRecording() {
    FRecording = false;
    Current = TReplay{};
}

// Closes Current and hands it over. Restarts are stamped one frame ahead: after frame 500 one
// carries 501, which EncodeReplay would refuse as outside a replay of 500 frames, so it is taken
// off first. FFinished is set before the callback, which therefore gets the same object Finished()
// returns and may change it.
void TReplayDeck::FinishRecording(bool gameOver) {
    // A display restart after the last frame belongs to no frame of the replay.
    while (!Current.Events.empty() && Current.Events.back().Frame > RecordFrame)
        Current.Events.pop_back();
    Current.GameOver = gameOver;
    Current.FinalScore = Game.State.Score;
    Current.Frames = RecordFrame;
    FRecording = false;
    FFinished = std::move(Current);
    Current = TReplay{};
    if (OnFinished) OnFinished(*FFinished);
}

// ---- Playback ----

void TReplayDeck::Play(TReplay replay) {
    if (replay.Rules != RulesVersion)
        throw ESnapshotError("played under rules " + std::to_string(replay.Rules) + "; this build plays rules " +
                             std::to_string(RulesVersion));
    // JudgeStart needs the start in place, so the game is replaced first and put back if the start
    // is refused. RestoreSnapshot undoes only its own failures.
    const std::vector<std::uint8_t> before = SaveSnapshot(Game);
    RestoreSnapshot(Game, replay.Start);
    // Only a start an Enter makes is played: any other is a game the program never played.
    if (const TStartJudgment start = JudgeStart(Game); !start.NewGame()) {
        RestoreSnapshot(Game, before);
        throw ESnapshotError(start.Describe());
    }
    FReplay = std::move(replay);
    FState = TState::Playing;
    Frame = 0;
    NextEvent = 0;
    NextCheck = 0;
    // Input events hold changes only; until the first one, the start's own input applies.
    PlayInput = InputBits(Game.Input);
    FPartedWhy.clear();
    // A replay of no frames is judged at once, since FrameEnds would first compare after frame 1,
    // one frame too late.
    if (FReplay.Frames == 0) {
        if (FReplay.GameOver)
            Part("the ship was not destroyed before the first frame");
        else if (Game.State.Score != FReplay.FinalScore)
            Part("score " + std::to_string(Game.State.Score) + " (recorded " + std::to_string(FReplay.FinalScore) + ")");
        else
            FState = TState::Ended;
    }
}

// FRecording and Current stay as they are, so a recording held during the replay counts as going
// on again once the state is Idle.
void TReplayDeck::Stop() {
    FState = TState::Idle;
    FReplay = TReplay{};
}

void TReplayDeck::Part(const std::string& why) {
    FState = TState::Parted;
    FPartedWhy = why;
}

TReplayCheck TReplayDeck::Probe() const {
    return {0, Game.State.Score, Game.State.Power, Game.State.Damage, Game.Random.Seed,
            static_cast<std::uint32_t>(Game.Engine.Count())};
}

// ---- The frame's hooks ----

void TReplayDeck::FrameStarts() {
    if (Playing()) {
        ++Frame;
        const auto& events = FReplay.Events;
        while (NextEvent < events.size() && events[NextEvent].Frame == Frame &&
               events[NextEvent].Kind == TReplayEventKind::DisplayRestart) {
            Game.State.PlanetTimer = 0;
            ++NextEvent;
        }
        return;
    }
    if (!Recording()) return;
    // Beyond what a file may hold, the game goes on unrecorded.
    if (RecordFrame >= replay_limits::Frames) {
        DropRecording();
        return;
    }
    ++RecordFrame;
}

bool TReplayDeck::FrameReady(bool displayReady) {
    if (Playing()) {
        const auto& events = FReplay.Events;
        if (NextEvent < events.size() && events[NextEvent].Kind == TReplayEventKind::NotReady &&
            events[NextEvent].Frame <= Frame) {
            // A run covers Value frames from its first: from frame 10 with Value 3, frames 10, 11
            // and 12 are not ready, and on 12 the sum 12 - 10 + 1 reaches 3 and the cursor moves
            // on.
            if (Frame - events[NextEvent].Frame + 1 >= events[NextEvent].Value) ++NextEvent;
            return false;
        }
        return true;
    }
    if (Recording() && !displayReady) {
        auto& events = Current.Events;
        // Adjoining frames lengthen one run: frame 10 with Value 2 covers 10 and 11, so on frame
        // 12 the sum 10 + 2 matches and Value becomes 3. An event in between starts a new run.
        if (!events.empty() && events.back().Kind == TReplayEventKind::NotReady &&
            events.back().Frame + events.back().Value == RecordFrame)
            ++events.back().Value;
        else if (events.size() < replay_limits::Events)
            events.push_back({RecordFrame, TReplayEventKind::NotReady, 1});
        else
            DropRecording();
    }
    return displayReady;
}

void TReplayDeck::FrameInput(TInputStates& states) {
    if (Playing()) {
        const auto& events = FReplay.Events;
        if (NextEvent < events.size() && events[NextEvent].Frame == Frame &&
            events[NextEvent].Kind == TReplayEventKind::Input) {
            PlayInput = events[NextEvent].Value;
            ++NextEvent;
        }
        states = InputFromBits(PlayInput);
        return;
    }
    // After a replay's end, until it is stopped, the player's keys steer nothing of it.
    if (Watching()) {
        states.clear();
        return;
    }
    if (!Recording()) return;
    const std::uint64_t bits = InputBits(states);
    if (bits == LastInput) return;
    // A recording with a change missing would play as another game, so at the limit all of it is
    // dropped.
    if (Current.Events.size() >= replay_limits::Events) {
        DropRecording();
        return;
    }
    Current.Events.push_back({RecordFrame, TReplayEventKind::Input, bits});
    LastInput = bits;
}

void TReplayDeck::FrameEnds() {
    if (Playing()) {
        const auto& checks = FReplay.Checks;
        if (NextCheck < checks.size() && checks[NextCheck].Frame == Frame) {
            TReplayCheck now = Probe();
            now.Frame = Frame;
            if (now != checks[NextCheck]) {
                Part(Differences(now, checks[NextCheck]));
                return;
            }
            ++NextCheck;
        }
        if (Frame < FReplay.Frames) return;
        // Still playing at the end of the last frame means GameEnds was not called, as it would
        // have left the Playing state.
        if (FReplay.GameOver)
            Part("the ship was not destroyed on the recorded last frame");
        else if (Game.State.Score != FReplay.FinalScore)
            Part("score " + std::to_string(Game.State.Score) + " (recorded " + std::to_string(FReplay.FinalScore) + ")");
        else
            FState = TState::Ended;
        return;
    }
    if (Recording() && RecordFrame % CheckEvery == 0) {
        TReplayCheck check = Probe();
        check.Frame = RecordFrame;
        Current.Checks.push_back(check);
    }
}

bool TReplayDeck::DisplayStarted() {
    if (Watching()) return false;
    if (Recording()) {
        auto& events = Current.Events;
        // The restart belongs to the frame about to start: after frame 41 it is stamped 42, and
        // playback applies it when FrameStarts reaches 42.
        const std::uint32_t before = RecordFrame + 1;
        // Two restarts between the same frames are one.
        const bool same = !events.empty() && events.back().Frame == before &&
                          events.back().Kind == TReplayEventKind::DisplayRestart;
        if (!same && events.size() < replay_limits::Events)
            events.push_back({before, TReplayEventKind::DisplayRestart, 0});
        else if (!same)
            DropRecording();
    }
    return true;
}

bool TReplayDeck::GameEnds() {
    if (Playing()) {
        // Destruction is a match only if it was recorded, on this very frame and with this score.
        if (!FReplay.GameOver || Frame != FReplay.Frames)
            Part(FReplay.GameOver ? "the ship was destroyed on frame " + std::to_string(Frame) + " (recorded " +
                                        std::to_string(FReplay.Frames) + ")"
                                  : "the ship was destroyed; the recording goes on");
        else if (Game.State.Score != FReplay.FinalScore)
            Part("score " + std::to_string(Game.State.Score) + " (recorded " + std::to_string(FReplay.FinalScore) + ")");
        else
            FState = TState::Ended;
        return false;
    }
    if (Watching()) return false;
    if (FRecording) FinishRecording(true);
    return true;
}

}  // namespace velkaron
