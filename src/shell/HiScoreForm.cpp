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
    // failed save is shown and the game goes on; the entry stays in memory and reaches the file
    // with the next save that works.
    // The entry as the table holds it (the name cut to its slot); the save may move its rank.
    const std::string stamp = HiScore.Stamps[static_cast<std::size_t>(r - 1)].Bytes();
    const std::string entered = HiScore.Names[static_cast<std::size_t>(r - 1)].Bytes();
    bool saved = false;
    try {
        HiScore = HiScoreFile.Save(HiScore);
        saved = true;
        if (const auto note = HiScoreFile.TakeSetAsideNote()) Application.ShowException(std::runtime_error(*note));
    } catch (const EInOutError& e) {
        Application.ShowException(e);
    }
    // The game's replay follows its entry, right after the table.
    KeepReplay(stamp, entered, saved);
}

}  // namespace velkaron
