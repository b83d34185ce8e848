// Loading the high-score table at start-up and adding an entry at the end of a qualifying game.
#include <time.h>

#include <cstddef>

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
}

void TMainForm::EnterHiScore() {
    TTimerPause pause(DXTimer);

    const int r = HiScore.RankFor(Score);
    if (r == 0) return;  // callers test first; nothing to insert
    const std::size_t at = static_cast<std::size_t>(r - 1);

    // Ranks 9 down to r move one down; the old rank 10 drops out. Only the counted characters
    // move: each slot keeps whatever it held beyond them, as the file has always had it.
    for (int rank = 9; rank >= r; --rank) {
        const auto from = static_cast<std::size_t>(rank - 1);
        HiScore.Stamps[from + 1].Assign(HiScore.Stamps[from].Bytes());
        HiScore.Names[from + 1].Assign(HiScore.Names[from].Bytes());
        HiScore.Scores[from + 1] = HiScore.Scores[from];
    }
    HiScore.Stamps[at].Assign(Utf8ToCp1252(LocalDate()));
    HiScore.Scores[at] = Score;

    const std::string name = Platform.Window.InputBox("-=HighScore=-", "Enter Your Name", "", 255);
    HiScore.Names[at].Assign(Utf8ToCp1252(name));

    // A failed save is shown and the game goes on; the entry stays in memory and reaches the
    // file with the next save that works.
    try {
        HiScoreFile.Save(HiScore);
    } catch (const EInOutError& e) {
        Application.ShowException(e);
    }
}

}  // namespace velkaron
