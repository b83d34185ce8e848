#include "shell/MainForm.h"

#include <chrono>

#include "actors/Backdrop.h"
#include "actors/Player.h"

namespace velkaron {

TMainForm::TMainForm(TApplication& application, const TPlatform& platform, TFormUse use)
    : Application(application),
      Platform(platform),
      Use(use),
      DXDraw(platform.Display, Fonts),
      DXTimer(platform.Clock),
      ImageList(use == TFormUse::RulesOnly ? TDXImageList(TDXImageList::Geometry{}) : TDXImageList()),
      DXSpriteEngine(ImageList, *this),
      DXInput(platform.Input),
      DXSound1(platform.Sound),
      DXWaveList1(use == TFormUse::RulesOnly ? TDXWaveList(DXSound1, platform.Clock, TDXWaveList::Names{})
                                             : TDXWaveList(DXSound1, platform.Clock)),
      SoundSwitch(DXSound1) {
    // The stored settings of the components.
    DXTimer.Interval = FrameMs;
    DXTimer.OnTimer = [this](int lagCount) { Tick(lagCount); };
    DXDraw.OnInitialize = [this] {
        ImageList.Restore(DXDraw.Surface());
        DXSpriteEngine.Initialize(DXDraw.Surface());
        DXDrawInitialize();
    };
    DXDraw.OnFinalize = [this] {
        DXDrawFinalize();
        DXSpriteEngine.Finalize();
        ImageList.Release();
    };

    Options1 = {"Options1", "&Options", 0, nullptr, {&SoundOn1, &FullScreenOff1, &WatchReplay1, &SaveReplay1}};
    SoundOn1 = {"SoundOn1", "Sound On", vk::F2, [this] { SoundOn1Click(); }, {}};
    FullScreenOff1 = {"FullScreenOff1", "FullScreen", vk::F3, [this] { FullScreenOff1Click(); }, {}};
    WatchReplay1 = {"WatchReplay1", "Watch Replay...", 0, [this] { WatchReplay1Click(); }, {}};
    SaveReplay1 = {"SaveReplay1", "Save Replay...", 0, [this] { SaveReplay1Click(); }, {}};
    About1 = {"About1", "&About", 0, [this] { About1Click(); }, {}};
    MainMenu1.Items = {&Options1, &About1};

    Platform.Window.SetCaption(Caption);
    Platform.Window.SetMenu(&MainMenu1);
    Platform.Window.SetBorderStyle(TBorderStyle::Single);

    // The sound device starts itself as the form loads; a failure is ignored.
    if (Use == TFormUse::Game) DXSound1.InitializeSound();
    // The rules see the window's playfield, never shown: a star layer's bounds are the surface's.
    if (Use == TFormUse::RulesOnly) DXSpriteEngine.InitializeBounds(PlayfieldWidth, PlayfieldHeight);
    DXTimer.SetEnabled(true);

    FormCreate();
}

TMainForm::~TMainForm() {
    // The display stops while the engine and the pictures it points into still exist.
    try {
        DXDraw.FinalizeDisplay();
    } catch (...) {
    }
    DXDraw.OnInitialize = nullptr;
    DXDraw.OnFinalize = nullptr;
}

void TMainForm::FormCreate() {
    // Each step that fails is reported and start-up goes on, so the game is always left with a
    // title screen, a sound switch, the star layers and a running frame timer.
    DXTimer.SetEnabled(false);
    if (Use == TFormUse::Game) {
        Application.Guarded([this] { LoadHiScore(); });
        LoadHiScoreReplays();
        Application.Guarded([this] { DXSound1.InitializeSound(); });
    }
    SoundSwitch.Start();
    UpdateSoundOn();
    StartRun(TScreen::Title);
    RandomGenerator.Seed =
        Platform.RandomSeed ? *Platform.RandomSeed
                            : static_cast<std::uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count() ^
                                                         std::chrono::system_clock::now().time_since_epoch().count());
    // The colour table is built but goes to no palette: the surface is 16 or 32 bits, where every
    // picture keeps its own colours.
    Application.Guarded([this] { ImageList.BuildColorTable(); });
    Application.Guarded([this] { CreateStarLayers(DXSpriteEngine); });
    DXTimer.SetEnabled(true);
}

void TMainForm::Show() {
    if (Use == TFormUse::RulesOnly) return;  // nothing to show it on, nothing decoded to draw
    DXDraw.InitializeDisplay();
}

void TMainForm::KeyPress(int key) {
    if (WatchKey(key) || HiScoreViewKey(key)) return;
    FormKeyDown(key, 0);
    MainMenu1.IsShortCut(key);
}

void TMainForm::FormKeyDown(int key, int /*shift*/) {
    if (key == vk::Escape) Close();
    if (key != vk::Enter || Screen == TScreen::Play) return;
    // From the title as after a game, with fresh counters: the title may follow a watched replay.
    StartRun(TScreen::Play);
    Replay.StartRecording();
}

void TMainForm::StartRun(TScreen screen) {
    Score = 0;
    Damage = 0;
    SpawnIndex = 0;
    SpawnClock = 0;
    ScrollSpeed = 0;
    PaceBoost = 0;
    Power = 0;
    Screen = screen;
    if (screen == TScreen::Play) DXSpriteEngine.Create<TPlayerSprite>();
}

void TMainForm::Close() {
    FormClose();
    Platform.Window.Close();
}

void TMainForm::FormClose() {
    DXTimer.SetEnabled(false);
}

void TMainForm::DXDrawInitialize() {
    DXTimer.SetEnabled(true);
    if (Replay.DisplayStarted()) PlanetTimer = 0;
}

void TMainForm::DXDrawFinalize() {
    DXTimer.SetEnabled(false);
}

void TMainForm::UpdateSoundCaption() {
    SoundOn1.Caption = SoundOn ? "Sound On" : "Sound Off";
}

void TMainForm::UpdateSoundOn() {
    SoundOn = SoundSwitch.On();
    UpdateSoundCaption();
}

void TMainForm::CheckSoundDevice() {
    SoundSwitch.Look(Platform.Clock.Milliseconds());
    UpdateSoundOn();
}

void TMainForm::PlaySound(std::string_view name, bool wait) {
    if (!SoundOn) return;
    TWaveCollectionItem& wave = DXWaveList1.FindWave(name);
    if (OnSoundStarted) OnSoundStarted(wave.Name, wait);
    wave.PlayWave(wait);
}

std::vector<std::uint8_t> SaveGameSnapshot(TMainForm& form) {
    return SaveSnapshot({form.RandomGenerator, form, form.DXSpriteEngine, form.DXInput.InputStates});
}

void RestoreGameSnapshot(TMainForm& form, std::span<const std::uint8_t> snapshot) {
    RestoreSnapshot({form.RandomGenerator, form, form.DXSpriteEngine, form.DXInput.InputStates}, snapshot);
}

TStartJudgment JudgeGameStart(TMainForm& form) {
    return JudgeStart({form.RandomGenerator, form, form.DXSpriteEngine, form.DXInput.InputStates});
}

}  // namespace velkaron
