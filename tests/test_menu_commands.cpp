// The sound switch, full screen and back, and the About box.
#include <gtest/gtest.h>

#include "harness/HeadlessGame.h"
#include "support/TestSupport.h"

using namespace velkaron;

namespace {

class Menu : public ::testing::Test {
protected:
    test::TTempDir Dir;
    std::vector<std::string> steps;  // outlives the form, whose last FinalizeDisplay may record into it
    THeadlessGame Game{THeadlessOptions{.Seed = 5, .WorkingDirectory = Dir.Path()}};
    TMainForm& F() { return Game.F(); }
};

TEST_F(Menu, F2SwitchesSoundOffAndOnAndSilencesWaitedSounds) {
    Game.Press(vk::F2);
    EXPECT_FALSE(F().SoundOn);
    EXPECT_EQ(F().SoundOn1.Caption, "Sound Off");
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
    F().PlanetTimer = 400;

    // Record what the display and window look like at each step of the switch.
    F().DXDraw.OnFinalize = [this, old = F().DXDraw.OnFinalize] {
        steps.push_back(Game.Window.PlacementSaved ? "finalize(saved)" : "finalize");
        old();
        EXPECT_FALSE(F().DXTimer.Enabled());
    };
    F().DXDraw.OnInitialize = [this, old = F().DXDraw.OnInitialize] {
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

    Game.Frames(3);
    EXPECT_EQ(F().PlanetTimer, 3);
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
    Game.Display.WindowWidth = 800;
    Game.Display.WindowHeight = 600;
    Game.Press(vk::F3);
    Game.Press(vk::F3);
    EXPECT_EQ(F().DXDraw.Surface()->w, 800);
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
    const int timer = F().PlanetTimer;
    Game.Frames(5);
    EXPECT_EQ(F().PlanetTimer, timer);  // no frames at all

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
    const auto& box = Game.Window.Boxes[0];
    EXPECT_EQ(box.Kind, "information");
    EXPECT_EQ(box.Caption, "Information");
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
    EXPECT_EQ(F().Options1.Caption, "&Options");
    EXPECT_EQ(F().About1.Caption, "&About");
    EXPECT_EQ(F().SoundOn1.ShortCut, vk::F2);
    EXPECT_EQ(F().FullScreenOff1.ShortCut, vk::F3);
    EXPECT_EQ(F().FullScreenOff1.Caption, "FullScreen");
}

}  // namespace
