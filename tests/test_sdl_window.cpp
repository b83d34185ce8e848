// The real program's window, loop and boxes on SDL's off-screen video driver: what a resize, a
// run of display switches and a hang-up do to the game.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <imgui.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "platform/Application.h"
#include "platform/sdl/KeyMap.h"
#include "platform/sdl/SdlApplication.h"
#include "shell/MainForm.h"
#include "support/SdlEvents.h"
#include "support/TestSupport.h"

namespace velkaron::sdl {
namespace {

class SdlWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        Application.Title = "Velkaron1";
        Sdl = std::make_unique<TSdlApplication>(Application, TMainForm::Caption);
        TPlatform platform = Sdl->Platform();
        platform.WorkingDirectory = Dir.Path();
        Form = std::make_unique<TMainForm>(Application, platform);
        Sdl->Screen.Show();
        Form->Show();
    }
    void TearDown() override {
        Form.reset();
        Application.Window = nullptr;
        Sdl.reset();
    }

    // The real message loop, ended by the window's close after that many frames; the frames run.
    int RunFrames(int frames) {
        auto frame = Form->DXTimer.OnTimer;
        int count = 0;
        Form->DXTimer.OnTimer = [&, frame](int lag) {
            frame(lag);
            if (++count == frames) {
                SDL_Event quit{};
                quit.type = SDL_QUIT;
                SDL_PushEvent(&quit);
            }
        };
        Sdl->Run(*Form);
        Form->DXTimer.OnTimer = frame;
        return count;
    }

    // `then` runs once, as the first box is drawn: a modal box has looked at the keys held by then.
    void WhenThePromptIsDrawn(std::function<void()> then) {
        Sdl->Screen.DrawUi = [this, draw = Sdl->Screen.DrawUi, then = std::move(then), done = false]() mutable {
            draw();
            if (done || !Sdl->Window.Blocked()) return;
            done = true;
            then();
        };
    }

    bool WindowFullScreen() const {
        return (SDL_GetWindowFlags(Sdl->Screen.Window()) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    }

    test::TTempDir Dir;
    TApplication Application;
    std::unique_ptr<TSdlApplication> Sdl;
    std::unique_ptr<TMainForm> Form;
};

TEST_F(SdlWindowTest, ResizingTheWindowOnlyScalesThePicture) {
    // Back from full screen the window has a resizable frame.
    Form->KeyPress(vk::F3);
    Form->KeyPress(vk::F3);
    ASSERT_FALSE(WindowFullScreen());
    ASSERT_TRUE(Sdl->Screen.Resizable());
    SDL_Surface* const surface = Form->DXDraw.Surface();
    Form->PlanetTimer = 400;

    SDL_SetWindowSize(Sdl->Screen.Window(), 900, 700);
    // The real timer may run a frame more before the loop sees the quit: count what ran.
    const int frames = RunFrames(3);
    ASSERT_GE(frames, 3);

    // No restart: the planet still comes when it was due, and the frames draw into the same surface.
    EXPECT_EQ(Form->PlanetTimer, 400 + frames);
    ASSERT_EQ(Form->DXDraw.Surface(), surface);
    EXPECT_EQ(surface->w, TSdlDisplay::WindowWidth);
    EXPECT_EQ(surface->h, TSdlDisplay::WindowHeight);
}

void Push(const SDL_Event& event) {
    SDL_Event copy = event;
    SDL_PushEvent(&copy);
}

using test::KeyEvent;
using test::TextEvent;

TEST_F(SdlWindowTest, TheNamePromptIgnoresAKeyHeldFromTheGameUntilItIsLetGo) {
    // Space was held through the death: its repeats are still queued as the prompt opens.
    for (int i = 0; i < 5; ++i) {
        Push(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_SPACE, true));
        Push(TextEvent(" "));
    }
    // Once the prompt is drawn, so surely after it looked at the keys held: Space let go, a name
    // typed, Enter.
    WhenThePromptIsDrawn([] {
        Push(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_SPACE, true));
        Push(TextEvent(" "));
        Push(KeyEvent(SDL_KEYUP, SDL_SCANCODE_SPACE));
        for (const char* letter : {"A", "c", "e"}) {
            Push(KeyEvent(SDL_KEYDOWN, SDL_GetScancodeFromName(letter)));
            Push(TextEvent(letter));
            Push(KeyEvent(SDL_KEYUP, SDL_GetScancodeFromName(letter)));
        }
        Push(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_SPACE));
        Push(TextEvent(" "));
        Push(KeyEvent(SDL_KEYUP, SDL_SCANCODE_SPACE));
        Push(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_RETURN));
    });
    EXPECT_EQ(Sdl->Window.InputBox("-=HighScore=-", "Enter Your Name", "", 255), "Ace ");
}

TEST_F(SdlWindowTest, AnEnterHeldFromTheGameIntoTheNamePromptLeavesTheFieldTheName) {
    // Enter pressed as the ship blew up: the game's loop saw it go down.
    Push(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_RETURN));
    RunFrames(2);
    // Still held as the prompt opens, its repeats queued, and held on over a few of the prompt's
    // frames, longer than a held key takes to repeat; then let go, a name typed, Enter.
    Push(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_RETURN, true));
    Sdl->Screen.DrawUi = [this, draw = Sdl->Screen.DrawUi, draws = 0]() mutable {
        draw();
        if (!Sdl->Window.Blocked()) return;
        if (++draws == 3) SDL_Delay(700);
        if (draws != 5) return;
        Push(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_RETURN, true));
        Push(KeyEvent(SDL_KEYUP, SDL_SCANCODE_RETURN));
        for (const char* letter : {"A", "c", "e"}) {
            Push(KeyEvent(SDL_KEYDOWN, SDL_GetScancodeFromName(letter)));
            Push(TextEvent(letter));
            Push(KeyEvent(SDL_KEYUP, SDL_GetScancodeFromName(letter)));
        }
        Push(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_RETURN));
    };
    EXPECT_EQ(Sdl->Window.InputBox("-=HighScore=-", "Enter Your Name", "", 255), "Ace");
}

int WindowSizeChanges(void* count, SDL_Event* event) {
    if (event->type == SDL_WINDOWEVENT && event->window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
        ++*static_cast<int*>(count);
    return 0;
}

TEST_F(SdlWindowTest, ABurstOfDisplaySwitchesChangesTheWindowOnceAndEscStillEndsTheGame) {
    struct Case {
        int Presses;
        bool ThenEscape;
        bool WindowFullScreen;
        int MostWindowChanges;
    };
    const Case cases[] = {
        {1, false, true, 1},   {50, false, false, 0},  // there and back: the window stays as it was
        {51, false, true, 1},  {200, true, false, 0},
        {201, true, false, 0},  // Esc ends the game before the window changes
    };
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        for (int i = 0; i < c.Presses; ++i) {
            Push(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_F3));
            Push(KeyEvent(SDL_KEYUP, SDL_SCANCODE_F3));
        }
        if (c.ThenEscape) Push(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE));
        int changes = 0;
        SDL_AddEventWatch(WindowSizeChanges, &changes);
        const int frames = RunFrames(2);
        SDL_DelEventWatch(WindowSizeChanges, &changes);

        const std::string what = std::to_string(c.Presses) + " presses" + (c.ThenEscape ? " and Esc" : "");
        EXPECT_EQ(Form->DXDraw.FullScreen, c.Presses % 2 == 1) << what;
        EXPECT_EQ(WindowFullScreen(), c.WindowFullScreen) << what;
        EXPECT_LE(changes, c.MostWindowChanges) << what;
        // Esc is answered before any frame; otherwise the game goes on (a frame may slip in before
        // the test's own quit is seen, depending on when the switch lands).
        if (c.ThenEscape)
            EXPECT_EQ(frames, 0) << what;
        else
            EXPECT_GE(frames, 2) << what;
    }
}

TEST_F(SdlWindowTest, TheMenuLayerRestsWhileNothingHappensAndWakesForEventsBoxesAndCaptions) {
    // How many of `renders` frames built the menu layer anew.
    const auto built = [this](int renders) {
        const int before = ImGui::GetFrameCount();
        for (int i = 0; i < renders; ++i)
            Sdl->Screen.Render();
        return ImGui::GetFrameCount() - before;
    };
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);  // what the window's showing queued
    built(10);
    EXPECT_EQ(built(10), 0) << "a closed, unchanged menu bar is not built again";

    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.windowID = SDL_GetWindowID(Sdl->Screen.Window());
    Push(motion);
    EXPECT_GE(built(1), 1) << "an event";
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    built(10);

    Form->SoundOn1.Caption = "Sound Off";  // as a lost sound device changes it, with no event
    EXPECT_GE(built(1), 1) << "a caption";
    built(10);

    Sdl->Window.ShowInformation("About", "Velkaron");  // opened by the game itself
    EXPECT_EQ(built(5), 5) << "a box is drawn with every frame";
}

TEST_F(SdlWindowTest, AHangUpEndsTheGameLikeAClose) {
    const SDL_TimerID hangUp = SDL_AddTimer(
        100,
        [](Uint32, void*) -> Uint32 {
            kill(getpid(), SIGHUP);  // to the process, as a terminal sends it
            return 0;
        },
        nullptr);
    ASSERT_NE(hangUp, 0);
    EXPECT_LT(RunFrames(500), 500);
    EXPECT_TRUE(Sdl->Window.Closing());
    EXPECT_FALSE(Form->DXTimer.Enabled()) << "FormClose ran";
}

TEST_F(SdlWindowTest, AHangUpAtTheNamePromptAnswersItAsCancel) {
    // A name half typed, then the terminal goes away.
    WhenThePromptIsDrawn([] {
        Push(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_A));
        Push(TextEvent("A"));
        Push(KeyEvent(SDL_KEYUP, SDL_SCANCODE_A));
        kill(getpid(), SIGHUP);  // to the process, as a terminal sends it
    });
    EXPECT_EQ(Sdl->Window.InputBox("-=HighScore=-", "Enter Your Name", "", 255), "");
    EXPECT_TRUE(Sdl->Window.Closing());
}

}  // namespace
}  // namespace velkaron::sdl
