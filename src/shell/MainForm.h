// The main form: every component the game uses and all game state that is not an actor's own.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/GameHost.h"
#include "engine/SpriteEngine.h"
#include "platform/Application.h"
#include "platform/Canvas.h"
#include "platform/DXDraw.h"
#include "platform/DXInput.h"
#include "platform/DXTimer.h"
#include "platform/ImageList.h"
#include "platform/Menu.h"
#include "platform/Platform.h"
#include "platform/Random.h"
#include "platform/Sound.h"
#include "replay/Deck.h"
#include "replay/StartCheck.h"
#include "shell/HiScoreReplays.h"
#include "shell/HiScoreTable.h"

namespace velkaron {

// What a main form is built for: the game, drawn and heard, or its rules alone (a replay's
// verification), which decode no picture or sound, open no font or device, read and write no file
// and are never shown: their frames are GameStep's.
enum class TFormUse { Game, RulesOnly };

// The main window of the game: its components, the game state, start-up, keys, the frame and the
// menu commands. The actors see it as their host, the message loop as its application.
class TMainForm final : public TGameState, public IGameHost, public IApplicationEvents {
public:
    static constexpr const char* Caption = "Velkaron v.1.0 by Quenvoral";

    // Creates the components from their settings, then runs FormCreate. The display starts
    // only with Show.
    TMainForm(TApplication& application, const TPlatform& platform, TFormUse use = TFormUse::Game);
    ~TMainForm();
    TMainForm(const TMainForm&) = delete;
    TMainForm& operator=(const TMainForm&) = delete;

    TApplication& Application;
    TPlatform Platform;
    const TFormUse Use;

    // Components, in creation order.
    TFontProvider Fonts;
    TDXDraw DXDraw;
    TDXTimer DXTimer;
    TDXImageList ImageList;
    TSpriteEngine DXSpriteEngine;
    TDXInput DXInput;
    TDXSound DXSound1;
    TDXWaveList DXWaveList1;
    TSoundSwitch SoundSwitch;  // the player's wish for sound over DXSound1
    TMainMenu MainMenu1;
    TMenuItem Options1;
    TMenuItem SoundOn1;
    TMenuItem FullScreenOff1;
    TMenuItem About1;

    // The game state is the form's own TGameState; the high-score table follows it.
    THiScoreTable HiScore;

    TRandom RandomGenerator;

    // ---- Replays: recording and playback (replay/Deck.h) ----
    // Every game is recorded from the Enter that starts it to the ship's destruction; a replay
    // played back takes the place of the input devices until its end.
    TReplayDeck Replay{TGameParts{RandomGenerator, *this, DXSpriteEngine, DXInput.InputStates}};
    // The last game recorded to its end, complete before the high-score prompt, which fills in its
    // Name and Stamp; nullptr before the first.
    const TReplay* FinishedReplay() const { return Replay.Finished(); }
    TReplay* FinishedReplay() { return Replay.Finished(); }
    // Plays the replay from the next frame on; throws ESnapshotError, the game left as it was, when
    // its start cannot be restored. StopReplay gives the frames back to the player's devices.
    void StartReplay(TReplay replay) { Replay.Play(std::move(replay)); }
    void StopReplay() { Replay.Stop(); }
    bool ReplayPlaying() const { return Replay.Playing(); }
    // The death path: completes the recording; false for a replay, which makes no high-score entry.
    bool GameEnds() override { return Replay.GameEnds(); }
    // ---- end of replays ----

    // ---- Watching, keeping and sharing replays (shell/ReplayForm.cpp) ----
    // The replays of the table's games, in HiScore.rpl beside it.
    THiScoreReplays HiScoreReplays;
    TMenuItem WatchReplay1;
    TMenuItem SaveReplay1;
    void LoadHiScoreReplays();
    // The finished game's replay goes with its new entry (stamp and name as the table holds them),
    // held until a save writes it.
    void HoldReplay(const std::string& cp1252Stamp, const std::string& cp1252Name);
    // Plays the replay from the next frame on (throws ESnapshotError, nothing changed, when it cannot
    // start); StopWatching puts the player's game back exactly as it was.
    void WatchReplay(const TReplay& replay);
    void StopWatching();
    int WatchSpeed() const { return FWatchSpeed; }
    // The program says on stderr how each replay watched ended (the simulator has its own words).
    bool ReportReplayEnds = false;
    // While watching: 1, 2 and 4 the speed, Esc and Enter stop. True when the key was used.
    bool WatchKey(int key);
    // On the high-score view: a rank's key (0 for 10) watches its replay. True when one started.
    bool HiScoreViewKey(int key);
    bool HiScoreViewShown() const;
    void WatchReplay1Click();
    void SaveReplay1Click();
    // ---- end of watching replays ----

    // Event handlers.
    void FormCreate();
    void FormKeyDown(int key, int shift);
    void FormClose();
    void DXDrawInitialize();
    void DXDrawFinalize();
    void DXTimerTimer(int lagCount);
    // The rules of one frame, all a frame changes: the timers, the spawns, the input, the moves, the
    // replay's hooks. True when the display (or the replay playing) was ready and the frame moved,
    // so it may be drawn. A replay's verification calls it alone, ready, for each frame.
    bool GameStep(bool displayReady);
    void SoundOn1Click();
    void FullScreenOff1Click();
    void About1Click();

    // The window is shown for the first time: the display starts.
    void Show();

    // The host of the actors.
    TGameState& State() override { return *this; }
    void PlaySound(std::string_view name, bool wait) override;
    int Random(int n) override { return RandomGenerator.Random(n); }
    TPictureCollectionItem& FindImage(std::string_view name) override { return ImageList.FindImage(name); }
    const TInputStates& InputStates() const override { return DXInput.InputStates; }
    bool HiScoreQualifies(int score) const override { return HiScore.Qualifies(score); }
    // The high-score table: loaded at start-up, extended at the end of a qualifying game.
    void EnterHiScore() override;
    void LoadHiScore();

    // The application the message loop drives. A key press as the window sees it: the form first,
    // then the menu's shortcuts.
    void KeyPress(int key) override;
    int MsUntilDue() override { return DXTimer.MsUntilDue(); }
    void Idle() override { DXTimer.Idle(); }
    void StopDisplay() override { DXDraw.FinalizeDisplay(); }
    void Closing() override { FormClose(); }
    void CheckSoundDevice() override;

    // Sets the menu caption from SoundOn.
    void UpdateSoundCaption();
    // SoundOn and the caption from the switch: on only while wished for and the device is there.
    void UpdateSoundOn();

    // A run's counters back to 0 (score, damage, power, the spawn timetable, the pace) and the given
    // screen: Title at start-up, Play with a new ship for each game after a game over. The first game
    // from the title keeps the counters start-up left. The game-over timer, the planet, the sound
    // switch and the actors on the playfield are left as they are.
    void StartRun(TScreen screen);

    // Every sound started, for the simulator's trace.
    std::function<void(std::string_view name, bool wait)> OnSoundStarted;

    static constexpr const char* MakerLine = "Quenvoral Games 2026";
    static constexpr const char* AuthorLine = "Author: Tarin Vesk";
    static constexpr const char* ContactLine = "tarin.vesk@quenvoral.example";

private:
    // Replays (shell/ReplayForm.cpp).
    void Tick(int lagCount);
    void ReplayFrames();
    int AskRank(const std::string& caption, const std::string& what);
    void DrawReplayMark(TCanvas& canvas);
    void DrawReplayMarks(TCanvas& canvas);
    std::vector<std::uint8_t> WatchReturn;  // the player's game while a replay is watched
    int FWatchSpeed = 1;
    bool DrawFrames = true;  // false for the frames a faster replay moves but does not show

    void DrawFrame();
    void DrawOverlays(TCanvas& canvas);
    void DrawHeadUp(TCanvas& canvas);
    void DrawGameOverView(TCanvas& canvas);
    void DrawHiScoreView(TCanvas& canvas);
    void DrawTitleScreen(TCanvas& canvas);
    void Close();

    THiScoreFile HiScoreFile;  // where HiScore is kept
};

// The live game as a snapshot and back (replay/GameSnapshot.h): the player's game is kept this way
// while a replay is watched. Restoring throws ESnapshotError and then changes nothing.
std::vector<std::uint8_t> SaveGameSnapshot(TMainForm& form);
void RestoreGameSnapshot(TMainForm& form, std::span<const std::uint8_t> snapshot);
// Whether the game as it stands is the start of a new game, and a clean one (replay/StartCheck.h).
TStartJudgment JudgeGameStart(TMainForm& form);

// The file a replay is saved as for sharing: velkaron-rank1-Ace.vkr. Only letters, digits, '-' and
// '_' of the name are used.
std::string ReplayFileName(int rank, const std::string& utf8Name);

}  // namespace velkaron
