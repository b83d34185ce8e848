// Loading the high-score table at start-up and adding an entry at the end of a qualifying game.
#include <time.h>

#include <cstddef>
#include <cstdio>
#include <stdexcept>

#include "shell/CodePage.h"
#include "shell/MainForm.h"

namespace velkaron {

namespace {

// The user's short date, as the locale writes it.
std::string LocalDate() {
    const time_t now = time(nullptr);
    tm local{};
    localtime_r(&now, &local);
    char text[128];
    const std::size_t n = strftime(text, sizeof text, "%x", &local);
    return std::string(text, n);
}

// Whatever happens in between, the frame timer runs again afterwards: the rest of the game
// expects it on.
class TTimerPause {
public:
    explicit TTimerPause(TDXTimer& timer) : Timer(timer) { Timer.SetEnabled(false); }
    ~TTimerPause() { Timer.SetEnabled(true); }
    TTimerPause(const TTimerPause&) = delete;
    TTimerPause& operator=(const TTimerPause&) = delete;

private:
    TDXTimer& Timer;
};

}  // namespace

void TMainForm::LoadHiScore() {
    HiScore = THiScoreTable{};
    HiScore = HiScoreFile.Load(Platform.WorkingDirectory);
    if (!HiScoreFile.LoadWarning().empty()) std::fprintf(stderr, "velkaron: %s\n", HiScoreFile.LoadWarning().c_str());
}

void TMainForm::EnterHiScore() {
    TTimerPause pause(DXTimer);

    const int r = HiScore.RankFor(Score);
    if (r == 0) return;  // callers test first; nothing to insert
    HiScore.InsertAt(r, Utf8ToCp1252(LocalDate()), "", Score);
    const std::string name = Platform.Window.InputBox("-=HighScore=-", "Enter Your Name", "", 255);
    HiScore.Names[static_cast<std::size_t>(r - 1)].Assign(Utf8ToCp1252(name));

    // The save merges with what is on the disk, and the table shows what it wrote from then on. A
    // failed save is shown and the game goes on; the entry and its replay stay in memory and reach
    // the files with the next save that works.
    // The entry as the table holds it (the name cut to its slot); the save may move its rank.
    HoldReplay(HiScore.Stamps[static_cast<std::size_t>(r - 1)].Bytes(), HiScore.Names[static_cast<std::size_t>(r - 1)].Bytes());
    std::string replayFailure;
    bool saved = false;
    try {
        HiScore = SaveTableAndReplays(HiScoreFile, HiScoreReplays, HiScore, replayFailure);
        saved = true;
        if (const auto note = HiScoreFile.TakeSetAsideNote()) Application.ShowException(std::runtime_error(*note));
    } catch (const EInOutError& e) {
        Application.ShowException(e);
    }
    // The score is safe in the table: a replay that cannot be kept is said on stderr, not in a box.
    if (saved && !replayFailure.empty())
        std::fprintf(stderr, "velkaron: the replay of this game was not kept: %s\n", replayFailure.c_str());
    if (const auto note = HiScoreReplays.TakeSetAsideNote()) std::fprintf(stderr, "velkaron: %s\n", note->c_str());
}

}  // namespace velkaron
