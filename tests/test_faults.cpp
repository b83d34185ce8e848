// The game against a hostile machine: no audio device, a display that stops drawing, a disk that
// is full or read-only when a name is saved, the table's file turned into a folder, and the game
// killed in the middle of saving.
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "actors/Backdrop.h"
#include "actors/Enemies.h"
#include "actors/Player.h"
#include "harness/HeadlessGame.h"
#include "replay/ReplayFile.h"
#include "shell/HiScoreReplays.h"
#include "shell/HiScoreTable.h"
#include "shell/SpawnSchedule.h"
#include "sim/Simulator.h"
#include "support/TestSupport.h"

namespace velkaron {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;
using test::TTempDir;
using test::WriteFile;
using TBytes = std::vector<std::uint8_t>;

TBytes Record(const THiScoreTable& table) {
    const auto bytes = table.ToBytes();
    return TBytes(bytes.begin(), bytes.end());
}

// Scores from top down to top - 90 in steps of 10, the names tagged so two tables differ everywhere.
THiScoreTable Ladder(int top, const std::string& tag) {
    THiScoreTable table;
    for (std::size_t i = 0; i < 10; ++i) {
        table.Stamps[i].Assign("1/" + std::to_string(i + 1) + "/99");
        table.Names[i].Assign(tag + std::to_string(i + 1));
        table.Scores[i] = top - 10 * static_cast<int>(i);
    }
    return table;
}

std::vector<THeadlessWindow::TBox> BoxesOfKind(const THeadlessWindow& window, const std::string& kind) {
    std::vector<THeadlessWindow::TBox> boxes;
    for (const auto& box : window.Boxes)
        if (box.Kind == kind) boxes.push_back(box);
    return boxes;
}

TPlayerSprite* ShipOf(TMainForm& form) {
    for (int i = 0; i < form.DXSpriteEngine.Count(); ++i)
        if (auto* ship = dynamic_cast<TPlayerSprite*>(&form.DXSpriteEngine.Items(i))) return ship;
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// No audio device

// A whole game, fanfare and waited sounds included, runs silently at full pace.
TEST(NoAudioDevice, AWholeGameIsSilentAndNeverWaits) {
    TTempDir dir;
    sim::TOptions options;
    options.Seed = 9;
    options.Directory = dir.Path().string();
    options.NoSound = true;
    sim::TSimulator simulator(options, sim::ParseScript("1 press Enter\n1 hold Space\n60 press F2\n"
                                                        "100 hold Left\n150 answer Quiet\n"));
    THeadlessGame& game = simulator.Game;
    ASSERT_TRUE(game.Form);
    TMainForm& form = game.F();
    EXPECT_EQ(form.SoundOn1.Caption, "Sound Off");

    std::ostringstream trace;
    int frame = 1;
    for (; frame <= 200; ++frame) {
        if (frame == 150) {
            // One more contact ends the game with a score that enters the table.
            TPlayerSprite* ship = ShipOf(form);
            ASSERT_NE(ship, nullptr);
            form.Score = 70;
            form.Damage = 95;
            TMeteor& meteor = form.DXSpriteEngine.Create<TMeteor>();
            meteor.X = ship->X;
            meteor.Y = ship->Y;
        }
        simulator.Step(frame, &trace);
    }
    ASSERT_EQ(form.Screen, TScreen::GameOver);
    EXPECT_EQ(BoxesOfKind(game.Window, "input").size(), 1u);
    EXPECT_EQ(ReadFile(dir.Path() / "HiScore.tab"), Record(form.HiScore));
    EXPECT_EQ(form.HiScore.Names[0].Bytes(), "Quiet");

    EXPECT_TRUE(game.Sound.Started.empty());
    EXPECT_EQ(game.Clock.Slept, 0u) << "a sound was waited for";
    EXPECT_EQ(game.Display.Presented, 200) << "a frame was held up";
    EXPECT_FALSE(form.SoundOn);
    EXPECT_EQ(form.SoundOn1.Caption, "Sound Off");  // F2 cannot switch on what is not there
    std::istringstream lines(trace.str());
    std::string line;
    int count = 0;
    while (std::getline(lines, line)) {
        ++count;
        EXPECT_NE(line.find("\"SoundOn\":false"), std::string::npos) << line.substr(0, 80);
        EXPECT_NE(line.find("\"sounds\":[]"), std::string::npos) << line.substr(0, 80);
    }
    EXPECT_EQ(count, 200);
    EXPECT_TRUE(BoxesOfKind(game.Window, "error").empty());
}

// ---------------------------------------------------------------------------------------------
// A display that stops being ready

// While the display cannot draw, the timetable still creates every row on its frame, right where
// the row puts it, and nothing moves; once it can draw again the frames go on by themselves.
TEST(DisplayNotReady, RowsAreCreatedOnTimeNothingMovesAndDrawingResumes) {
    TTempDir dir;
    THeadlessGame game(THeadlessOptions{.Seed = 4, .WorkingDirectory = dir.Path()});
    ASSERT_TRUE(game.Form);
    TMainForm& form = game.F();
    game.Press(vk::Enter);
    game.Hold(vk::Space);
    game.Frames(60);
    const int starts = game.Display.Starts;
    const int presented = game.Display.Presented;

    struct TPlace {
        double X, Y;
        bool operator==(const TPlace&) const = default;
    };
    std::map<const TSprite*, TPlace> before;
    for (int i = 0; i < form.DXSpriteEngine.Count(); ++i)
        before[&form.DXSpriteEngine.Items(i)] = {form.DXSpriteEngine.Items(i).X, form.DXSpriteEngine.Items(i).Y};

    std::vector<std::string> texts;
    form.DXDraw.SetTextListener([&](const TTextRecord& text) { texts.push_back(text.Text); });
    game.Display.Available = false;
    int created = 0;
    for (int frame = 0; frame < 400; ++frame) {
        const int clock = form.SpawnClock, index = form.SpawnIndex, count = form.DXSpriteEngine.Count();
        const bool planetShown = form.PlanetShown;
        std::vector<const TSpawnEntry*> due;
        for (auto row = static_cast<std::size_t>(index); row < SpawnSchedule.size() && SpawnSchedule[row].Time <= clock;
             ++row)
            due.push_back(&SpawnSchedule[row]);
        game.Frame();

        ASSERT_EQ(form.SpawnClock, clock + 1);
        ASSERT_EQ(form.SpawnIndex, index + static_cast<int>(due.size())) << "at SpawnClock " << clock;
        std::size_t next = 0;
        for (int i = count; i < form.DXSpriteEngine.Count(); ++i) {
            const TSprite& actor = form.DXSpriteEngine.Items(i);
            if (dynamic_cast<const TPlanetSprite*>(&actor) && !planetShown) continue;
            ASSERT_LT(next, due.size()) << "an actor the timetable did not ask for: " << actor.ClassName();
            EXPECT_EQ((TPlace{actor.X, actor.Y}), (TPlace{double(due[next]->X), double(due[next]->Y)}))
                << "row at " << due[next]->Time << " moved before it was drawn";
            ++next;
            before[&actor] = {actor.X, actor.Y};
        }
        ASSERT_EQ(next, due.size()) << "rows due at SpawnClock " << clock << " were not created";
        created += static_cast<int>(due.size());
    }
    EXPECT_GT(created, 10) << "the pause did not cross enough of the timetable";
    for (int i = 0; i < form.DXSpriteEngine.Count(); ++i) {
        const TSprite& actor = form.DXSpriteEngine.Items(i);
        ASSERT_TRUE(before.count(&actor));
        EXPECT_EQ((TPlace{actor.X, actor.Y}), before[&actor]) << actor.ClassName() << " moved";
    }
    EXPECT_EQ(game.Display.Presented, presented);
    EXPECT_TRUE(texts.empty());

    game.Display.Available = true;
    game.Frame();
    EXPECT_EQ(game.Display.Presented, presented + 1);
    EXPECT_EQ(game.Display.Starts, starts) << "drawing needed the display restarted";
    EXPECT_FALSE(texts.empty());
    int moved = 0;
    for (int i = 0; i < form.DXSpriteEngine.Count(); ++i) {
        const TSprite& actor = form.DXSpriteEngine.Items(i);
        moved += before.count(&actor) && !(TPlace{actor.X, actor.Y} == before[&actor]);
    }
    EXPECT_GT(moved, 10);
    EXPECT_TRUE(BoxesOfKind(game.Window, "error").empty());
}

// ---------------------------------------------------------------------------------------------
// A full or read-only disk, and the table's file replaced by a folder, when a name is saved

// A small memory file system over a folder, mounted in a mount namespace of this process alone,
// so that it binds root too and nothing outside the test ever sees it.
class TSmallDisk {
public:
    // Empty when this process may not mount; why says what was refused.
    static std::unique_ptr<TSmallDisk> Mount(const fs::path& where, std::string& why) {
        if (unshare(CLONE_NEWNS) != 0) {
            const uid_t uid = getuid();
            const gid_t gid = getgid();
            if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) {
                why = std::string("no mount namespace: ") + std::strerror(errno);
                return nullptr;
            }
            WriteFile("/proc/self/setgroups", {'d', 'e', 'n', 'y'});
            const std::string uidMap = "0 " + std::to_string(uid) + " 1";
            const std::string gidMap = "0 " + std::to_string(gid) + " 1";
            WriteFile("/proc/self/uid_map", TBytes(uidMap.begin(), uidMap.end()));
            WriteFile("/proc/self/gid_map", TBytes(gidMap.begin(), gidMap.end()));
        }
        if (mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount("velkaron-test", where.c_str(), "tmpfs", 0, "size=64k,mode=0755") != 0) {
            why = std::string("cannot mount a memory file system: ") + std::strerror(errno);
            return nullptr;
        }
        return std::unique_ptr<TSmallDisk>(new TSmallDisk(where));
    }
    ~TSmallDisk() { umount2(Where.c_str(), MNT_DETACH); }
    TSmallDisk(const TSmallDisk&) = delete;
    TSmallDisk& operator=(const TSmallDisk&) = delete;

    // Takes every free block.
    void Fill() {
        std::ofstream out(Where / "filler", std::ios::binary);
        const std::vector<char> block(4096, 'f');
        while (out.write(block.data(), static_cast<std::streamsize>(block.size())) && out.flush()) {
        }
    }
    void Empty() { fs::remove(Where / "filler"); }
    bool ReadOnly(bool on) {
        return mount(nullptr, Where.c_str(), nullptr, MS_REMOUNT | (on ? MS_RDONLY : 0), "size=64k,mode=0755") == 0;
    }

private:
    explicit TSmallDisk(fs::path where) : Where(std::move(where)) {}
    fs::path Where;
};

enum class TSaveFault { DiskFull, ReadOnlyDisk, TableReplacedByAFolder };

struct TSaveFaultCase {
    TSaveFault Fault;
    const char* Name;
    const char* Message;
};

void PrintTo(const TSaveFaultCase& c, std::ostream* out) {
    *out << c.Name;
}

class SaveFault : public testing::TestWithParam<TSaveFaultCase> {};

// The save fails: the old table stays as it was on the disk, the error is shown, the frames go on
// and the entry is kept for the next save that works.
TEST_P(SaveFault, TheOldTableStaysAndTheGameGoesOn) {
    TTempDir dir;
    const fs::path folder = dir.Path() / "disk";
    fs::create_directory(folder);
    std::unique_ptr<TSmallDisk> disk;
    if (GetParam().Fault != TSaveFault::TableReplacedByAFolder) {
        std::string why;
        disk = TSmallDisk::Mount(folder, why);
        if (!disk) GTEST_SKIP() << why;
    }
    const fs::path table = folder / "HiScore.tab";
    const TBytes before = Record(Ladder(100, "P"));
    WriteFile(table, before);

    THeadlessGame game(THeadlessOptions{.Seed = 2, .WorkingDirectory = folder});
    ASSERT_TRUE(game.Form);
    TMainForm& form = game.F();
    game.Press(vk::Enter);
    game.Frames(5);

    switch (GetParam().Fault) {
        case TSaveFault::DiskFull:
            disk->Fill();
            break;
        case TSaveFault::ReadOnlyDisk:
            ASSERT_TRUE(disk->ReadOnly(true)) << std::strerror(errno);
            break;
        case TSaveFault::TableReplacedByAFolder:
            fs::remove(table);
            fs::create_directory(table);
            break;
    }
    form.Score = 500;
    game.Window.Answers.push_back("Keeper");
    form.EnterHiScore();

    const auto errors = BoxesOfKind(game.Window, "error");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].Text, GetParam().Message);
    EXPECT_TRUE(form.DXTimer.Enabled());
    const int presented = game.Display.Presented;
    game.Frames(3);
    EXPECT_EQ(game.Display.Presented, presented + 3) << "the frames did not go on";
    EXPECT_EQ(form.HiScore.Names[0].Bytes(), "Keeper");

    switch (GetParam().Fault) {
        case TSaveFault::DiskFull:
            EXPECT_EQ(ReadFile(table), before);
            disk->Empty();
            break;
        case TSaveFault::ReadOnlyDisk:
            EXPECT_EQ(ReadFile(table), before);
            ASSERT_TRUE(disk->ReadOnly(false)) << std::strerror(errno);
            break;
        case TSaveFault::TableReplacedByAFolder:
            EXPECT_TRUE(fs::is_directory(table));
            EXPECT_TRUE(fs::is_empty(table));
            fs::remove(table);
            break;
    }
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    EXPECT_TRUE(names.empty() || names == std::vector<std::string>{"HiScore.tab"}) << "a temporary file was left";

    // The next save that works writes the kept entry as well.
    form.Score = 300;
    game.Window.Answers.push_back("Second");
    form.EnterHiScore();
    EXPECT_EQ(BoxesOfKind(game.Window, "error").size(), 1u);
    const THiScoreTable saved = LoadHiScoreFile(folder);
    EXPECT_EQ(saved.Names[0].Bytes(), "Keeper");
    EXPECT_EQ(saved.Names[1].Bytes(), "Second");
    EXPECT_EQ(saved.Scores[2], 100);
    EXPECT_EQ(saved.Names[2].Bytes(), "P1");
}

INSTANTIATE_TEST_SUITE_P(Each, SaveFault,
                         testing::Values(TSaveFaultCase{TSaveFault::DiskFull, "DiskFull", "Disk full"},
                                         TSaveFaultCase{TSaveFault::ReadOnlyDisk, "ReadOnlyDisk", "File access denied"},
                                         TSaveFaultCase{TSaveFault::TableReplacedByAFolder, "TableReplacedByAFolder",
                                                        "File access denied"}),
                         [](const testing::TestParamInfo<TSaveFaultCase>& info) { return info.param.Name; });

// ---------------------------------------------------------------------------------------------
// Killed while saving

// Kills a process that saves again and again, `kills` times, each at a random moment; every other
// kill waits for a save to finish first, so that the files change however slow saving is on a busy
// machine. The child runs `begin` once (what it reads at its start) and then the save it returns, for
// n = 0, 1, ... counted across the children; after each kill `check` looks at the files. `finished`
// gets the saves finished.
void KillWhileSaving(int kills, std::uint32_t seed, const std::function<std::function<void(std::uint64_t)>()>& begin,
                     const std::function<void(int kill)>& check, std::uint64_t& finished) {
    // Saves finished by the children so far, where the parent can read them after the kill.
    auto* saves = static_cast<std::uint64_t*>(
        mmap(nullptr, sizeof(std::uint64_t), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
    ASSERT_NE(saves, MAP_FAILED);
    *saves = 0;
    std::mt19937 random(seed);
    for (int kill = 0; kill < kills; ++kill) {
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        const std::uint64_t start = *saves;
        const pid_t child = fork();
        ASSERT_NE(child, -1);
        if (child == 0) {
            close(ready[0]);
            try {
                const auto save = begin();
                const char go = 1;
                if (write(ready[1], &go, 1) != 1) _exit(3);
                for (std::uint64_t n = start;; ++n) {
                    save(n);
                    __atomic_store_n(saves, n + 1, __ATOMIC_RELEASE);
                }
            } catch (...) {
                _exit(2);
            }
        }
        close(ready[1]);
        char go = 0;
        ASSERT_EQ(read(ready[0], &go, 1), 1);
        close(ready[0]);
        if (kill % 2 == 1) {
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            while (__atomic_load_n(saves, __ATOMIC_ACQUIRE) == start && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 8000));
        ASSERT_EQ(::kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the saving process ended by itself";
        check(kill);
        if (testing::Test::HasFailure()) break;
    }
    finished = *saves;
    munmap(saves, sizeof(std::uint64_t));
}

// A process saves two tables in turn until it is killed at a random moment; whenever that was,
// HiScore.tab is one of the two tables, whole.
TEST(KilledWhileSaving, TheFileIsAlwaysOneWholeTable) {
    TTempDir dir;
    const THiScoreTable tables[2] = {Ladder(1000, "A"), Ladder(2000, "B")};
    const TBytes records[2] = {Record(tables[0]), Record(tables[1])};
    ASSERT_NE(records[0], records[1]);
    SaveHiScoreFile(tables[0], dir.Path());
    const fs::path file = dir.Path() / "HiScore.tab";

    int seen[2] = {0, 0};
    std::uint64_t finished = 0;
    KillWhileSaving(
        200, 20260101,
        [&] { return [&](std::uint64_t n) { SaveHiScoreFile(tables[(n + 1) % 2], dir.Path()); }; },
        [&](int kill) {
            const TBytes now = ReadFile(file);
            ASSERT_EQ(now.size(), 380u) << "after kill " << kill;
            const int which = now == records[0] ? 0 : now == records[1] ? 1 : -1;
            ASSERT_NE(which, -1) << "a torn table after kill " << kill;
            EXPECT_EQ(Record(LoadHiScoreFile(dir.Path())), now);
            ++seen[which];
        },
        finished);
    EXPECT_GT(seen[0], 0);
    EXPECT_GT(seen[1], 0);
    int leftovers = 0;
    for (const auto& entry : fs::directory_iterator(dir.Path()))
        leftovers += entry.path().filename() != "HiScore.tab";
    RecordProperty("TableA", seen[0]);
    RecordProperty("TableB", seen[1]);
    RecordProperty("SavesFinished", static_cast<int>(finished));
    RecordProperty("TemporaryFilesLeft", leftovers);
}

// A table on the disk whose entries each keep a replay, and the replays a kill left beside it: every
// entry finds its replay, and the list is whole.
void ExpectEveryEntryHasItsReplay(const fs::path& folder, const std::string& when) {
    const TBytes table = ReadFile(folder / THiScoreTable::FileName);
    ASSERT_EQ(table.size(), 380u) << when;
    const THiScoreTable onDisk = THiScoreTable::FromBytes(std::span<const std::uint8_t, 380>(table.data(), 380));
    std::vector<TReplay> replays;
    ASSERT_NO_THROW(replays = DecodeReplayList(ReadFile(folder / THiScoreReplays::FileName))) << when;
    int entries = 0;
    for (std::size_t r = 0; r < 10; ++r)
        entries += onDisk.Scores[r] != 0;
    EXPECT_EQ(ReplaysForTable(onDisk, replays).size(), static_cast<std::size_t>(entries)) << when;
}

TReplay EntryReplay(const std::string& name, int score) {
    TReplay replay;
    replay.Start = {1, 2, 3};
    replay.GameOver = true;
    replay.FinalScore = score;
    replay.Frames = 100;
    replay.Name = name;
    replay.Stamp = "1/1/26";
    return replay;
}

// Ten entries with their replays, the lowest scoring 1, so that any game pushes one out.
void FullTableWithReplays(const fs::path& folder) {
    THiScoreTable table;
    std::vector<TReplay> replays;
    for (int i = 0; i < 10; ++i) {
        const std::string name = "Old" + std::to_string(i + 1);
        table.InsertAt(i + 1, "1/1/26", name, 10 - i);
        replays.push_back(EntryReplay(name, 10 - i));
    }
    SaveHiScoreFile(table, folder);
    WriteFile(folder / THiScoreReplays::FileName, EncodeReplayList(replays));
}

// The game killed at each step of the save of a new entry (the lock, each file's rename, each flush):
// whatever the step, each entry of the table on the disk has its replay; the save that ran to its
// end leaves exactly the ten of the new table.
TEST(KilledWhileSaving, EachStepLeavesEveryEntryWithItsReplay) {
    TTempDir scripts;
    const fs::path script = scripts.Path() / "game.script";
    const std::string game = "1 answer Keeper\n5 press Enter\n10 hold Up\n10 hold Z\n300 release Z\n";
    WriteFile(script, TBytes(game.begin(), game.end()));
    int kills = 0;
    for (const std::string call : {"flock", "rename", "fsync"}) {
        for (int when = 1;; ++when) {
            SCOPED_TRACE(call + " " + std::to_string(when));
            TTempDir dir;
            FullTableWithReplays(dir.Path());
            // The leak check cannot run under a tracer.
            const std::string command = "ASAN_OPTIONS=detect_leaks=0 strace -f -o /dev/null -e trace=" + call + " -e inject=" + call +
                                        ":signal=SIGKILL:when=" + std::to_string(when) + " " + VELKARON_SIM +
                                        " --frames 4000 --seed 1 --no-sound --dir '" + dir.Path().string() +
                                        "' --script '" + script.string() + "' >/dev/null 2>&1";
            const int status = std::system(command.c_str());
            ExpectEveryEntryHasItsReplay(dir.Path(), "after the kill at " + call + " " + std::to_string(when));
            // strace passes on the end of the game it ran: killed, or done with no call left to kill at.
            const bool killed = (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) ||
                                (WIFEXITED(status) && WEXITSTATUS(status) == 128 + SIGKILL);
            if (killed) {
                ++kills;
                ASSERT_LT(when, 20) << "more calls than a save makes";
                continue;
            }
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
            const THiScoreTable saved = LoadHiScoreFile(dir.Path());
            EXPECT_EQ(saved.Names[0].Bytes(), "Keeper");
            EXPECT_EQ(DecodeReplayList(ReadFile(dir.Path() / THiScoreReplays::FileName)).size(), 10u)
                << "the pushed-out entry's replay is let go";
            break;
        }
    }
    RecordProperty("Kills", kills);
    EXPECT_GE(kills, 6);
}

// A process adds an entry and its replay, save after save, until it is killed at a random moment;
// whenever that was, each entry of the table on the disk has its replay.
TEST(KilledWhileSaving, ARandomKillLeavesEveryEntryWithItsReplay) {
    TTempDir dir;
    FullTableWithReplays(dir.Path());
    constexpr int Kills = 300;
    std::uint64_t finished = 0;
    KillWhileSaving(
        Kills, 20261218,
        [&] {
            auto file = std::make_shared<THiScoreFile>();
            auto table = std::make_shared<THiScoreTable>(file->Load(dir.Path()));
            auto replays = std::make_shared<THiScoreReplays>();
            replays->Load(dir.Path());
            return [=, &dir](std::uint64_t n) {
                // Rising scores: each save pushes the lowest entry out.
                const int score = 100 + static_cast<int>(n);
                const std::string name = "K" + std::to_string(n);
                table->InsertAt(table->RankFor(score), "1/1/26", name, score);
                replays->Hold(EntryReplay(name, score));
                std::string failure;
                *table = SaveTableAndReplays(*file, *replays, *table, failure);
                if (!failure.empty()) throw std::runtime_error(failure);
            };
        },
        [&](int kill) { ExpectEveryEntryHasItsReplay(dir.Path(), "after kill " + std::to_string(kill)); }, finished);
    EXPECT_GT(finished, 0u);
    RecordProperty("Kills", Kills);
    RecordProperty("SavesFinished", static_cast<int>(finished));
}

}  // namespace
}  // namespace velkaron
