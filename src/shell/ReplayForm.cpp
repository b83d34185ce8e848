// Replays on the form: the Options menu's two commands, the keys of the high-score view and of a
// replay being watched, the mark on the screen, and keeping a finished game's replay with its entry.
#include <cstdio>
#include <stdexcept>

#include "platform/DurableFile.h"
#include "platform/ShareFile.h"
#include "replay/ReplayFile.h"
#include "shell/CodePage.h"
#include "shell/MainForm.h"

namespace velkaron {

namespace {

// Keys are compared as character codes, and '1' to '9' follow one another, so key - Key1 + 1 is
// the digit pressed.
constexpr int Key1 = '1', Key2 = '2', Key4 = '4', Key9 = '9', Key0 = '0';

// The ranks of the table that have a replay, for a prompt: "1, 2, 5".
std::string RanksWithReplays(const THiScoreTable& table, const THiScoreReplays& replays) {
    std::string ranks;
    for (int rank = 1; rank <= 10; ++rank) {
        if (!replays.For(table, rank)) continue;
        if (!ranks.empty()) ranks += ", ";
        ranks += std::to_string(rank);
    }
    return ranks;
}

// A rank typed into a prompt: 1..10, or 0.
int RankFromText(const std::string& text) {
    // Checking for one or two plain digits first means std::stoi can neither throw nor overflow.
    // "07" gives 7, while "0", "11" and "-1" give 0.
    if (text.empty() || text.size() > 2 || text.find_first_not_of("0123456789") != std::string::npos) return 0;
    const int rank = std::stoi(text);
    return rank >= 1 && rank <= 10 ? rank : 0;
}

}  // namespace

// A run of other characters becomes a single '_', and none is put at the start or left at the end:
// "Ace!! Bob" gives "Ace_Bob", and a letter of several UTF-8 bytes gives one '_' at most.
std::string ReplayFileName(int rank, const std::string& utf8Name) {
    // Only letters, digits, '-' and '_' from the player's name reach the file name: nothing typed at
    // the prompt can name a folder or another file.
    std::string safe;
    for (const char c : utf8Name) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
        if (plain) safe += c;
        else if (!safe.empty() && safe.back() != '_') safe += '_';
        // A pass adds at most one character, so the name part stops at exactly 20.
        if (safe.size() >= 20) break;
    }
    while (!safe.empty() && safe.back() == '_')
        safe.pop_back();
    if (safe.empty()) safe = "player";
    return "velkaron-rank" + std::to_string(rank) + "-" + safe + ".vkr";
}

void TMainForm::LoadHiScoreReplays() {
    HiScoreReplays.Load(Platform.WorkingDirectory);
    if (!HiScoreReplays.LoadWarning().empty())
        std::fprintf(stderr, "velkaron: %s\n", HiScoreReplays.LoadWarning().c_str());
}

void TMainForm::HoldReplay(const std::string& cp1252Stamp, const std::string& cp1252Name) {
    TReplay* replay = FinishedReplay();
    // The finished replay is kept only if its recording reached the game over and its score equals
    // the score on the form; otherwise the entry goes without a replay.
    if (!replay || !replay->GameOver || replay->FinalScore != Score) return;
    replay->Name = Cp1252ToUtf8(cp1252Name);
    replay->Stamp = Cp1252ToUtf8(cp1252Stamp);
    HiScoreReplays.Hold(*replay);
}

// False while a replay is watched, even when the replayed game is itself at its game over, so the
// digits then set the speed and do not pick a rank.
bool TMainForm::HiScoreViewShown() const {
    return Screen == TScreen::GameOver && OverTimer <= 250 && !Replay.Watching();
}

void TMainForm::WatchReplay(const TReplay& replay) {
    // The snapshot is taken first because starting the replay overwrites the game state. It goes
    // into WatchReturn only once the start has succeeded, so a throw leaves both WatchReturn and
    // the speed untouched.
    std::vector<std::uint8_t> back = SaveGameSnapshot(*this);
    StartReplay(replay);  // throws with the game left as it was
    WatchReturn = std::move(back);
    FWatchSpeed = 1;
}

void TMainForm::StopWatching() {
    // Watching lasts longer than Playing: a replay that has run to its end is still watched until
    // the player leaves it, so this path also serves the "Esc: back" of the mark. A second call
    // does nothing.
    if (!Replay.Watching()) return;
    StopReplay();
    FWatchSpeed = 1;
    // The player's game as it was; a snapshot this program took always restores.
    if (!WatchReturn.empty()) RestoreGameSnapshot(*this, WatchReturn);
    WatchReturn.clear();
}

bool TMainForm::WatchKey(int key) {
    if (!Replay.Watching()) return false;
    switch (key) {
        case vk::Escape:
        case vk::Enter:
            StopWatching();
            return true;
        case Key1:
        case Key2:
        case Key4:
            FWatchSpeed = key - Key1 + 1;
            return true;
        default:
            return false;
    }
}

bool TMainForm::HiScoreViewKey(int key) {
    if (!HiScoreViewShown()) return false;
    int rank = 0;
    if (key >= Key1 && key <= Key9) rank = key - Key1 + 1;
    if (key == Key0) rank = 10;
    const TReplay* replay = rank ? HiScoreReplays.For(HiScore, rank) : nullptr;
    // A rank without a replay leaves the key unused, for the caller to handle. The same goes for a
    // key that is no digit, which leaves rank at 0.
    if (!replay) return false;
    Application.Guarded([&] { WatchReplay(*replay); });
    return true;
}

void TMainForm::Tick(int lagCount) {
    // Read before the frame runs, so the report below can tell the tick in which the replay ended
    // from the later ones, where it is already over.
    const bool playing = Replay.Playing();
    if (FWatchSpeed > 1 && playing)
        ReplayFrames();
    else
        DXTimerTimer(lagCount);
    // How a watched replay ended, once, for whoever started the game from a terminal.
    if (ReportReplayEnds && playing && !Replay.Playing() && Replay.Watching()) {
        if (const auto parted = Replay.PartedAt())
            std::fprintf(stderr, "velkaron: the replay parted from its recording at frame %u: %s\n", *parted,
                         Replay.PartedWhy().c_str());
        else
            std::fprintf(stderr, "velkaron: the replay ended at frame %u with score %d\n", Replay.FramesPlayed(), Score);
    }
}

// At speed 4 the loop moves three frames undrawn and the call after it moves the fourth and draws
// it. The loop ends early when the replay does.
void TMainForm::ReplayFrames() {
    // Faster: the frames before the last of the tick move the game but are not drawn.
    DrawFrames = false;
    for (int i = 1; i < FWatchSpeed && Replay.Playing(); ++i)
        DXTimerTimer(0);
    // Must be set again before the last frame, or a faster replay would never show anything.
    DrawFrames = true;
    DXTimerTimer(0);
    // Once the replay is over the speed falls back to 1, and Tick returns to the ordinary path
    // with its lag count.
    if (!Replay.Playing()) FWatchSpeed = 1;
}

// Returns a rank that is sure to have a replay, or 0 when there is nothing to do. The player is
// told why, except after an empty answer, which ends the command silently. A game in progress is
// refused, but a replay that shows the play screen is not.
int TMainForm::AskRank(const std::string& caption, const std::string& what) {
    if (Screen == TScreen::Play && !Replay.Watching()) {
        Platform.Window.ShowInformation(caption, "Replays can be " + what + " from the title screen or after a game.");
        return 0;
    }
    const std::string ranks = RanksWithReplays(HiScore, HiScoreReplays);
    if (ranks.empty()) {
        Platform.Window.ShowInformation(caption, "No game in the high-score table has a replay yet.");
        return 0;
    }
    std::string answer;
    {
        // The timer rests while the prompt is open, so no frame moves behind it. Its earlier state
        // is put back, so a timer that was already off stays off.
        const bool was = DXTimer.Enabled();
        DXTimer.SetEnabled(false);
        answer = Platform.Window.InputBox(caption, "Rank (with a replay: " + ranks + ")", "", 2);
        DXTimer.SetEnabled(was);
    }
    if (answer.empty()) return 0;
    const int rank = RankFromText(answer);
    // A rank in range can still lack a replay, so both are checked before the callers dereference
    // the result of For.
    if (!rank || !HiScoreReplays.For(HiScore, rank)) {
        Platform.Window.ShowInformation(caption, "Rank " + answer + " has no replay; these have: " + ranks + ".");
        return 0;
    }
    return rank;
}

void TMainForm::WatchReplay1Click() {
    // Watching ends before the question, so AskRank judges the player's own screen and the next
    // snapshot holds the player's game, not the replayed one. An empty answer therefore still
    // leaves the earlier replay stopped.
    if (Replay.Watching()) StopWatching();
    const int rank = AskRank("-=Watch Replay=-", "watched");
    if (!rank) return;
    Application.Guarded([&] { WatchReplay(*HiScoreReplays.For(HiScore, rank)); });
}

void TMainForm::SaveReplay1Click() {
    const int rank = AskRank("-=Save Replay=-", "saved");
    if (!rank) return;
    const TReplay& replay = *HiScoreReplays.For(HiScore, rank);
    const std::string name = ReplayFileName(rank, replay.Name);
    const std::filesystem::path file = Platform.WorkingDirectory / name;
    try {
        ReplaceFile(file, EncodeReplay(replay));
    } catch (const EInOutError& e) {
        Application.ShowException(e);
        return;
    }
    OfferFile(file);
    Platform.Window.ShowInformation("-=Save Replay=-", "The replay of rank " + std::to_string(rank) + " is saved as " + name + ".");
}

void TMainForm::DrawReplayMark(TCanvas& canvas) {
    canvas.Font.Size = 14;
    canvas.Font.Color = 0x00FFFF;
    // The order of the tests matters: a replay still running shows its speed, and only one that
    // has stopped is told apart as parted from its recording or played to its end.
    if (Replay.Playing()) {
        canvas.TextOut(150, 440, "REPLAY  x" + std::to_string(FWatchSpeed) + "    1 2 4: speed   Esc: stop");
    } else if (const auto parted = Replay.PartedAt()) {
        canvas.TextOut(60, 440, "REPLAY PARTED AT FRAME " + std::to_string(*parted) + "    Esc: back");
    } else {
        canvas.TextOut(120, 440, "REPLAY OVER   Score " + std::to_string(Replay.Replay().FinalScore) + "    Esc: back");
    }
}

void TMainForm::DrawReplayMarks(TCanvas& canvas) {
    // No marks while watching, as a digit does not choose a rank then.
    if (Replay.Watching()) return;
    const std::string ranks = RanksWithReplays(HiScore, HiScoreReplays);
    if (ranks.empty()) return;
    // The stars step 30 down per rank, from 110 for rank 1 to 380 for rank 10, which leaves the
    // line at 420 free for the note. They are drawn in the font and colour the caller has set;
    // only the note changes the colour.
    for (int rank = 1; rank <= 10; ++rank)
        if (HiScoreReplays.For(HiScore, rank)) canvas.TextOut(80, 30 * rank + 80, "*");
    canvas.Font.Color = 0x00FFFF;
    canvas.TextOut(110, 420, "* has a replay: press its rank (0 for 10) to watch");
}

}  // namespace velkaron
