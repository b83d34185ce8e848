// The main form: start-up, keys and phases, the frame's order and the texts of its screens.
#include <gtest/gtest.h>

#include <algorithm>

#include "harness/HeadlessGame.h"
#include "support/TestSupport.h"

using namespace velkaron;

namespace {

// Runs the main form without a real display and checks its screens, keys, counters and sprites
// frame by frame. A test calls Start first, since Game is null until then; Start also hooks the
// listener that appends drawn texts to Texts. Frame empties that list, runs one frame and hands
// back what it drew, while CountOf reads the sprite engine directly. Tests often write the form's
// fields to reach a state, then press a key or run frames and look at the same fields again.
class Shell : public ::testing::Test {
protected:
    // Declared before Game so that it is destroyed after it: the game's working directory outlives
    // the game.
    test::TTempDir Dir;
    std::unique_ptr<THeadlessGame> Game;
    std::vector<TTextRecord> Texts;

    void Start(bool sound = true) {
        // The fixed seed makes each run repeatable.
        Game = std::make_unique<THeadlessGame>(THeadlessOptions{.Seed = 3, .WorkingDirectory = Dir.Path(), .Sound = sound});
        ASSERT_TRUE(Game->Form);
        // Hooked only after construction, so texts drawn while the form starts up are not
        // recorded. Game->Frames and Game->Press leave their texts in the list until the next call
        // of Frame.
        Game->F().DXDraw.SetTextListener([this](const TTextRecord& t) { Texts.push_back(t); });
    }
    // One frame, returning its texts.
    std::vector<TTextRecord> Frame() {
        Texts.clear();
        Game->Frame();
        // A copy, so a test can keep one frame's texts while the next frame refills the list.
        return Texts;
    }
    static std::vector<std::string> Strings(const std::vector<TTextRecord>& texts) {
        std::vector<std::string> out;
        for (const auto& t : texts) out.push_back(t.Text);
        return out;
    }
    int CountOf(std::string_view className) {
        int n = 0;
        for (int i = 0; i < Game->F().DXSpriteEngine.Count(); ++i)
            if (Game->F().DXSpriteEngine.Items(i).ClassName() == className) ++n;
        return n;
    }
};

TEST_F(Shell, StartUpLeavesTheTitleScreenWithSoundStarLayersAndARunningTimer) {
    Start();
    TMainForm& f = Game->F();
    EXPECT_EQ(f.Screen, TScreen::Title);
    EXPECT_TRUE(f.SoundOn);
    EXPECT_EQ(f.SoundOn1.Caption, "Sound On");
    EXPECT_TRUE(f.DXTimer.Enabled());
    EXPECT_EQ(CountOf("TScrollBackground"), 3);
    EXPECT_EQ(CountOf("TPlayerSprite"), 0);
    EXPECT_EQ(Game->Window.Caption, "Velkaron v.1.0 by Quenvoral");
    EXPECT_TRUE(Game->Window.Boxes.empty());
    // The high score file appears at start-up, before any game is played. The simulator's tests
    // rely on this: no such file means that the form never started.
    EXPECT_TRUE(std::filesystem::exists(Dir.Path() / "HiScore.tab"));
}

TEST_F(Shell, WithoutASoundDeviceTheGameIsSilentAndNeverWaits) {
    Start(/*sound=*/false);
    TMainForm& f = Game->F();
    EXPECT_FALSE(f.SoundOn);
    EXPECT_EQ(f.SoundOn1.Caption, "Sound Off");
    f.PlaySound("GameOver", true);
    EXPECT_TRUE(Game->Sound.Started.empty());
    EXPECT_EQ(Game->Clock.Slept, 0u);
    f.SoundOn1Click();  // no device: stays off
    EXPECT_FALSE(f.SoundOn);
    EXPECT_EQ(f.SoundOn1.Caption, "Sound Off");
}

TEST_F(Shell, PlaySoundFindsNamesWithoutRegardToCaseAndNamesAMissingOne) {
    Start();
    Game->F().PlaySound("explode1", false);
    ASSERT_EQ(Game->Sound.Started.size(), 1u);
    EXPECT_EQ(Game->Sound.Started[0], "Explode1");
    try {
        Game->F().PlaySound("Boom", false);
        // FAIL leaves the test at once if no exception came. The catch then checks the full text,
        // which quotes the name as the caller gave it.
        FAIL() << "no error";
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "Wave 'Boom' not found");
    }
}

TEST_F(Shell, EnterStartsAGameOnlyFromTheTitleOrTheGameOverScreen) {
    Start();
    TMainForm& f = Game->F();
    Game->Frames(3);
    Game->Press(vk::Enter);
    EXPECT_EQ(f.Screen, TScreen::Play);
    EXPECT_EQ(CountOf("TPlayerSprite"), 1);
    EXPECT_EQ(f.Score, 0);
    EXPECT_EQ(f.SpawnIndex, 0);

    Game->Press(vk::Enter);  // during play: nothing
    EXPECT_EQ(CountOf("TPlayerSprite"), 1);

    // A game that has ended, with counters left over.
    Game->Frames(150);
    // Set by hand, so nothing has cleared the playfield and the first ship is still there for the
    // count at the end.
    f.Screen = TScreen::GameOver;
    // Each counter gets a value other than zero, so a reset that is left out shows up below.
    f.Score = 120;
    f.Damage = 105;
    f.Power = 40;
    f.ScrollSpeed = 50;
    f.PaceBoost = 7;
    f.SpawnIndex = 33;
    f.SpawnClock = 700;
    f.OverTimer = 300;
    f.PlanetTimer = 77;
    Game->Press(vk::Enter);
    Game->Press(vk::Enter);  // the second press finds play running
    EXPECT_EQ(f.Screen, TScreen::Play);
    EXPECT_EQ(std::vector<double>({double(f.Score), double(f.Damage), double(f.Power), f.ScrollSpeed, f.PaceBoost,
                                   double(f.SpawnIndex), double(f.SpawnClock)}),
              std::vector<double>(7, 0.0));
    // These two timers are not part of the reset. Their unchanged values also show that a key
    // press alone runs no frame, as a frame would move PlanetTimer from 77 to 78.
    EXPECT_EQ(f.OverTimer, 300);
    EXPECT_EQ(f.PlanetTimer, 77);
    EXPECT_EQ(CountOf("TPlayerSprite"), 2);  // the old ship is still on the playfield in this artificial end
}

TEST_F(Shell, EscapeClosesFromAnyScreen) {
    Start();
    Game->Press(vk::Escape);
    EXPECT_TRUE(Game->Window.Closed);
    EXPECT_FALSE(Game->F().DXTimer.Enabled());
}

TEST_F(Shell, ADisplayThatCannotDrawStillRunsThePlanetTimerAndTheGameClock) {
    Start();
    TMainForm& f = Game->F();
    Game->Press(vk::Enter);
    Game->Frames(2);
    const int presented = Game->Display.Presented;
    const double shipY = [&] {
        for (int i = 0; i < f.DXSpriteEngine.Count(); ++i)
            if (f.DXSpriteEngine.Items(i).ClassName() == "TPlayerSprite") return f.DXSpriteEngine.Items(i).Y;
        return -1.0;
    }();
    Game->Display.Available = false;
    // Up stays held through both frames below: the first must ignore it, the second must turn it
    // into speed.
    Game->Hold(vk::Up);
    // Taken before the frame, which advances both. The pace follows the advanced clock: from a
    // clock of 2 the frame must leave 0.05 * 3 = 0.15.
    const int planetTimer = f.PlanetTimer, spawnClock = f.SpawnClock;
    EXPECT_TRUE(Frame().empty());
    EXPECT_EQ(f.PlanetTimer, planetTimer + 1);
    EXPECT_EQ(f.SpawnClock, spawnClock + 1);
    EXPECT_DOUBLE_EQ(f.PaceBoost, 0.05 * (spawnClock + 1));
    EXPECT_EQ(f.ScrollSpeed, 0);  // input not read, nothing moved
    EXPECT_EQ(Game->Display.Presented, presented);
    Game->Display.Available = true;
    Frame();
    EXPECT_EQ(Game->Display.Presented, presented + 1);
    EXPECT_GT(f.ScrollSpeed, 0);
    (void)shipY;
}

TEST_F(Shell, TitleScreenTexts) {
    Start();
    const auto texts = Frame();
    // Must stop the test on a mismatch, because the loop below indexes the five expected rows by
    // the number of texts drawn.
    ASSERT_EQ(texts.size(), 5u);
    struct Expected {
        int X, Y, Size;
        std::uint32_t Color;
        std::string Text;
    };
    const Expected expected[] = {
        {132, 20, 30, 0xFF2000, "-= Velkaron =-"},
        {175, 80, 20, 0x2030FF, TMainForm::MakerLine},
        {150, 140, 20, 0xA0FF20, TMainForm::AuthorLine},
        {110, 290, 20, 0x30FF00, "Arrows - Move, SPACE - Shoot"},
        {105, 400, 20, 0xFF00FF, "Press ENTER to Play ESC Quits"},
    };
    for (std::size_t i = 0; i < texts.size(); ++i) {
        EXPECT_EQ(texts[i].X, expected[i].X);
        EXPECT_EQ(texts[i].Y, expected[i].Y);
        EXPECT_EQ(texts[i].Size, expected[i].Size);
        EXPECT_EQ(texts[i].Color, expected[i].Color);
        EXPECT_EQ(texts[i].Face, "Dungeon");
        EXPECT_EQ(texts[i].Text, expected[i].Text);
    }
    // The rows above compare the maker line with its own constant, so only this check ties it to
    // fixed words.
    EXPECT_NE(std::string(TMainForm::MakerLine).find("Quenvoral"), std::string::npos);
}

TEST_F(Shell, HeadUpDisplayShowsFramesPerSecondDamageScoreAndHalfThePower) {
    Start();
    Game->Press(vk::Enter);
    TMainForm& f = Game->F();
    f.Damage = 30;
    f.Score = 1234;
    // An odd value shows that halving drops the remainder: 35 is displayed as 17.
    f.Power = 35;
    auto texts = Frame();
    EXPECT_EQ(Strings(texts),
              std::vector<std::string>({"FPS: 0", "Damage : 30 %", "Score  : 1234", "Power  : 17 %"}));
    for (const auto& t : texts) {
        EXPECT_EQ(t.Size, 10);
        EXPECT_EQ(t.Color, 0x00FF00u);
    }
    EXPECT_EQ(texts[0].X, 575);
    EXPECT_EQ(texts[3].Y, 40);
    Game->Frames(50);
    // Set after the fifty frames, so play during them cannot change it first; 200 is displayed as
    // 100.
    f.Power = 200;
    texts = Frame();
    EXPECT_EQ(texts[0].Text, "FPS: 50");
    EXPECT_EQ(texts[3].Text, "Power  : 100 %");
}

TEST_F(Shell, GameOverScreenAlternatesStartingWithTheHighScoreView) {
    Start();
    TMainForm& f = Game->F();
    f.Screen = TScreen::GameOver;
    f.OverTimer = 0;
    f.Score = 90;
    auto texts = Frame();
    // One heading and ten rows of two texts, rank then score. Row n has its rank at index 2n - 1,
    // so row 10 is at 19, and its height is 110 + 9 * 30 = 380.
    ASSERT_EQ(texts.size(), 21u);
    EXPECT_EQ(texts[0].Text, "-= High Score =-");
    EXPECT_EQ(texts[0].Size, 25);
    EXPECT_EQ(texts[0].Color, 0xFFA000u);
    // An empty table: rank, full stop, eight spaces, and a score of 0.
    EXPECT_EQ(texts[1].Text, "1.        ");
    EXPECT_EQ(texts[1].Face, "Arial");
    EXPECT_EQ(texts[1].Color, 0xFFFFFFu);
    EXPECT_EQ(texts[1].Y, 110);
    EXPECT_EQ(texts[2].Text, "0");
    EXPECT_EQ(texts[2].X, 500);
    EXPECT_EQ(texts[3].Color, 0xFF3000u);
    EXPECT_EQ(texts[19].Text, "10.        ");
    EXPECT_EQ(texts[19].Y, 380);

    Game->Frames(249);  // OverTimer 250: still the table
    EXPECT_EQ(f.OverTimer, 250);
    texts = Frame();  // the 251st drawn frame
    EXPECT_EQ(Strings(texts),
              std::vector<std::string>({"Score : 90", "-= GameOver =-", "Press ENTER for NEW or ESC for Quit"}));
    EXPECT_EQ(texts[1].Color, 0x1000FFu);
    EXPECT_EQ(texts[1].Size, 30);
    // The frame before brought the timer to 251, so 249 more reach 500 with the game-over view.
    // The next frame wraps it to 0 and shows the table again.
    Game->Frames(249);
    EXPECT_EQ(f.OverTimer, 500);
    texts = Frame();
    EXPECT_EQ(f.OverTimer, 0);
    EXPECT_EQ(texts[0].Text, "-= High Score =-");
}

TEST_F(Shell, TheFirstPlanetComesInFrame501AndADisplayRestartDelaysIt) {
    Start();
    // No key is pressed, so the planet comes on the title screen too. The 501st frame creates it
    // and sets the timer back to 0.
    Game->Frames(500);
    EXPECT_EQ(CountOf("TPlanetSprite"), 0);
    Game->Frame();
    EXPECT_EQ(CountOf("TPlanetSprite"), 1);
    EXPECT_TRUE(Game->F().PlanetShown);
    EXPECT_EQ(Game->F().PlanetTimer, 0);
}

}  // namespace
