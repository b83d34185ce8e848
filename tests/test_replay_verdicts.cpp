// What a verified replay means: a start no real game makes is refused, a start with help on the
// field is said to be unclean, a replay of other rules or over the bound of frames is refused, and
// files of every format the game ever wrote still read, verify and are rewritten.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "actors/Enemies.h"
#include "actors/Pickups.h"
#include "actors/Player.h"
#include "harness/HeadlessGame.h"
#include "replay/ReplayFile.h"
#include "shell/HiScoreReplays.h"
#include "support/TestSupport.h"

using namespace velkaron;
using namespace velkaron::test;
namespace fs = std::filesystem;

namespace {

const fs::path Kept = fs::path(VELKARON_TRACE_DIR).parent_path() / "replays";

std::unique_ptr<THeadlessGame> Game(const fs::path& folder, std::uint32_t seed = 3) {
    THeadlessOptions options;
    options.WorkingDirectory = folder;
    options.Seed = seed;
    options.Sound = false;
    return std::make_unique<THeadlessGame>(options);
}

// A real game recorded from the title: `before` runs on the title screen first (actors put on the
// field there stay for the game), then Enter, up into the enemies firing, cut after `frames`.
TReplay Record(const fs::path& folder, int frames, const std::function<void(TMainForm&)>& before = {}) {
    auto game = Game(folder);
    game->Frames(5);
    if (before) before(game->F());
    game->Press(vk::Enter);
    game->Hold(vk::Up);
    game->Hold('Z');
    game->Frames(frames);
    if (game->F().Replay.Recording()) game->F().Replay.CutRecording();
    return *game->F().FinishedReplay();
}

// The replay's start with something changed, as a few lines of a script would edit a file.
TReplay WithStart(const fs::path& folder, TReplay replay, const std::function<void(TMainForm&)>& edit) {
    auto game = Game(folder);
    RestoreGameSnapshot(game->F(), replay.Start);
    edit(game->F());
    replay.Start = SaveGameSnapshot(game->F());
    return replay;
}

struct TRun {
    int Status;
    std::string Out;
};

TRun Verify(const fs::path& folder, const TReplay& replay, const std::string& extra = "") {
    const fs::path file = folder / "crafted.vkr";
    WriteReplayFile(file, replay);
    const fs::path out = folder / "verdict.json";
    const std::string command = std::string(VELKARON_SIM) + " --verify '" + file.string() + "' --json " + extra + " >'" +
                                out.string() + "' 2>&1";
    const int status = std::system(command.c_str());
    const auto bytes = ReadFile(out);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, std::string(bytes.begin(), bytes.end())};
}

bool Has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

}  // namespace

TEST(ReplayVerdicts, CraftedStartsAreRefusedOrSaidToBeUnclean) {
    TTempDir dir;
    const TReplay real = Record(dir.Path(), 600);
    ASSERT_EQ(real.CleanStartNoted, std::optional<bool>(true));
    const auto score = [](int add) {
        return [add](TMainForm& f) { f.Score += add; };
    };
    TReplay checksUp = WithStart(dir.Path(), real, score(50000));
    for (TReplayCheck& c : checksUp.Checks)
        c.Score += 50000;
    checksUp.FinalScore += 50000;
    TReplay noChecks = checksUp;
    noChecks.Checks.clear();
    TReplay emptyGame = WithStart(dir.Path(), real, score(50000));
    emptyGame.Frames = 0;
    emptyGame.GameOver = false;
    emptyGame.Events.clear();
    emptyGame.Checks.clear();
    emptyGame.FinalScore = 50000;
    TReplay otherRules = real;
    otherRules.Rules = RulesVersion + 1;

    const struct {
        const char* Case;
        TReplay Replay;
        std::string Extra;
        int Status;
        std::string Says;
    } cases[] = {
        {"score 50 000, checks moved up", checksUp, "", 2, "not the start of a new game: Score 50000"},
        {"the same, every check removed", noChecks, "", 2, "not the start of a new game: Score 50000"},
        {"0 frames, cut short, score 50 000", emptyGame, "", 2, "not the start of a new game: Score 50000"},
        {"damage -1000", WithStart(dir.Path(), real, [](TMainForm& f) { f.Damage = -1000; }), "", 2,
         "not the start of a new game: Damage -1000"},
        {"power 100 000", WithStart(dir.Path(), real, [](TMainForm& f) { f.Power = 100000; }), "", 2,
         "not the start of a new game: Power 100000"},
        {"power above its cap", WithStart(dir.Path(), real, [](TMainForm& f) { f.Power = 250; }), "", 2,
         "not the start of a new game: Power 250"},
        {"a scroll speed already up", WithStart(dir.Path(), real, [](TMainForm& f) { f.ScrollSpeed = 50; }), "", 2,
         "ScrollSpeed 50"},
        {"the timetable further on", WithStart(dir.Path(), real, [](TMainForm& f) { f.SpawnIndex = 40; }), "", 2,
         "SpawnIndex 40"},
        {"a ship already hit",
         WithStart(dir.Path(), real,
                   [](TMainForm& f) {
                       dynamic_cast<TPlayerSprite&>(f.DXSpriteEngine.Items(f.DXSpriteEngine.Count() - 1)).Age = 900;
                   }),
         "", 2, "the ship's Age 900"},
        {"a ship larger than its picture",
         WithStart(dir.Path(), real,
                   [](TMainForm& f) {
                       for (int i = 0; i < f.DXSpriteEngine.Count(); ++i)
                           if (auto* ship = dynamic_cast<TPlayerSprite*>(&f.DXSpriteEngine.Items(i))) ship->Width = 600;
                   }),
         "", 2, "TPlayerSprite of 600 by "},
        {"40 power pickups after the ship",
         WithStart(dir.Path(), real,
                   [](TMainForm& f) {
                       for (int i = 0; i < 40; ++i)
                           f.DXSpriteEngine.Create<TPower>();
                   }),
         "", 2, "no new ship last on the field"},
        {"other rules", otherRules, "", 2,
         "played under rules " + std::to_string(RulesVersion + 1) + "; this build plays rules " + std::to_string(RulesVersion)},
        {"frames over the bound", real, "--max-frames 100", 2, "600 frames, over the bound of 100"},
        {"the real game", real, "", 0, "\"cleanStart\":true,\"start\":\"a clean start\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Case);
        const TRun run = Verify(dir.Path(), c.Replay, c.Extra);
        EXPECT_EQ(run.Status, c.Status) << run.Out;
        EXPECT_TRUE(Has(run.Out, c.Says)) << run.Out;
        if (c.Status != 0) {
            EXPECT_FALSE(Has(run.Out, "\"cleanStart\":true")) << run.Out;
        }
    }
}

// A game the program really played, started with help on the field, verifies as played and says
// what was there; its recording noted so too.
TEST(ReplayVerdicts, AStartWithHelpOnTheFieldPlaysButIsNotClean) {
    TTempDir dir;
    const struct {
        const char* Case;
        std::function<void(TMainForm&)> Before;
        std::string Says;
    } cases[] = {
        {"40 power pickups",
         [](TMainForm& f) {
             for (int i = 0; i < 40; ++i)
                 f.DXSpriteEngine.Create<TPower>();
         },
         "not a clean start: 40 power pickups were on the field"},
        {"a meteor and a repair pickup",
         [](TMainForm& f) {
             f.DXSpriteEngine.Create<TMeteor>();
             f.DXSpriteEngine.Create<TRepair>();
         },
         "not a clean start: a meteor and a repair pickup were on the field"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Case);
        const TReplay replay = Record(dir.Path(), 300, c.Before);
        EXPECT_EQ(replay.CleanStartNoted, std::optional<bool>(false));
        const TRun run = Verify(dir.Path(), replay);
        EXPECT_EQ(run.Status, 0) << run.Out;
        EXPECT_TRUE(Has(run.Out, "\"matched\":true,\"cleanStart\":false,\"start\":\"" + c.Says + "\"")) << run.Out;
        // The note is never trusted: the same file noted clean is judged the same.
        TReplay noted = replay;
        noted.CleanStartNoted = true;
        EXPECT_TRUE(Has(Verify(dir.Path(), noted).Out, "\"cleanStart\":false")) << c.Case;
    }
}

// A new game after the last one's game-over screen: clean once the field has cleared of what could
// help, unclean while a pickup of the game before still falls.
TEST(ReplayVerdicts, AGameStartedAfterTheLastIsCleanOnceTheFieldHasCleared) {
    TTempDir dir;
    auto game = Game(dir.Path(), 11);
    game->Window.Answers.push_back("Ace");
    game->Frames(5);
    game->Press(vk::Enter);
    game->Hold(vk::Up);
    for (int frame = 0; frame < 4000 && game->F().Screen != TScreen::GameOver; ++frame)
        game->Frame();
    game->Release(vk::Up);
    ASSERT_EQ(game->F().Screen, TScreen::GameOver);
    // A pickup of the game before, falling still.
    game->Frames(2);
    game->F().DXSpriteEngine.Create<TPower>();
    game->Press(vk::Enter);
    const std::string said = JudgeGameStart(game->F()).Describe();
    EXPECT_TRUE(Has(said, "not a clean start: ") && Has(said, "power pickup")) << said;
    EXPECT_EQ(game->F().Replay.Recording(), true);
    game->Frames(400);
    // Once the field is clear, the next game's start is clean.
    game->Hold(vk::Up);
    for (int frame = 0; frame < 4000 && game->F().Screen != TScreen::GameOver; ++frame)
        game->Frame();
    game->Release(vk::Up);
    game->Frames(600);
    game->Press(vk::Enter);
    EXPECT_EQ(JudgeGameStart(game->F()).Describe(), "a clean start");
}

// Files of every format the game has written: they read, verify as they did, and the next save
// writes them in today's format.
TEST(ReplayVerdicts, EveryFormatStillReadsVerifiesAndIsRewritten) {
    TTempDir dir;
    const struct {
        const char* File;
        int Format;
        int Replays;
    } files[] = {
        {"format1-game.vkr", 1, 1},
        {"format1-HiScore.rpl", 1, 2},
    };
    for (const auto& f : files) {
        SCOPED_TRACE(f.File);
        const auto bytes = ReadFile(Kept / f.File);
        const std::vector<TReplay> replays =
            f.Replays == 1 && fs::path(f.File).extension() == ".vkr" ? std::vector{DecodeReplay(bytes)} : DecodeReplayList(bytes);
        ASSERT_EQ(replays.size(), static_cast<std::size_t>(f.Replays));
        for (const TReplay& r : replays) {
            EXPECT_EQ(r.Format, f.Format);
            EXPECT_EQ(r.Rules, 1u);
            const TRun run = Verify(dir.Path(), r);
            EXPECT_EQ(run.Status, 0) << run.Out;
            EXPECT_TRUE(Has(run.Out, "\"format\":2")) << "written again in today's format: " << run.Out;
            EXPECT_TRUE(Has(run.Out, "\"cleanStart\":true")) << run.Out;
        }
    }

    // The kept table's replays, saved again beside a new entry: all in today's format.
    fs::copy_file(Kept / "format1-HiScore.rpl", dir.Path() / "HiScore.rpl");
    fs::copy_file(Kept / "format1-HiScore.tab", dir.Path() / "HiScore.tab");
    auto game = Game(dir.Path(), 5);
    game->Window.Answers.push_back("Cid");
    game->Frames(5);
    game->Press(vk::Enter);
    game->Hold(vk::Up);
    for (int frame = 0; frame < 4000 && game->F().Screen != TScreen::GameOver; ++frame)
        game->Frame();
    const std::vector<TReplay> saved = DecodeReplayList(ReadFile(dir.Path() / "HiScore.rpl"));
    ASSERT_EQ(saved.size(), 3u);
    const auto rewritten = ReadFile(dir.Path() / "HiScore.rpl");
    EXPECT_EQ(rewritten[4], ReplayFormatVersion) << "the list's own format";
    for (const TReplay& r : saved)
        EXPECT_EQ(r.Format, ReplayFormatVersion) << r.Name;
}
