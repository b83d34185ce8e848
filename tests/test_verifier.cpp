// A replay's verification on the rules alone: frame for frame the same game as the drawn one, its
// bounds, and nothing shared, shown or written.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "harness/HeadlessGame.h"
#include "harness/Verifier.h"
#include "replay/GameSnapshot.h"
#include "replay/ReplayFile.h"
#include "sim/Simulator.h"
#include "support/TestSupport.h"

namespace velkaron {
namespace {

const std::filesystem::path TraceDir = VELKARON_TRACE_DIR;

// The first game of a trace's script, as the simulator's --record keeps it.
TReplay RecordScript(const std::string& script, std::uint32_t seed, int frames) {
    std::ifstream in(TraceDir / script, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    test::TTempDir dir;
    sim::TOptions options;
    options.Frames = frames;
    options.Seed = seed;
    options.Directory = dir.Path().string();
    options.RecordFile = "kept";
    sim::TSimulator simulator(options, sim::ParseScript(text.str()));
    simulator.Run(nullptr);
    EXPECT_TRUE(simulator.Recorded.has_value()) << script;
    return simulator.Recorded.value_or(TReplay{});
}

// A game with the display restarted twice (full screen and back), cut short.
TReplay RecordDisplayRestarts() {
    test::TTempDir dir;
    THeadlessGame game({.Seed = 12, .WorkingDirectory = dir.Path(), .Sound = false});
    game.Frames(5);
    game.Press(vk::Enter);
    game.Hold(vk::Space);
    game.Frames(200);
    game.Press(vk::F3);
    game.Frames(200);
    game.Press(vk::F3);
    game.Frames(300);
    game.F().Replay.CutRecording();
    return *game.F().FinishedReplay();
}

const TReplay& LongGame() {
    static const TReplay replay = RecordScript("long_game.script", 42, 2800);
    return replay;
}

const TReplay& Restarts() {
    static const TReplay replay = RecordDisplayRestarts();
    return replay;
}

struct TRecorded {
    std::string Name;
    TReplay Replay;
};

// Games that end with the ship destroyed, one cut short with the display restarted, one that
// parts from its recording.
std::vector<TRecorded> Recorded() {
    TReplay changed = LongGame();
    const auto input = std::find_if(changed.Events.begin(), changed.Events.end(),
                                    [](const TReplayEvent& e) { return e.Kind == TReplayEventKind::Input; });
    if (input != changed.Events.end()) input->Value = 0;
    return {{"long game (display away, window in the back)", LongGame()},
            {"name prompt game", RecordScript("name_prompt.script", 7, 1600)},
            {"display restarts, cut short", Restarts()},
            {"long game, its first input dropped (parts)", changed}};
}

// What the frames change most, cheap enough to compare every frame; the whole snapshot now and then.
auto Probe(TMainForm& f) {
    return std::make_tuple(f.RandomGenerator.Seed, f.DXSpriteEngine.Count(), f.Score, f.Damage, f.Power, f.Screen,
                           f.OverTimer, f.PlanetTimer, f.SpawnClock, f.ScrollSpeed);
}

// The rules-only form and the drawn game, from the same start, stay the same game every frame of
// the replay and for a while after its end (the game-over screen's views take turns by a timer the
// drawing used to move); PlayBack's verdict is the drawn game's.
TEST(Verifier, TheRulesAloneAreTheDrawnGameFrameForFrame) {
    const std::vector<TRecorded> games = Recorded();
    for (const TRecorded& recorded : games) {
        SCOPED_TRACE(recorded.Name);
        const TReplay& replay = recorded.Replay;
        ASSERT_GT(replay.Frames, 250u);
        test::TTempDir dir;
        THeadlessGame drawn({.Seed = 5, .WorkingDirectory = dir.Path(), .Sound = false});
        drawn.Frames(10);
        TRulesGame rules;
        drawn.F().StartReplay(replay);
        rules.F().StartReplay(replay);
        ASSERT_EQ(SaveGameSnapshot(drawn.F()), SaveGameSnapshot(rules.F()));

        // The drawn game's verdict, as the frame where its replay stopped left it.
        TPlayback verdict;
        const std::uint32_t frames = replay.Frames + 600;
        for (std::uint32_t frame = 1; frame <= frames; ++frame) {
            const bool playing = drawn.F().ReplayPlaying();
            drawn.Frame();
            rules.F().GameStep(true);
            ASSERT_EQ(Probe(drawn.F()), Probe(rules.F())) << "frame " << frame;
            if (frame % 25 == 0 || frame == frames) {
                ASSERT_EQ(SaveGameSnapshot(drawn.F()), SaveGameSnapshot(rules.F())) << "frame " << frame;
            }
            if (playing && !drawn.F().ReplayPlaying()) {
                verdict = {drawn.F().Replay.Ended(), drawn.F().Score, drawn.F().Replay.FramesPlayed(),
                           drawn.F().Replay.PartedWhy(), false};
                EXPECT_FALSE(rules.F().ReplayPlaying());
            }
        }
        EXPECT_EQ(rules.Display.Starts, 0);
        EXPECT_FALSE(rules.Sound.IsOpen);
        EXPECT_TRUE(rules.Window.Boxes.empty());

        const TPlayback played = PlayBack(replay, {});
        EXPECT_EQ(played.Matched, verdict.Matched);
        EXPECT_EQ(played.Score, verdict.Score);
        EXPECT_EQ(played.Frames, verdict.Frames);
        EXPECT_EQ(played.Why, verdict.Why);
        EXPECT_FALSE(played.OverBudget);
    }
    EXPECT_TRUE(PlayBack(games[0].Replay, {}).Matched);
    EXPECT_FALSE(PlayBack(games[3].Replay, {}).Matched);
}

// A replay longer than the bound is refused before anything is built or played; one of exactly the
// bound plays.
TEST(Verifier, AReplayOverTheFrameBoundIsRefusedAtOnce) {
    const TReplay& replay = Restarts();
    struct TCase {
        std::uint32_t MaxFrames;
        bool Refused;
    };
    for (const TCase c : {TCase{0, true}, TCase{replay.Frames - 1, true}, TCase{replay.Frames, false}}) {
        SCOPED_TRACE(c.MaxFrames);
        bool started = false;
        const auto play = [&] {
            return PlayBack(replay, {.MaxFrames = c.MaxFrames}, [&](TMainForm&) { started = true; });
        };
        if (c.Refused) {
            try {
                play();
                ADD_FAILURE() << "played";
            } catch (const EReplayError& e) {
                EXPECT_EQ(std::string(e.what()),
                          std::to_string(replay.Frames) + " frames, over the bound of " + std::to_string(c.MaxFrames));
            }
            EXPECT_FALSE(started);
        } else {
            EXPECT_TRUE(play().Matched);
            EXPECT_TRUE(started);
        }
    }
}

// onStart sees the restored start; a start that cannot be restored is ESnapshotError, unplayed.
TEST(Verifier, TheStartIsShownBeforeTheFirstFrameAndABrokenOneThrows) {
    const TReplay& replay = Restarts();
    std::vector<std::uint8_t> seen;
    int framesSeen = -1;
    PlayBack(replay, {}, [&](TMainForm& form) {
        seen = SaveGameSnapshot(form);
        framesSeen = static_cast<int>(form.Replay.FramesPlayed());
    });
    EXPECT_EQ(seen, replay.Start);
    EXPECT_EQ(framesSeen, 0);

    TReplay broken = replay;
    broken.Start.resize(broken.Start.size() / 2);
    EXPECT_THROW(PlayBack(broken, {}), ESnapshotError);
}

// A CPU-time bound stops the playback, said so, short of its end.
TEST(Verifier, TheCpuBudgetStopsThePlayback) {
    const TReplay& replay = Restarts();
    const TPlayback played = PlayBack(replay, {.CpuSeconds = 1e-9});
    EXPECT_TRUE(played.OverBudget);
    EXPECT_FALSE(played.Matched);
    EXPECT_LT(played.Frames, replay.Frames);
    EXPECT_NE(played.Why.find("budget"), std::string::npos) << played.Why;
}

// Playbacks on threads of one process give each the verdict it gives alone, and none leaves a file
// in the working folder.
TEST(Verifier, PlaybacksRunSideBySideOnThreadsAndWriteNothing) {
    const std::vector<TRecorded> games = Recorded();
    std::vector<TPlayback> alone;
    for (const TRecorded& recorded : games)
        alone.push_back(PlayBack(recorded.Replay, {}));

    test::TTempDir dir;
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(dir.Path());
    std::vector<TPlayback> together(alone.size() * 2);
    {
        std::vector<std::thread> threads;
        for (std::size_t i = 0; i < together.size(); ++i)
            threads.emplace_back([&, i] { together[i] = PlayBack(games[i % games.size()].Replay, {}); });
        for (std::thread& thread : threads)
            thread.join();
    }
    std::filesystem::current_path(before);

    for (std::size_t i = 0; i < together.size(); ++i) {
        const TPlayback& a = alone[i % alone.size()];
        const TPlayback& t = together[i];
        EXPECT_EQ(std::tie(t.Matched, t.Score, t.Frames, t.Why), std::tie(a.Matched, a.Score, a.Frames, a.Why)) << i;
    }
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
}

}  // namespace
}  // namespace velkaron
