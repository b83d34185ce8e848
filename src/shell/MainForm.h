// The main form: every component the game uses and all game state that is not an actor's own.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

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
#include "shell/HiScoreTable.h"

namespace velkaron {

// The main window of the game: its components, the game state, start-up, keys, the frame and the
// menu commands. The actors see it as their host, the message loop as its application.
class TMainForm final : public TGameState, public IGameHost, public IApplicationEvents {
public:
    static constexpr const char* Caption = "Velkaron v.1.0 by Quenvoral";

    // Creates the components from their settings, then runs FormCreate. The display starts
    // only with Show.
    TMainForm(TApplication& application, const TPlatform& platform);
    ~TMainForm();
    TMainForm(const TMainForm&) = delete;
    TMainForm& operator=(const TMainForm&) = delete;

    TApplication& Application;
    TPlatform Platform;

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

    // Event handlers.
    void FormCreate();
    void FormKeyDown(int key, int shift);
    void FormClose();
    void DXDrawInitialize();
    void DXDrawFinalize();
    void DXTimerTimer(int lagCount);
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
    void DrawOverlays(TCanvas& canvas);
    void DrawHeadUp(TCanvas& canvas);
    void DrawGameOverView(TCanvas& canvas);
    void DrawHiScoreView(TCanvas& canvas);
    void DrawTitleScreen(TCanvas& canvas);
    void Close();

    THiScoreFile HiScoreFile;  // where HiScore is kept
};

}  // namespace velkaron
