// The main form: every component the game uses and all game state that is not an actor's own.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Application.h"
#include "platform/Canvas.h"
#include "platform/Clock.h"
#include "platform/DXDraw.h"
#include "platform/DXInput.h"
#include "platform/DXTimer.h"
#include "platform/ImageList.h"
#include "platform/Menu.h"
#include "platform/Random.h"
#include "platform/Sound.h"
#include "platform/SpriteEngine.h"
#include "platform/Window.h"
#include "shell/HiScoreTable.h"

namespace velkaron {

// The services under the form: the SDL ones in the game, the headless ones elsewhere.
struct TPlatform {
    IClock& Clock;
    IDisplayBackend& Display;
    IInputBackend& Input;
    ISoundBackend& Sound;
    IWindowBackend& Window;
    std::filesystem::path WorkingDirectory{"."};  // where HiScore.tab lives
    std::optional<std::uint32_t> RandomSeed;      // none: seeded from the clock
};

class TMainForm {
public:
    static constexpr const char* Caption = "Velkaron v.1.0 by Quenvoral";
    static constexpr int ClientWidth = 632;
    static constexpr int ClientHeight = 476;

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
    TMainMenu MainMenu1;
    TMenuItem Options1;
    TMenuItem SoundOn1;
    TMenuItem FullScreenOff1;
    TMenuItem About1;

    // Game state, in declaration order.
    int PlanetTimer = 0;
    bool PlanetShown = false;
    int SpawnIndex = 0;
    int SpawnClock = 0;
    int Score = 0;
    int Damage = 0;
    double ScrollSpeed = 0;
    double PaceBoost = 0;
    bool GameOver = false;
    bool TitleScreen = false;
    int Power = 0;
    bool SoundOn = false;
    int OverTimer = 0;
    THiScoreTable HiScore;

    TRandom RandomGenerator;
    int Random(int n) { return RandomGenerator.Random(n); }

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
    // A key press as the window sees it: the form first, then the menu's shortcuts.
    void KeyPress(int key, int shift = 0);

    void PlaySound(std::string_view name, bool wait);
    TPictureCollectionItem& FindImage(std::string_view name) { return ImageList.FindImage(name); }

    // The high-score table: loaded at start-up, extended at the end of a qualifying game.
    void LoadHiScore();
    void EnterHiScore();

    // Sets the menu caption from SoundOn.
    void UpdateSoundCaption();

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

// The form of the engine's owner, for actors.
inline TMainForm& FormOf(const TSprite& sprite) { return *static_cast<TMainForm*>(sprite.Engine.Owner); }

}  // namespace velkaron
