// Replays: the snapshot of a game, recording and playing back through the real main form, and the
// file format with what it does with broken files.
#include <gtest/gtest.h>
#include <time.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "harness/HeadlessGame.h"
#include "replay/GameSnapshot.h"
#include "replay/ReplayFile.h"
#include "sim/Simulator.h"
#include "support/TestSupport.h"

namespace velkaron {
namespace {

using TBytes = std::vector<std::uint8_t>;

const std::filesystem::path TraceDir = VELKARON_TRACE_DIR;

std::vector<sim::TScriptLine> LongGameScript() {
    std::ifstream in(TraceDir / "long_game.script", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return sim::ParseScript(text.str());
}

sim::TOptions RunOptions(const test::TTempDir& dir, std::uint32_t seed, int frames = 2800) {
    sim::TOptions options;
    options.Frames = frames;
    options.Seed = seed;
    options.Directory = dir.Path().string();
    return options;
}

// The run's first game, as the simulator's --record keeps it.
TReplay RecordLongGame() {
    test::TTempDir dir;
    sim::TOptions options = RunOptions(dir, 42);
    options.RecordFile = "kept";
    sim::TSimulator simulator(options, LongGameScript());
    simulator.Run(nullptr);
    EXPECT_TRUE(simulator.Recorded.has_value());
    return simulator.Recorded.value_or(TReplay{});
}

// A short game: the ship fires and weaves for `frames` frames after the Enter, then the recording
// is cut there.
TReplay RecordShortGame(int frames) {
    test::TTempDir dir;
    THeadlessGame game({.Seed = 3, .WorkingDirectory = dir.Path(), .Sound = false});
    game.Frames(5);
    game.Press(vk::Enter);
    game.Hold(vk::Space);
    for (int frame = 1; frame <= frames; ++frame) {
        if (frame % 60 == 0) game.Hold(vk::Left);
        if (frame % 60 == 30) game.Release(vk::Left);
        game.Frame();
    }
    game.F().Replay.CutRecording();
    EXPECT_NE(game.F().FinishedReplay(), nullptr);
    return game.F().FinishedReplay() ? *game.F().FinishedReplay() : TReplay{};
}

sim::TVerdict Verify(const TReplay& replay) {
    test::TTempDir dir;
    return sim::VerifyReplay(RunOptions(dir, 99), replay, nullptr);
}

// ---- The snapshot ----

// What the frames after a moment depend on beyond the game: the devices and the name prompt's
// answers as the script left them, the files of the game's folder (the high-score table and what
// goes with it), and whether the game was being recorded.
struct TMoment {
    int Frame = 0;
    TBytes Snapshot;
    std::set<int> Held;
    bool Active = true;
    bool DisplayAvailable = true;
    std::deque<std::optional<std::string>> Answers;
    std::vector<std::pair<std::filesystem::path, TBytes>> Files;
    bool Recording = false;
};

// The long scripted game, snapshot every 97 frames. Each snapshot restored into a fresh game started
// from another seed runs on to the end of the script with exactly the original's trace, so the
// snapshot holds everything the frames depend on.
TEST(ReplayGame, ASnapshotAnywhereGoesOnWithTheSameTrace) {
    const std::vector<sim::TScriptLine> script = LongGameScript();
    test::TTempDir dir;
    sim::TSimulator original(RunOptions(dir, 42), script);
    std::vector<std::string> lines{""};
    std::vector<TMoment> moments;
    int last = 0;
    for (int frame = 1; frame <= 2800 && !original.Game.Window.Closed; ++frame) {
        std::ostringstream line;
        original.Step(frame, &line);
        lines.push_back(line.str());
        last = frame;
        if (frame % 97 != 0) continue;
        TMainForm& form = original.Game.F();
        TMoment moment{frame, SaveGameSnapshot(form), original.Game.Input.Held, original.Game.Input.IsActive,
                       original.Game.Display.Available, original.Game.Window.Answers, {}, form.Replay.Recording()};
        for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
            moment.Files.emplace_back(entry.path().filename(), test::ReadFile(entry.path()));
        moments.push_back(std::move(moment));
    }
    ASSERT_GE(moments.size(), 28u);

    for (const TMoment& moment : moments) {
        SCOPED_TRACE("snapshot after frame " + std::to_string(moment.Frame));
        test::TTempDir freshDir;
        for (const auto& [name, bytes] : moment.Files)
            test::WriteFile(freshDir.Path() / name, bytes);
        sim::TSimulator fresh(RunOptions(freshDir, 1000 + static_cast<std::uint32_t>(moment.Frame)), {});
        // A second of the title first: the frame timer's count of frames per second, which the trace
        // shows, is the machine's measure and no part of the game.
        fresh.Game.Frames(60);
        RestoreGameSnapshot(fresh.Game.F(), moment.Snapshot);
        fresh.Game.Input.Held = moment.Held;
        fresh.Game.Input.IsActive = moment.Active;
        fresh.Game.Display.Available = moment.DisplayAvailable;
        fresh.Game.Window.Answers = moment.Answers;
        if (moment.Recording) fresh.Game.F().Replay.StartRecording();

        std::size_t next = 0;
        for (int frame = moment.Frame + 1; frame <= last; ++frame) {
            while (next < script.size() && script[next].Frame <= frame) {
                if (script[next].Frame == frame) fresh.Apply(script[next]);
                ++next;
            }
            std::ostringstream line;
            fresh.Step(frame, &line);
            ASSERT_EQ(line.str(), lines[static_cast<std::size_t>(frame)]) << "frame " << frame;
        }
    }
}

TEST(ReplayGame, RestoringDrawsNoRandomNumberPlaysNoSoundAndGivesBackTheSameBytes) {
    test::TTempDir dir;
    THeadlessGame game({.Seed = 8, .WorkingDirectory = dir.Path()});
    game.Frames(5);
    game.Press(vk::Enter);
    // On to a moment with every kind of actor about: a planet, meteors, light ships, gunships and
    // their shots, then a few of the ship's shots. The ship is kept whole on the way.
    const auto classes = [&] {
        std::set<std::string> names;
        for (int i = 0; i < game.F().DXSpriteEngine.Count(); ++i)
            names.insert(std::string(game.F().DXSpriteEngine.Items(i).ClassName()));
        return names;
    };
    const std::set<std::string> enemies{"TPlanetSprite", "TMeteor", "TEnemyShip1", "TEnemyShip2", "TEnemyTama"};
    std::set<std::string> every = enemies;
    every.insert({"TScrollBackground", "TPlayerSprite", "TTamaSprite"});
    for (int frame = 0; frame < 1700 && classes() != every; ++frame) {
        if (std::ranges::includes(classes(), enemies)) game.Hold(vk::Space);
        game.Frame();
        game.F().Damage = 0;
    }
    ASSERT_EQ(classes(), every);
    const TBytes snapshot = SaveGameSnapshot(game.F());
    const std::uint32_t seed = game.F().RandomGenerator.Seed;

    test::TTempDir otherDir;
    THeadlessGame other({.Seed = 77, .WorkingDirectory = otherDir.Path()});
    other.Frames(3);
    other.Hold(vk::Space);
    const std::size_t soundsBefore = other.Sound.Started.size();
    RestoreGameSnapshot(other.F(), snapshot);
    EXPECT_EQ(other.F().RandomGenerator.Seed, seed);
    EXPECT_EQ(other.Sound.Started.size(), soundsBefore);
    EXPECT_EQ(SaveGameSnapshot(other.F()), snapshot);

    // The shot links came back with the rest: both games go on alike.
    other.Frames(200);
    game.Frames(200);
    EXPECT_EQ(SaveGameSnapshot(other.F()), SaveGameSnapshot(game.F()));
}

TEST(ReplayGame, ABrokenSnapshotChangesNothing) {
    test::TTempDir dir;
    THeadlessGame game({.Seed = 8, .WorkingDirectory = dir.Path(), .Sound = false});
    game.Frames(5);
    game.Press(vk::Enter);
    game.Hold(vk::Space);
    game.Frames(400);
    const TBytes good = SaveGameSnapshot(game.F());

    test::TTempDir otherDir;
    THeadlessGame other({.Seed = 77, .WorkingDirectory = otherDir.Path(), .Sound = false});
    other.Frames(30);
    const TBytes before = SaveGameSnapshot(other.F());
    std::vector<TBytes> broken;
    for (std::size_t n = 0; n < good.size(); n += good.size() < 2000 ? 1 : 97)
        broken.emplace_back(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n));
    for (std::size_t n = good.size() - 40; n < good.size(); ++n)
        broken.emplace_back(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n));
    TBytes longer = good;
    longer.push_back(0);
    broken.push_back(longer);
    // A class name, a picture, a flag and a count each turned into something no game holds.
    for (const std::size_t at : {std::size_t{4}, std::size_t{8}, good.size() / 2, good.size() - 5}) {
        TBytes flipped = good;
        flipped[at] ^= 0xFF;
        broken.push_back(flipped);
    }
    int failed = 0;
    for (const TBytes& bytes : broken) {
        try {
            RestoreGameSnapshot(other.F(), bytes);
            ASSERT_EQ(bytes.size(), good.size()) << "a cut or extended snapshot was taken";
            RestoreGameSnapshot(other.F(), before);
        } catch (const ESnapshotError& e) {
            ++failed;
            EXPECT_NE(std::string(e.what()), "");
            ASSERT_EQ(SaveGameSnapshot(other.F()), before) << "after a snapshot of " << bytes.size() << " bytes: "
                                                           << e.what();
        }
    }
    EXPECT_GE(failed, static_cast<int>(broken.size()) - 4);
    other.Frames(50);  // and the game plays on
}

// ---- Recording and playback ----

TEST(ReplayGame, TheLongGameIsRecordedAndPlaysBackAsRecorded) {
    const TReplay replay = RecordLongGame();
    ASSERT_TRUE(replay.GameOver);
    EXPECT_GT(replay.FinalScore, 0);
    EXPECT_EQ(replay.Program, ThisProgramVersion());
    EXPECT_EQ(replay.Checks.size(), replay.Frames / CheckEvery);
    // The script's display went away for frames 500 to 519 of the run; the game's frame 1 was the run's 5.
    const bool displayGap =
        std::any_of(replay.Events.begin(), replay.Events.end(), [](const TReplayEvent& e) {
            return e.Kind == TReplayEventKind::NotReady && e.Frame == 496 && e.Value == 20;
        });
    EXPECT_TRUE(displayGap);

    const sim::TVerdict verdict = Verify(DecodeReplay(EncodeReplay(replay)));
    EXPECT_TRUE(verdict.Matched) << verdict.Why;
    EXPECT_EQ(verdict.Score, replay.FinalScore);
    EXPECT_EQ(verdict.Frames, replay.Frames);
}

TEST(ReplayGame, EveryGameIsRecordedBeforeItsHighScorePrompt) {
    test::TTempDir dir;
    sim::TSimulator run(RunOptions(dir, 42), LongGameScript());
    TMainForm& form = run.Game.F();
    std::vector<std::pair<int, int>> finished;  // the score, and the table's best when it finished
    form.Replay.OnFinished = [&](TReplay& replay) { finished.emplace_back(replay.FinalScore, form.HiScore.Scores[0]); };
    run.Run(nullptr);
    ASSERT_EQ(finished.size(), 1u);
    EXPECT_EQ(finished[0].second, 0) << "the table had the entry before the recording was complete";
    EXPECT_EQ(form.HiScore.Scores[0], finished[0].first);
    // The second game, started from the game-over screen, was being recorded when Esc ended the run.
    EXPECT_TRUE(form.Replay.Recording());
    form.Replay.CutRecording();
    ASSERT_NE(form.FinishedReplay(), nullptr);
    EXPECT_FALSE(form.FinishedReplay()->GameOver);
    const sim::TVerdict verdict = Verify(*form.FinishedReplay());
    EXPECT_TRUE(verdict.Matched) << verdict.Why;
    EXPECT_EQ(verdict.Frames, 300u);  // from the Enter at 2500 to the Esc at 2800
}

TEST(ReplayGame, WatchingMakesNoHighScoreEntryAndLeavesTheTableAlone) {
    const TReplay replay = RecordLongGame();
    test::TTempDir dir;
    THeadlessGame game({.Seed = 5, .WorkingDirectory = dir.Path()});
    game.Frames(10);
    const TBytes tableBefore = test::ReadFile(dir.Path() / THiScoreTable::FileName);
    ASSERT_TRUE(game.F().HiScoreQualifies(replay.FinalScore));
    game.F().StartReplay(replay);
    int frames = 0;
    while (game.F().ReplayPlaying() && frames < 5000) {
        game.Frame();
        ++frames;
    }
    EXPECT_TRUE(game.F().Replay.Ended()) << game.F().Replay.PartedWhy();
    game.Frames(50);  // the game-over screen after it
    EXPECT_TRUE(game.Window.Boxes.empty());
    EXPECT_EQ(game.F().HiScore.Scores[0], 0);
    EXPECT_EQ(test::ReadFile(dir.Path() / THiScoreTable::FileName), tableBefore);
    EXPECT_EQ(game.F().FinishedReplay(), nullptr);
    EXPECT_TRUE(std::count(game.Sound.Started.begin(), game.Sound.Started.end(), "Shoot1") > 10);
}

TEST(ReplayGame, AChangedInputIsFoundAtTheNextCheck) {
    TReplay replay = RecordLongGame();
    // The first held Space becomes nothing held, until the next change.
    const auto firstInput = std::find_if(replay.Events.begin(), replay.Events.end(),
                                         [](const TReplayEvent& e) { return e.Kind == TReplayEventKind::Input; });
    ASSERT_NE(firstInput, replay.Events.end());
    ASSERT_NE(firstInput->Value, 0u);
    firstInput->Value = 0;
    const sim::TVerdict verdict = Verify(DecodeReplay(EncodeReplay(replay)));
    EXPECT_FALSE(verdict.Matched);
    EXPECT_GT(verdict.Frames, firstInput->Frame);
    EXPECT_TRUE(verdict.Frames % CheckEvery == 0 || verdict.Frames == replay.Frames) << verdict.Frames;
    EXPECT_FALSE(verdict.Why.empty());
}

// The display restarted mid-game (full screen and back) starts the planet timer again: recorded, it
// plays back; the watcher doing it while watching changes nothing of the replay.
TEST(ReplayGame, DisplayRestartsAreTheRecordingsNotTheWatchers) {
    test::TTempDir dir;
    THeadlessGame game({.Seed = 12, .WorkingDirectory = dir.Path(), .Sound = false});
    game.Frames(5);
    game.Press(vk::Enter);
    game.Frames(200);
    game.Press(vk::F3);
    game.Frames(200);
    game.Press(vk::F3);
    game.Frames(700);
    game.F().Replay.CutRecording();
    const TReplay replay = *game.F().FinishedReplay();
    EXPECT_EQ(std::count_if(replay.Events.begin(), replay.Events.end(),
                            [](const TReplayEvent& e) { return e.Kind == TReplayEventKind::DisplayRestart; }),
              2);
    EXPECT_TRUE(Verify(replay).Matched);

    game.F().StartReplay(replay);
    for (int frame = 1; game.F().ReplayPlaying() && frame < 2000; ++frame) {
        if (frame == 100 || frame == 300) game.Press(vk::F3);
        game.Frame();
    }
    EXPECT_TRUE(game.F().Replay.Ended()) << game.F().Replay.PartedWhy();

    TReplay without = replay;
    std::erase_if(without.Events, [](const TReplayEvent& e) { return e.Kind == TReplayEventKind::DisplayRestart; });
    EXPECT_FALSE(Verify(without).Matched);
}

// Bytes of a file that still pass both checksums: what a careless writer, not the disk, gets wrong.
void Reseal(TBytes& file) {
    const std::uint32_t bodySize = file[12] | file[13] << 8 | file[14] << 16 | static_cast<std::uint32_t>(file[15]) << 24;
    const auto put = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            file[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
    };
    put(16, Crc32(std::span(file).subspan(24, std::min<std::size_t>(bodySize, file.size() - 24))));
    put(20, Crc32(std::span(file).first(20)));
}

// Corruptions of a recorded game: each is a clear error when read, or a game that parts from the
// recording at a frame when played. Never anything else.
TEST(ReplayGame, ACorruptedReplayIsAClearErrorOrPartsAtAFrame) {
    const TReplay replay = RecordShortGame(600);
    const TBytes file = EncodeReplay(replay);
    const std::size_t snapshotAt = 24 + 4 + 1 + 4 + 4 + 1 + replay.Name.size() + 1 + replay.Stamp.size() + 4;
    const std::size_t eventsAt = snapshotAt + replay.Start.size();
    const std::size_t checksAt = eventsAt + 4 + replay.Events.size() * 13;
    ASSERT_EQ(checksAt + 4 + replay.Checks.size() * 24, file.size());

    struct TCase {
        std::string What;
        TBytes Bytes;
        std::string Error;  // empty: it reads, and must part when played
    };
    std::vector<TCase> cases;
    const auto flipped = [&](std::size_t at, bool reseal) {
        TBytes b = file;
        b[at] ^= 0x5A;
        if (reseal) Reseal(b);
        return b;
    };
    const auto cut = [&](std::size_t n) { return TBytes(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(n)); };
    const auto patched = [&](std::size_t at, std::uint32_t v) {
        TBytes b = file;
        for (int i = 0; i < 4; ++i)
            b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
        Reseal(b);
        return b;
    };
    const std::string size = std::to_string(file.size());
    cases.push_back({"magic", flipped(0, false), "not a replay file"});
    cases.push_back({"format version", flipped(4, false), "made by a newer version of the game"});
    for (const std::size_t at : {6, 10, 12, 15, 16, 20, 23})
        cases.push_back({"header byte " + std::to_string(at), flipped(at, false), "checksum mismatch in header"});
    for (const std::size_t at : {std::size_t{24}, std::size_t{28}, snapshotAt, snapshotAt + 5000, eventsAt,
                                 eventsAt + 5, checksAt, file.size() - 1})
        cases.push_back({"body byte " + std::to_string(at), flipped(at, false), "checksum mismatch in body"});
    cases.push_back({"empty", {}, "not a replay file"});
    cases.push_back({"cut in the magic", cut(3), "not a replay file"});
    cases.push_back({"cut in the header", cut(10), "truncated at byte 10, inside the header"});
    cases.push_back({"cut after the header", cut(24), "truncated at byte 24 of " + size});
    cases.push_back({"cut by one byte", cut(file.size() - 1), "truncated at byte " + std::to_string(file.size() - 1)});
    TBytes appended = file;
    appended.push_back(0);
    cases.push_back({"a byte appended", appended, "1 byte after the replay's end"});
    TBytes list = file;
    list[3] = 'L';
    cases.push_back({"a list's magic", list, "a list of replays, not one replay"});
    TBytes newer = file;
    newer[4] = 3;
    Reseal(newer);
    cases.push_back({"a newer format", newer, "made by a newer version of the game (format 3, this one reads 2)"});
    TBytes flags = file;
    flags[10] = 4;
    Reseal(flags);
    cases.push_back({"an unknown flag", flags, "unknown flags 4 in the header"});
    // Counts and sizes that pass the checksums: each checked before anything is made of it.
    cases.push_back({"snapshot size", patched(snapshotAt - 4, 0xFFFFFFFF), "over the limit"});
    cases.push_back({"event count", patched(eventsAt, 0x7FFFFFFF), "over the limit"});
    cases.push_back({"event count past the end", patched(eventsAt, 900000), "bytes, "});
    cases.push_back({"check count", patched(checksAt, 3), "needs 72 bytes, 48 remain"});
    cases.push_back({"frames", patched(33, 1), "outside the replay's 1 frames"});
    cases.push_back({"body size", patched(12, 100), "snapshot byte count"});
    cases.push_back({"event kind", flipped(eventsAt + 4 + 4, true), "of unknown kind"});
    cases.push_back({"event frame", patched(eventsAt + 4 + 13, 700), "outside the replay's 600 frames"});
    cases.push_back({"event frame order", patched(eventsAt + 4 + 26, 2), "out of frame order"});
    cases.push_back({"check frame", patched(checksAt + 4, 251), "check 0 at frame 251 out of place"});
    // A reading that passes everything but the game: the snapshot's generator and score.
    cases.push_back({"snapshot tag", flipped(snapshotAt, true), "not a game snapshot"});
    cases.push_back({"snapshot random state", flipped(snapshotAt + 8, true), ""});
    // A start no Enter makes is refused, never played.
    cases.push_back({"snapshot score", flipped(snapshotAt + 25, true), "not the start of a new game: Score "});
    cases.push_back({"check score", flipped(checksAt + 4 + 4, true), ""});

    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        std::string error;
        sim::TVerdict verdict;
        try {
            verdict = Verify(DecodeReplay(c.Bytes));
        } catch (const EReplayError& e) {
            error = e.what();
        } catch (const ESnapshotError& e) {
            error = e.what();
        }
        if (c.Error.empty()) {
            EXPECT_EQ(error, "");
            EXPECT_FALSE(verdict.Matched);
            EXPECT_GE(verdict.Frames, 1u);
            EXPECT_FALSE(verdict.Why.empty());
        } else {
            EXPECT_NE(error.find(c.Error), std::string::npos) << error;
        }
    }
}

// ---- The file format ----

TReplay SmallReplay(std::uint32_t frames) {
    TReplay r;
    r.Program = {1, 0};
    r.Start = {1, 2, 3, 4, 5};
    r.GameOver = true;
    r.FinalScore = -7;
    r.Frames = frames;
    r.Name = "Zoë";
    r.Stamp = "31.12.99";
    r.Events = {{1, TReplayEventKind::DisplayRestart, 0},
                {1, TReplayEventKind::Input, 0b10001},
                {2, TReplayEventKind::NotReady, 3},
                {5, TReplayEventKind::DisplayRestart, 0},
                {5, TReplayEventKind::Input, (std::uint64_t{1} << 36) - 1}};
    for (std::uint32_t f = CheckEvery; f <= frames; f += CheckEvery)
        r.Checks.push_back({f, 10, 20, 30, 0xDEADBEEF, 40});
    return r;
}

TEST(ReplayFile, OneReplayAndListsOfUpToTwentyReadBackAsWritten) {
    const TReplay one = SmallReplay(600);
    EXPECT_EQ(DecodeReplay(EncodeReplay(one)), one);
    for (const std::size_t n : {0, 1, 10, 20}) {
        std::vector<TReplay> list;
        for (std::size_t i = 0; i < n; ++i)
            list.push_back(SmallReplay(static_cast<std::uint32_t>(10 + 250 * i)));
        EXPECT_EQ(DecodeReplayList(EncodeReplayList(list)), list);
    }
    EXPECT_THROW(EncodeReplayList(std::vector<TReplay>(21)), EReplayError);
    // Each kind of file said to be the other.
    const auto message = [](auto read) {
        try {
            read();
        } catch (const EReplayError& e) {
            return std::string(e.what());
        }
        return std::string("read");
    };
    const TBytes single = EncodeReplay(one);
    const TBytes list = EncodeReplayList(std::vector<TReplay>{one});
    EXPECT_EQ(message([&] { DecodeReplayList(single); }), "one replay, not a list of replays");
    EXPECT_EQ(message([&] { DecodeReplay(list); }), "a list of replays, not one replay");
    TBytes tooMany = EncodeReplayList(std::vector<TReplay>{});
    tooMany[6] = 21;
    const std::uint32_t crc = Crc32(std::span(tooMany).first(8));
    for (int i = 0; i < 4; ++i)
        tooMany[8 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(crc >> (8 * i));
    EXPECT_EQ(message([&] { DecodeReplayList(tooMany); }), "a list of 21 replays, over the limit of 20");
    TBytes cutList = list;
    cutList.resize(list.size() - 1);
    EXPECT_NE(message([&] { DecodeReplayList(cutList); }).find("replay 1 of 1: truncated at byte"), std::string::npos);
}

TEST(ReplayFile, WhatCannotBeReadBackIsNotWritten) {
    const struct {
        const char* What;
        void (*Spoil)(TReplay&);
    } cases[] = {
        {"a long name", [](TReplay& r) { r.Name.assign(256, 'x'); }},
        {"an event after the end", [](TReplay& r) { r.Events.push_back({601, TReplayEventKind::Input, 1}); }},
        {"events out of order", [](TReplay& r) { std::swap(r.Events[0], r.Events[4]); }},
        {"an input beyond 36 states", [](TReplay& r) { r.Events[1].Value = std::uint64_t{1} << 36; }},
        {"input inside a run without display", [](TReplay& r) { r.Events[3] = {3, TReplayEventKind::Input, 0}; }},
        {"a run past the end", [](TReplay& r) { r.Events[2].Value = 600; }},
        {"a check off its frame", [](TReplay& r) { r.Checks[0].Frame = 249; }},
        {"a snapshot over 1 MiB", [](TReplay& r) { r.Start.resize(replay_limits::SnapshotBytes + 1); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        TReplay r = SmallReplay(600);
        c.Spoil(r);
        EXPECT_THROW(EncodeReplay(r), EReplayError);
    }
}

TEST(ReplayFile, FilesNameTheirCause) {
    test::TTempDir dir;
    const auto path = dir.Path() / "game.vkr";
    WriteReplayFile(path, SmallReplay(300));
    EXPECT_EQ(ReadReplayFile(path), SmallReplay(300));
    const auto cause = [](const std::filesystem::path& p) {
        try {
            ReadReplayFile(p);
        } catch (const EReplayError& e) {
            return std::string(e.what());
        }
        return std::string("read");
    };
    test::WriteFile(dir.Path() / "text.vkr", {'h', 'e', 'l', 'l', 'o'});
    EXPECT_EQ(cause(dir.Path() / "text.vkr"), "cannot read " + (dir.Path() / "text.vkr").string() + ": not a replay file");
    EXPECT_EQ(cause(dir.Path() / "none.vkr"),
              "cannot read " + (dir.Path() / "none.vkr").string() + ": No such file or directory");
    EXPECT_EQ(cause(dir.Path()), "cannot read " + dir.Path().string() + ": it is a folder");
    EXPECT_EQ(Crc32(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>("123456789"), 9)), 0xCBF43926u);
}

}  // namespace
}  // namespace velkaron
