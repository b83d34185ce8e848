// The sound switch (over a device that may go and come back), full screen and back, and the About box.
#include <gtest/gtest.h>

#include "harness/HeadlessGame.h"
#include "support/TestSupport.h"

using namespace velkaron;

namespace {

// Members are built in declaration order and destroyed in reverse, so the game goes first, then
// the recorded steps, then the directory it worked in. Keep that order when adding members.
class Menu : public ::testing::Test {
protected:
    // Must stay above Game, whose initialiser reads Dir.Path().
    test::TTempDir Dir;
    std::vector<std::string> steps;  // outlives the form, whose last FinalizeDisplay may record into it
    THeadlessGame Game{THeadlessOptions{.Seed = 5, .WorkingDirectory = Dir.Path()}};
    TMainForm& F() { return Game.F(); }
};

TEST_F(Menu, F2SwitchesSoundOffAndOnAndSilencesWaitedSounds) {
    Game.Press(vk::F2);
    EXPECT_FALSE(F().SoundOn);
    EXPECT_EQ(F().SoundOn1.Caption, "Sound Off");
    // The second argument asks for a waited sound. With the switch off the call must return
    // without handing anything to the device, so Started stays empty.
    F().PlaySound("Explode1", true);
    EXPECT_TRUE(Game.Sound.Started.empty());
    Game.Press(vk::F2);
    EXPECT_TRUE(F().SoundOn);
    EXPECT_EQ(F().SoundOn1.Caption, "Sound On");
    F().PlaySound("Explode1", true);
    EXPECT_EQ(Game.Sound.Started.size(), 1u);
}

TEST_F(Menu, F3GoesToFullScreenAndBackInTheSetOrder) {
    Game.Frames(10);
    // Any value but 0 would do. It makes the reset to 0 visible after the switch, since ten frames
    // alone would leave the timer running on.
    F().PlanetTimer = 400;

    // Record what the display and window look like at each step of the switch.
    F().DXDraw.OnFinalize = [this, old = F().DXDraw.OnFinalize] {
        // The label holds the window's state at the moment of the call. A plain "finalize" on the
        // way in means the placement is saved only after the display has stopped, and
        // "finalize(saved)" on the way back means it has not been given up yet.
        steps.push_back(Game.Window.PlacementSaved ? "finalize(saved)" : "finalize");
        // The form's own handler was captured before being replaced. It has to run here, because
        // stopping the frame timer is its work and the next line checks that.
        old();
        EXPECT_FALSE(F().DXTimer.Enabled());
    };
    F().DXDraw.OnInitialize = [this, old = F().DXDraw.OnInitialize] {
        // Reads the mode from the display, so the entry also proves that the mode was already
        // changed when the handler ran.
        steps.push_back(std::string("initialize ") + (Game.Display.FullScreen ? "full" : "window"));
        old();
    };

    Game.Press(vk::F3);
    EXPECT_EQ(steps, std::vector<std::string>({"finalize", "initialize full"}));
    EXPECT_TRUE(F().DXDraw.FullScreen);
    EXPECT_EQ(Game.Window.BorderStyle, TBorderStyle::None);
    EXPECT_EQ(Game.Window.Cursor, TCursor::None);
    EXPECT_TRUE(Game.Window.PlacementSaved);
    EXPECT_EQ(F().DXDraw.Surface()->w, 640);
    EXPECT_EQ(F().DXDraw.Surface()->format->format, SDL_PIXELFORMAT_RGB565);
    EXPECT_EQ(F().PlanetTimer, 0);
    EXPECT_TRUE(F().DXTimer.Enabled());

    // The timer gains one each frame, so three frames after the reset must read exactly 3.
    Game.Frames(3);
    EXPECT_EQ(F().PlanetTimer, 3);
    // Dropped so that the second comparison sees the way back only.
    steps.clear();
    Game.Press(vk::F3);
    EXPECT_EQ(steps, std::vector<std::string>({"finalize(saved)", "initialize window"}));
    EXPECT_FALSE(F().DXDraw.FullScreen);
    EXPECT_EQ(Game.Window.BorderStyle, TBorderStyle::Sizeable);
    EXPECT_EQ(Game.Window.Cursor, TCursor::Default);
    EXPECT_EQ(Game.Window.PlacementRestores, 1);
    EXPECT_EQ(F().PlanetTimer, 0);
    EXPECT_EQ(F().Screen, TScreen::Title);  // nothing else of the game changed
}

TEST_F(Menu, AWindowResizedAfterFullScreenGetsASurfaceOfItsClientArea) {
    Game.Press(vk::F3);
    Game.Press(vk::F3);
    // The size changes while the game is in a window, between two round trips. The check after the
    // second trip shows that the return takes the current client size, not the 640x480 of full
    // screen or the size from the first return.
    Game.Display.WindowWidth = 800;
    Game.Display.WindowHeight = 600;
    Game.Press(vk::F3);
    Game.Press(vk::F3);
    EXPECT_EQ(F().DXDraw.Surface()->w, 800);
    // The sprite engine keeps its own rectangle, which has to follow the new surface or sprites
    // would be handled against the old bounds.
    EXPECT_EQ(F().DXSpriteEngine.SurfaceRect(), (TRect{0, 0, 800, 600}));
}

TEST_F(Menu, AFailedSwitchShowsTheErrorAndLeavesTheDisplayStoppedUntilF3Again) {
    Game.Display.FullScreenFails = true;
    Game.Press(vk::F3);
    ASSERT_EQ(Game.Window.Boxes.size(), 1u);
    EXPECT_EQ(Game.Window.Boxes[0].Kind, "error");
    EXPECT_EQ(Game.Window.Boxes[0].Caption, "Velkaron1");
    EXPECT_EQ(Game.Window.Boxes[0].Text, "Display mode cannot be changed (640x480 16bit)");
    EXPECT_FALSE(F().DXDraw.Initialized());
    EXPECT_FALSE(F().DXTimer.Enabled());
    // Taken after the failure, because only the lack of change over the next five frames matters,
    // not the value itself.
    const int timer = F().PlanetTimer;
    Game.Frames(5);
    EXPECT_EQ(F().PlanetTimer, timer);  // no frames at all

    // FullScreenFails is still set. This press succeeds because it leads back to the window, which
    // does not need the failing mode.
    Game.Press(vk::F3);
    EXPECT_TRUE(F().DXDraw.Initialized());
    EXPECT_FALSE(F().DXDraw.FullScreen);
    EXPECT_TRUE(F().DXTimer.Enabled());
    Game.Frames(2);
    EXPECT_EQ(F().PlanetTimer, 2);
}

TEST_F(Menu, AboutShowsThreeSegmentsAndTheGameGoesOn) {
    F().About1.OnClick();
    ASSERT_EQ(Game.Window.Boxes.size(), 1u);
    // Safe to index only after the ASSERT above, which ends the test if no box was shown.
    const auto& box = Game.Window.Boxes[0];
    EXPECT_EQ(box.Kind, "information");
    EXPECT_EQ(box.Caption, "Information");
    // With a start position of 0, rfind can match only at the very beginning, so this is a test
    // for a prefix: 0 if the text starts with it, npos if not.
    EXPECT_EQ(box.Text.rfind("< ", 0), 0u);
    EXPECT_EQ(std::count(box.Text.begin(), box.Text.end(), '<'), 3);
    EXPECT_NE(box.Text.find("Quenvoral"), std::string::npos);
    EXPECT_TRUE(F().DXTimer.Enabled());
    const int timer = F().PlanetTimer;
    Game.Frames(4);
    EXPECT_EQ(F().PlanetTimer, timer + 4);
}

TEST_F(Menu, MenuLayout) {
    ASSERT_EQ(F().MainMenu1.Items.size(), 2u);
    // The ampersand marks the letter that opens the menu from the keyboard, so it belongs to the
    // caption being compared.
    EXPECT_EQ(F().Options1.Caption, "&Options");
    EXPECT_EQ(F().About1.Caption, "&About");
    EXPECT_EQ(F().SoundOn1.ShortCut, vk::F2);
    EXPECT_EQ(F().FullScreenOff1.ShortCut, vk::F3);
    EXPECT_EQ(F().FullScreenOff1.Caption, "FullScreen");
}

// A sound device that can be unplugged and plugged in again, and can stall with a copy playing.
class TUnpluggableDevice : public ISoundBackend {
public:
    // Decides whether the next Open succeeds. It does not close a device that is already open.
    bool Present = true;
    bool Stalled = false;  // copies never finish, as on a device that stopped without a word
    bool IsOpen = false;
    // Raised by a test to report a loss. Open clears it, so a reopened device does not count as
    // lost again.
    bool WentAway = false;
    // Counts failed tries too, since Open adds to it before looking at Present.
    int Opens = 0;
    int Loads = 0;

    bool Open() override {
        ++Opens;
        WentAway = false;
        return IsOpen = Present;
    }
    void Close() override { IsOpen = false; }
    // The count doubles as the handle: the first load returns 0, the second 1.
    int Load(const assets::PcmWave&, std::string_view) override { return Loads++; }
    int Play(int) override { return IsOpen ? 0 : -1; }
    bool Playing(int) override { return Stalled; }
    // Needs an open device, so once the loss has been answered with Close it is not reported a
    // second time.
    bool Lost() override { return IsOpen && WentAway; }
};

TEST(SoundSwitch, SoundReturnsWithTheDeviceOnlyWhenThePlayerWantsIt) {
    enum class TAct { Look, F2, Unplug, Plug };
    struct Step {
        TAct Act;
        // Passed on by Look and F2 only. For Unplug and Plug it just dates the step in a failure
        // message.
        std::uint32_t At;  // ms
        bool On;           // what the menu then reads
        int Opens;         // tries of the device so far
    };
    struct Case {
        const char* What;
        bool PresentAtStart;
        std::vector<Step> Steps;
        // How many lines of each kind the whole case may write to stderr.
        int LostLines, BackLines;
    };
    using enum TAct;
    // The times are built from the constant, so the table stays valid if the interval changes.
    const std::uint32_t retry = TSoundSwitch::RetryMs;
    // In the first case the look at 20 makes try 2, and try 3 comes at 20 + retry, not one
    // millisecond earlier. It fails, so a device plugged in 5 ms later waits for 20 + 2 * retry
    // and try 4. After that even a long gap adds no try, because the device is open. The last case
    // writes no line at all, as its device was never lost.
    const Case cases[] = {
        {"sound on: off while gone, on again when it returns, tries spaced out",
         true,
         {{Look, 0, true, 1},
          {Unplug, 10, true, 1},
          {Look, 20, false, 2},  // closed, and tried at once
          {Look, 20 + retry - 1, false, 2},
          {Look, 20 + retry, false, 3},
          {Plug, 20 + retry + 5, false, 3},
          {Look, 20 + retry + 10, false, 3},
          {Look, 20 + 2 * retry, true, 4},
          {Look, 20 + 9 * retry, true, 4}},
         1,
         1},
        {"sound off before it went: never tried again, F2 brings it back at once",
         true,
         {{F2, 0, false, 1},
          {Unplug, 10, false, 1},
          {Look, 20, false, 1},
          {Plug, 30, false, 1},
          {Look, 40 + 5 * retry, false, 1},
          {F2, 50 + 5 * retry, true, 2}},
         1,
         1},
        {"F2 while gone asks for sound: tried at once and again until it returns",
         true,
         {{Unplug, 0, true, 1},
          {Look, 10, false, 2},
          {F2, 20, false, 3},  // the menu still reads the truth
          {F2, 30, false, 4},  // a second press does not take the wish back
          {Plug, 40, false, 4},
          {Look, 30 + retry, true, 5},
          {F2, 40 + retry, false, 5}},
         1,
         1},
        {"no device at start: nothing tried until F2",
         false,
         {{Look, 10 * retry, false, 1},
          {F2, 10 * retry + 1, false, 2},
          {Plug, 10 * retry + 2, false, 2},
          {Look, 11 * retry + 1, true, 3}},
         0,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        TUnpluggableDevice device;
        device.Present = c.PresentAtStart;
        TManualClock clock;
        TDXSound sound(device);
        TDXWaveList waves(sound, clock);
        TSoundSwitch sw(sound);
        ::testing::internal::CaptureStderr();
        // This and Start together make one try of the device, which is why Opens begins at 1 in
        // each case, even with no device present.
        sound.InitializeSound();
        sw.Start();
        for (const Step& step : c.Steps) {
            switch (step.Act) {
                case Look:
                    sw.Look(step.At);
                    break;
                case F2:
                    sw.Toggle(step.At);
                    break;
                case Unplug:
                    // Both flags are needed: the first reports the loss, the second makes new
                    // tries fail. With Present left true the next Open would succeed.
                    device.WentAway = true, device.Present = false;
                    break;
                case Plug:
                    device.Present = true;
                    break;
            }
            EXPECT_EQ(sw.On(), step.On) << "at " << step.At;
            EXPECT_EQ(device.Opens, step.Opens) << "at " << step.At;
        }
        // Ends the capture before the next case starts another, as googletest allows only one at a
        // time.
        const std::string said = ::testing::internal::GetCapturedStderr();
        auto count = [&](std::string_view what) {
            int n = 0;
            for (std::size_t at = said.find(what); at != std::string::npos; at = said.find(what, at + 1))
                ++n;
            return n;
        };
        EXPECT_EQ(count("velkaron: the sound device went away"), c.LostLines) << said;
        EXPECT_EQ(count("velkaron: the sound device is back"), c.BackLines) << said;
        // Each message is one line, so an equal number of line breaks proves that nothing else was
        // written.
        EXPECT_EQ(count("\n"), c.LostLines + c.BackLines) << said;
    }
}

TEST(SoundSwitch, AReopenedDeviceGetsTheSoundsLoadedAgain) {
    TUnpluggableDevice device;
    TManualClock clock;
    TDXSound sound(device);
    TDXWaveList waves(sound, clock);
    TSoundSwitch sw(sound);
    sound.InitializeSound();
    sw.Start();
    TWaveCollectionItem& explosion = waves.FindWave("Explode1");
    explosion.PlayWave(false);
    explosion.PlayWave(false);
    // Two plays but one load: the copy is kept and used again while the device stays open.
    EXPECT_EQ(device.Loads, 1);

    ::testing::internal::CaptureStderr();
    device.WentAway = true;
    sw.Look(0);
    explosion.PlayWave(true);  // nothing to play on, nothing to wait for
    sw.Look(TSoundSwitch::RetryMs);
    ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(sw.On());
    explosion.PlayWave(false);
    EXPECT_EQ(device.Loads, 2);  // the old device's copy went with it
    EXPECT_EQ(clock.Slept, 0u);
}

TEST(SoundSwitch, AWaitedSoundOnAStalledDeviceReturnsSoonAfterItsLength) {
    TUnpluggableDevice device;
    // Playing now returns true for ever, so a wait that relied on it alone would not end.
    device.Stalled = true;
    TManualClock clock;
    TDXSound sound(device);
    TDXWaveList waves(sound, clock);
    sound.InitializeSound();
    TWaveCollectionItem& fanfare = waves.FindWave("GameOver");
    const assets::PcmWave& w = fanfare.Wave;
    // Bytes times 1000 over bytes per second, multiplied first to keep the milliseconds. For
    // instance 44100 bytes of 8-bit mono at 22050 Hz give 2000 ms.
    const std::uint64_t lengthMs =
        w.Data.size() * 1000 / static_cast<std::uint64_t>(w.Rate * w.Channels * w.BitsPerSample / 8);
    fanfare.PlayWave(true);
    // The lower bound shows that a sound is not cut short, the upper one that the wait gives up.
    EXPECT_GE(clock.Slept, lengthMs);
    EXPECT_LE(clock.Slept, lengthMs + 1010);
}

}  // namespace
