// Replays kept beside the high-score table, watched from the high-score view, and shared: the
// game's side of replays, on whole headless games.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "harness/HeadlessGame.h"
#include "replay/ReplayFile.h"
#include "shell/CommandLine.h"
#include "shell/HiScoreReplays.h"
#include "support/TestSupport.h"

using namespace velkaron;
using namespace velkaron::test;
namespace fs = std::filesystem;

namespace {

// Two games started on the same folder share its score table and replay file, so a second call
// stands for a later start or for another copy running beside the first. The seed sets them apart.
std::unique_ptr<THeadlessGame> StartIn(const fs::path& folder, std::uint32_t seed = 1) {
    THeadlessOptions options;
    options.WorkingDirectory = folder;
    options.Seed = seed;
    options.Sound = false;
    return std::make_unique<THeadlessGame>(options);
}

// Enter, then up into the enemies, firing at first: the ship is destroyed within a minute of play.
// Returns with the game-over screen up and the prompt answered with name.
void PlayToGameOver(THeadlessGame& game, const std::string& name) {
    // The answer has to be queued before play, since the prompt takes it inside the loop below,
    // when the game ends.
    game.Window.Answers.push_back(name);
    game.Frames(5);
    game.Press(vk::Enter);
    game.Hold(vk::Up);
    game.Hold('Z');
    // The bound keeps a ship that survives from hanging the test; the assertion at the end then
    // reports it. Firing stops at frame 300, which leaves the ship flying into the enemies without
    // shooting.
    for (int frame = 0; frame < 3000 && game.F().Screen != TScreen::GameOver; ++frame) {
        if (frame == 300) game.Release('Z');
        game.Frame();
    }
    // Both keys are let go here whatever happened: a game that ends before frame 300 leaves the
    // loop with Z still held, and a held key would carry over into what the caller does next.
    game.Release(vk::Up);
    game.Release('Z');
    // A fatal assertion in a helper returns from the helper only. The calling test goes on, so its
    // own checks fail as well when the game did not end.
    ASSERT_EQ(game.F().Screen, TScreen::GameOver);
}

// Decodes the file on the disk, so a test sees what a save wrote and not what a running game holds
// in memory.
std::vector<TReplay> ReplaysIn(const fs::path& folder) {
    return DecodeReplayList(ReadFile(folder / THiScoreReplays::FileName));
}

THiScoreTable TableIn(const fs::path& folder) {
    const auto bytes = ReadFile(folder / THiScoreTable::FileName);
    // FromBytes takes a span of exactly 380 bytes, and building one over a shorter buffer would
    // read past its end. A wrong size is recorded as a failure and an empty table goes back,
    // because ASSERT macros cannot be used in a function that returns a value.
    if (bytes.size() != 380) {
        ADD_FAILURE() << "HiScore.tab is " << bytes.size() << " bytes";
        return {};
    }
    return THiScoreTable::FromBytes(std::span<const std::uint8_t, 380>(bytes.data(), 380));
}

}  // namespace

TEST(ReplayKeeping, AGameInTheTableLeavesItsReplayThatPlaysToTheSameScore) {
    TTempDir dir;
    auto game = StartIn(dir.Path());
    PlayToGameOver(*game, "Ace");
    const int score = game->F().Score;

    const std::vector<TReplay> kept = ReplaysIn(dir.Path());
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].Name, "Ace");
    EXPECT_EQ(kept[0].FinalScore, score);
    EXPECT_TRUE(ReplayMatches(kept[0], TableIn(dir.Path()), 1));

    // The simulator plays the kept list through, as it plays a shared replay.
    const std::string verify = std::string(VELKARON_SIM) + " --verify '" + (dir.Path() / THiScoreReplays::FileName).string() +
                               "' > '" + (dir.Path() / "verify.txt").string() + "'";
    // The command goes through the shell, where the single quotes keep a path with spaces in one
    // piece. The result is 0 only if the simulator ran and exited with 0, so a replay it refuses
    // fails here.
    EXPECT_EQ(std::system(verify.c_str()), 0);
    const auto said = ReadFile(dir.Path() / "verify.txt");
    EXPECT_NE(std::string(said.begin(), said.end()).find("replay 1 of 1 (Ace, "), std::string::npos);

    // A later start finds it for rank 1, and only there.
    auto later = StartIn(dir.Path(), 99);
    EXPECT_NE(later->F().HiScoreReplays.For(later->F().HiScore, 1), nullptr);
    EXPECT_EQ(later->F().HiScoreReplays.For(later->F().HiScore, 2), nullptr);
}

TEST(ReplayKeeping, WatchingFromTheHiScoreViewEndsOnTheScoreAndGivesTheGameBack) {
    // Each speed gets a folder and a game of its own, so the second pass does not start from files
    // the first one left.
    for (const int speed : {1, 4}) {
        SCOPED_TRACE(speed);
        TTempDir dir;
        auto game = StartIn(dir.Path());
        PlayToGameOver(*game, "Ace");
        const int score = game->F().Score;
        game->Frames(10);
        ASSERT_TRUE(game->F().HiScoreViewShown());
        // Both files and the whole game state are taken before watching starts. They are compared
        // at the end, because a replay runs in the same game object and must leave no trace in it
        // or on the disk.
        const auto table = ReadFile(dir.Path() / THiScoreTable::FileName);
        const auto replays = ReadFile(dir.Path() / THiScoreReplays::FileName);
        const std::vector<std::uint8_t> before = SaveGameSnapshot(game->F());

        // Digits mean two things: on the high-score view 1 picks the replay of rank 1, and once it
        // plays a digit sets the speed. The order of these two presses therefore matters.
        game->Press('1');
        ASSERT_TRUE(game->F().Replay.Playing());
        if (speed != 1) game->Press('0' + speed);
        EXPECT_EQ(game->F().WatchSpeed(), speed);
        int ticks = 0;
        while (game->F().Replay.Playing() && ticks < 5000) {
            game->Frame();
            ++ticks;
        }
        EXPECT_TRUE(game->F().Replay.Ended());
        EXPECT_EQ(game->F().Score, score);
        const auto frames = static_cast<int>(game->F().Replay.FramesPlayed());
        // One tick may play several recorded frames. At speed 4 a replay of 1001 frames may take
        // 1001 / 4 + 2 = 252 ticks: 250 full ones, one for the frame the division drops, and one
        // to spare.
        EXPECT_LE(ticks, frames / speed + 2);
        // The frames after the end keep the replay's screen until the player leaves it.
        game->Frames(20);
        EXPECT_TRUE(game->F().Replay.Watching());

        // The two passes leave by different keys, so both ways out are covered.
        game->Press(speed == 1 ? vk::Escape : vk::Enter);
        EXPECT_FALSE(game->F().Replay.Watching());
        EXPECT_FALSE(game->Window.Closed) << "Esc stops the replay, not the game";
        EXPECT_EQ(SaveGameSnapshot(game->F()), before);
        EXPECT_EQ(ReadFile(dir.Path() / THiScoreTable::FileName), table);
        EXPECT_EQ(ReadFile(dir.Path() / THiScoreReplays::FileName), replays);
    }
}

TEST(ReplayKeeping, AFileThatHoldsNoReplaysIsSetAsideAtTheSaveAndNothingIsLost) {
    const struct {
        const char* Case;
        std::vector<std::uint8_t> Bytes;
    } cases[] = {
        {"three bytes", {1, 2, 3}},
        {"text", std::vector<std::uint8_t>(4000, 'x')},
        {"a single replay's file, not a list", [] {
             TReplay r;
             // These bytes are no real snapshot, which is enough here: the replay is only encoded,
             // to get a well-formed file of the wrong kind, and its start is not restored.
             r.Start = {1, 2, 3};
             return EncodeReplay(r);
         }()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Case);
        TTempDir dir;
        WriteFile(dir.Path() / "HiScore.rpl.unread", {9});  // an older one stays as it is
        WriteFile(dir.Path() / THiScoreReplays::FileName, c.Bytes);
        auto game = StartIn(dir.Path());
        // The warning is there right after the start, before any save, and already gives the name
        // the file will get. HiScore.rpl.unread is taken, so the number moves on to 2.
        EXPECT_NE(game->F().HiScoreReplays.LoadWarning().find("HiScore.rpl.unread-2"), std::string::npos)
            << game->F().HiScoreReplays.LoadWarning();
        PlayToGameOver(*game, "Ace");
        // The old bytes must arrive unchanged under the new name, while the list written in their
        // place holds just the game played now.
        EXPECT_EQ(ReadFile(dir.Path() / "HiScore.rpl.unread-2"), c.Bytes);
        EXPECT_EQ(ReadFile(dir.Path() / "HiScore.rpl.unread"), std::vector<std::uint8_t>{9});
        EXPECT_EQ(ReplaysIn(dir.Path()).size(), 1u);
    }
}

TEST(ReplayKeeping, TwoCopiesInOneFolderKeepEachOthersReplays) {
    TTempDir dir;
    auto a = StartIn(dir.Path(), 1);
    auto b = StartIn(dir.Path(), 2);
    // Both copies started before either saved, so the first has no knowledge of Bee when its own
    // game ends. A save made from its memory alone would drop Bee; it has to take in what the disk
    // holds by then.
    PlayToGameOver(*b, "Bee");
    PlayToGameOver(*a, "Ace");
    std::vector<std::string> names;
    for (const TReplay& r : ReplaysIn(dir.Path()))
        names.push_back(r.Name);
    // Sorted because this test asks which replays survive, not their ranks.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Ace", "Bee"}));
}

TEST(ReplayKeeping, OnlyEntriesOfTheTableKeepAReplayOneEach) {
    THiScoreTable table;
    table.InsertAt(1, "1/1/26", "Ace", 500);
    table.InsertAt(2, "1/1/26", "Bee", 300);
    // Ranks 2 and 3 are equal in date, name and score. Matching alone cannot tell them apart, so
    // each entry has to use up one replay, or one replay could serve both and a third could slip
    // in.
    table.InsertAt(3, "1/1/26", "Bee", 300);
    // The stamp is the same throughout, so name, score and the game-over flag decide each case
    // below.
    const auto replay = [](const std::string& name, int score, bool over = true) {
        TReplay r;
        r.Name = name;
        r.Stamp = "1/1/26";
        r.FinalScore = score;
        r.GameOver = over;
        return r;
    };
    const struct {
        const char* Case;
        std::vector<TReplay> Candidates;
        std::vector<std::string> Kept;  // by name, in rank order
    } cases[] = {
        {"none", {}, {}},
        {"in rank order, whatever the order given", {replay("Bee", 300), replay("Ace", 500)}, {"Ace", "Bee"}},
        {"two equal entries take two replays, a third drops", {replay("Bee", 300), replay("Bee", 300), replay("Bee", 300)},
         {"Bee", "Bee"}},
        {"a score that fell out of the table drops", {replay("Cid", 100)}, {}},
        {"another name with the same score drops", {replay("Ace", 300)}, {}},
        {"a game cut short is never an entry's", {replay("Ace", 500, false)}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Case);
        std::vector<std::string> kept;
        for (const TReplay& r : ReplaysForTable(table, c.Candidates))
            kept.push_back(r.Name);
        EXPECT_EQ(kept, c.Kept);
    }
}

TEST(ReplayKeeping, TwoTablesKeepTheReplaysOfBothEachEntryOnce) {
    // The table a save writes, and the one on the disk it pushes Cid out of.
    THiScoreTable saving, onDisk;
    saving.InsertAt(1, "1/1/26", "Ace", 500);
    saving.InsertAt(2, "1/1/26", "Bee", 300);
    saving.InsertAt(3, "1/1/26", "Bee", 300);
    onDisk.InsertAt(1, "1/1/26", "Bee", 300);
    onDisk.InsertAt(2, "1/1/26", "Bee", 300);
    onDisk.InsertAt(3, "1/1/26", "Cid", 100);
    std::vector<TReplay> candidates;
    // The first element names std::pair and so fixes the type for the plain braces after it. The
    // candidates run from the lowest score up, which shows that the order of the result comes from
    // the tables.
    for (const auto& [name, score] : {std::pair{"Cid", 100}, {"Bee", 300}, {"Bee", 300}, {"Bee", 300}, {"Ace", 500}}) {
        TReplay r;
        r.Name = name;
        r.Stamp = "1/1/26";
        r.FinalScore = score;
        r.GameOver = true;
        candidates.push_back(r);
    }
    std::vector<std::string> kept;
    // Bee's two entries stand in both tables but count once, so two of the three Bee replays stay,
    // not three. Ace is only in the first table and Cid only in the second, and both are kept,
    // with the first table's entries leading.
    for (const TReplay& r : ReplaysForTables({&saving, &onDisk}, candidates))
        kept.push_back(r.Name);
    EXPECT_EQ(kept, (std::vector<std::string>{"Ace", "Bee", "Bee", "Cid"}));
}

TEST(ReplayKeeping, AReadOnlyFolderStillSavesTheTableAndPlaysOn) {
    TTempDir dir;
    // Run as root, the permission bits set below would not hold anything back.
    AsUnprivilegedUser(dir.Path(), [&] {
        auto game = StartIn(dir.Path());
        // Without its write bit a folder takes no new files, though a file already in it can still
        // be written. The game therefore has to start first, while the folder is still writable.
        fs::permissions(dir.Path(), fs::perms::owner_read | fs::perms::owner_exec);
        PlayToGameOver(*game, "Ace");
        EXPECT_EQ(TableIn(dir.Path()).Scores[0], game->F().Score);
        EXPECT_FALSE(fs::exists(dir.Path() / THiScoreReplays::FileName));
        for (const auto& box : game->Window.Boxes)
            EXPECT_NE(box.Kind, "error") << "the table's save worked: no box for the replay: " << box.Text;
        game->Frames(50);
        // Given back so that the folder's contents can be removed again.
        fs::permissions(dir.Path(), fs::perms::owner_all);
    });
}

TEST(ReplayFileNames, OnlyPlainCharactersOfTheNameReachTheFile) {
    // A run of other characters becomes one underscore, and none is left at the start:
    // "../../etc/passwd" gives etc_passwd, and in "Zoë K" the ë and the space together give Zo_K.
    // A name with nothing left becomes player, and a long one is cut at 20 characters, so the
    // alphabet ends at t.
    const struct {
        int Rank;
        const char* Name;
        const char* File;
    } cases[] = {
        {1, "Ace", "velkaron-rank1-Ace.vkr"},
        {10, "Zoë K", "velkaron-rank10-Zo_K.vkr"},
        {2, "../../etc/passwd", "velkaron-rank2-etc_passwd.vkr"},
        {3, "C:\\Windows\\x", "velkaron-rank3-C_Windows_x.vkr"},
        {4, "", "velkaron-rank4-player.vkr"},
        {5, "ëëë", "velkaron-rank5-player.vkr"},
        {6, "abcdefghijklmnopqrstuvwxyz", "velkaron-rank6-abcdefghijklmnopqrst.vkr"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReplayFileName(c.Rank, c.Name), c.File) << c.Name;
}

TEST(CommandLine, EachOptionAndItsMistakes) {
    using A = TCommandLine::TAction;
    // The arguments come without the program's name, so an empty list is a plain start. Ranks 1
    // and 10 are the ends of the accepted range, with 0, 11 and -1 just outside it or negative.
    const struct {
        std::vector<std::string> Args;
        A Action;
        std::string File;
        int Rank;
    } cases[] = {
        {{}, A::Play, "", 0},
        {{"--help"}, A::Help, "", 0},
        {{"-h"}, A::Help, "", 0},
        {{"--replay", "game.vkr"}, A::Play, "game.vkr", 0},
        {{"--export-replay", "1", "out.vkr"}, A::ExportReplay, "out.vkr", 1},
        {{"--export-replay", "10", "out.vkr"}, A::ExportReplay, "out.vkr", 10},
        {{"--export-replay", "0", "out.vkr"}, A::Error, "", 0},
        {{"--export-replay", "11", "out.vkr"}, A::Error, "", 0},
        {{"--export-replay", "-1", "out.vkr"}, A::Error, "", 0},
        {{"--export-replay", "1"}, A::Error, "", 0},
        {{"--replay"}, A::Error, "", 0},
        {{"--replay", "a", "b"}, A::Error, "", 0},
        {{"--help", "x"}, A::Error, "", 0},
        {{"game.vkr"}, A::Error, "", 0},
    };
    for (const auto& c : cases) {
        const TCommandLine line = ParseCommandLine(c.Args);
        EXPECT_EQ(line.Action, c.Action) << ::testing::PrintToString(c.Args);
        // The File column is read by action: the replay to open for Play, the file to write for
        // ExportReplay. For Help and Error it is not compared.
        if (c.Action == A::Play) {
            EXPECT_EQ(line.ReplayFile, c.File);
        }
        if (c.Action == A::ExportReplay) {
            EXPECT_EQ(line.OutFile, c.File);
            EXPECT_EQ(line.Rank, c.Rank);
        }
        if (c.Action == A::Error) {
            EXPECT_FALSE(line.Error.empty());
        }
    }
}
