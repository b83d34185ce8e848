// Touch steering: drags become held directions a frame's step at a time, so the ship moves by the
// drag's length; a second finger fires; a short touch that stays put is a tap. Then the same through
// SDL's finger events into the window backend's input, on SDL's off-screen video driver.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/DXInput.h"
#include "platform/sdl/SdlInput.h"
#include "platform/sdl/TouchSteering.h"

using velkaron::sdl::TTouchSteering;

namespace {

constexpr double Step = 6;  // 0.3 pixels a millisecond, 20 ms a frame
constexpr double MostX = 632, MostY = 476;
constexpr int Finger = 7, Other = 8;

// One frame's held states as letters: L R U D and F, "." for nothing.
std::string Letters(const TTouchSteering::THeld& held) {
    std::string s;
    if (held.Left) s += 'L';
    if (held.Right) s += 'R';
    if (held.Up) s += 'U';
    if (held.Down) s += 'D';
    if (held.Fire) s += 'F';
    return s.empty() ? "." : s;
}

struct TRun {
    std::string Frames;  // each frame's letters, space-separated
    double MovedX = 0, MovedY = 0;
};

// Frames until nothing is held: what each holds, and how far the ship goes by them.
TRun FramesUntilStill(TTouchSteering& touch, int most = 400) {
    TRun run;
    for (int i = 0; i < most; ++i) {
        const TTouchSteering::THeld held = touch.Frame();
        if (held == TTouchSteering::THeld{}) break;
        if (!run.Frames.empty()) run.Frames += ' ';
        run.Frames += Letters(held);
        run.MovedX += held.Right ? Step : held.Left ? -Step : 0;
        run.MovedY += held.Down ? Step : held.Up ? -Step : 0;
    }
    return run;
}

struct TPoint {
    double X, Y;
    int FramesAfter = 0;  // frames that run once the finger is here
};

struct TDragCase {
    const char* Name;
    std::vector<TPoint> Path;  // down at the first point, moved through the rest, lifted at the last
    const char* Frames;        // "" for none; a run of the same letters as "R*5"
    double MovedX, MovedY;     // by the frames after the path, and those during it
};

std::string Expand(const std::string& frames) {
    // "R*5 RU" -> "R R R R R RU"
    std::string out;
    std::size_t at = 0;
    while (at < frames.size()) {
        std::size_t end = frames.find(' ', at);
        if (end == std::string::npos) end = frames.size();
        std::string word = frames.substr(at, end - at);
        int count = 1;
        if (const std::size_t star = word.find('*'); star != std::string::npos) {
            count = std::stoi(word.substr(star + 1));
            word = word.substr(0, star);
        }
        for (int i = 0; i < count; ++i)
            out += (out.empty() ? "" : " ") + word;
        at = end + 1;
    }
    return out;
}

class TouchDrag : public testing::TestWithParam<TDragCase> {};

TEST_P(TouchDrag, HoldsDirectionsUntilTheDragsLengthIsCovered) {
    const TDragCase& drag = GetParam();
    TTouchSteering touch(Step, MostX, MostY);
    TRun during;
    for (std::size_t i = 0; i < drag.Path.size(); ++i) {
        const TPoint& p = drag.Path[i];
        if (i == 0)
            touch.Down(Finger, p.X, p.Y);
        else
            touch.Move(Finger, p.X, p.Y);
        for (int f = 0; f < p.FramesAfter; ++f) {
            const TTouchSteering::THeld held = touch.Frame();
            during.Frames += (during.Frames.empty() ? "" : " ") + Letters(held);
            during.MovedX += held.Right ? Step : held.Left ? -Step : 0;
            during.MovedY += held.Down ? Step : held.Up ? -Step : 0;
        }
    }
    touch.Up(Finger, drag.Path.back().X, drag.Path.back().Y);
    const TRun after = FramesUntilStill(touch);
    std::string frames = during.Frames;
    if (!after.Frames.empty()) frames += (frames.empty() ? "" : " ") + after.Frames;

    EXPECT_EQ(frames, Expand(drag.Frames));
    EXPECT_EQ(during.MovedX + after.MovedX, drag.MovedX);
    EXPECT_EQ(during.MovedY + after.MovedY, drag.MovedY);
    // What is left owed is less than half a step: the ship ends where the finger's path says.
    const double dragX = drag.Path.back().X - drag.Path.front().X, dragY = drag.Path.back().Y - drag.Path.front().Y;
    if (dragX > -MostX && dragX < MostX) {
        EXPECT_LE(std::abs(dragX - drag.MovedX), Step / 2);
        EXPECT_DOUBLE_EQ(touch.OwedX(), dragX - drag.MovedX);
    }
    EXPECT_LE(std::abs(dragY - drag.MovedY), Step / 2);
}

INSTANTIATE_TEST_SUITE_P(
    Table, TouchDrag,
    testing::Values(TDragCase{"RightByWholeSteps", {{100, 100}, {130, 100}}, "R*5", 30, 0},
                    TDragCase{"RightWithARemainderBelowHalfAStep", {{100, 100}, {132, 100}}, "R*5", 30, 0},
                    TDragCase{"LeftWithARemainderAboveHalfAStep", {{100, 100}, {90, 100}}, "L L", -12, 0},
                    TDragCase{"ExactlyHalfAStepIsNoStep", {{100, 100}, {103, 100}}, "", 0, 0},
                    TDragCase{
                        "JitterBelowHalfAStepMovesNothing", {{100, 100}, {102, 101}, {99, 99}, {101, 102}}, "", 0, 0},
                    TDragCase{"DiagonalUpAndRight", {{100, 300}, {118, 288}}, "RU RU R", 18, -12},
                    TDragCase{"DownOnly", {{100, 300}, {100, 324}}, "D*4", 0, 24},
                    TDragCase{"ThereAndBackBeforeAFrameIsNothing", {{100, 100}, {160, 100}, {100, 100}}, "", 0, 0},
                    // Frames run while the finger moves: each takes its step as the distance comes in.
                    TDragCase{"FollowsTheFingerFrameByFrame",
                              {{100, 100, 1}, {112, 100, 1}, {124, 100, 1}, {124, 100, 1}, {124, 100}},
                              ". R R R R",
                              24,
                              0},
                    TDragCase{"ReversesMidDrag", {{100, 100}, {124, 100, 2}, {112, 100}}, "R R", 12, 0},
                    // No more than the playfield's width is ever owed: a long swipe pins, never for longer.
                    TDragCase{"AtMostThePlayfieldsWidthIsOwed", {{0, 100}, {2000, 100}}, "R*105", 630, 0}),
    [](const testing::TestParamInfo<TDragCase>& info) { return std::string(info.param.Name); });

TEST(TouchSteering, DragsAddUpAcrossFingersLifted) {
    // Two short drags of 2 pixels owe one step between them; a third of 1 cancels nothing.
    TTouchSteering touch(Step, MostX, MostY);
    touch.Down(Finger, 10, 10);
    touch.Up(Finger, 12, 10);
    EXPECT_EQ(FramesUntilStill(touch).Frames, "");
    touch.Down(Other, 50, 50);
    touch.Up(Other, 52, 50);
    EXPECT_EQ(FramesUntilStill(touch).Frames, "R");
    EXPECT_DOUBLE_EQ(touch.OwedX(), -2);
}

TEST(TouchSteering, ASecondFingerFiresWhileDownAndDoesNotSteer) {
    TTouchSteering touch(Step, MostX, MostY);
    touch.Down(Finger, 100, 100);
    touch.Down(Other, 400, 100);
    EXPECT_EQ(Letters(touch.Frame()), "F");
    touch.Move(Other, 500, 50);  // the firing finger's drag moves nothing
    touch.Move(Finger, 106, 100);
    EXPECT_EQ(Letters(touch.Frame()), "RF");
    EXPECT_EQ(Letters(touch.Frame()), "F");
    touch.Up(Other, 500, 50);
    EXPECT_EQ(Letters(touch.Frame()), ".");

    // The steering finger lifted while the other fires: the next finger down steers.
    touch.Down(Other, 400, 100);
    touch.Up(Finger, 106, 100);
    EXPECT_EQ(Letters(touch.Frame()), "F");
    touch.Down(Finger, 200, 200);
    touch.Move(Finger, 194, 200);
    EXPECT_EQ(Letters(touch.Frame()), "LF");
}

TEST(TouchSteering, ATapIsAShortLoneTouchThatStaysPut) {
    struct TCase {
        const char* What;
        double LiftDx;
        int Frames;
        bool Joined;
        bool Tap;
    };
    const TCase cases[] = {
        {"lifted where it went down", 0, 0, false, true},
        {"lifted within the slop, a few frames later", TTouchSteering::TapSlop - 1, 3, false, true},
        {"dragged beyond the slop", TTouchSteering::TapSlop + 1, 0, false, false},
        {"resting longer than a tap", 0, TTouchSteering::TapFrames + 1, false, false},
        {"joined by a second finger", 0, 0, true, false},
    };
    for (const TCase& c : cases) {
        TTouchSteering touch(Step, MostX, MostY);
        touch.Down(Finger, 300, 300);
        if (c.Joined) {
            touch.Down(Other, 100, 100);
            touch.Up(Other, 100, 100);
        }
        for (int i = 0; i < c.Frames; ++i)
            touch.Frame();
        EXPECT_EQ(touch.Up(Finger, 300 + c.LiftDx, 300), c.Tap) << c.What;
    }

    // A finger that went out and came back is no tap either, and a firing finger's lift never is.
    TTouchSteering touch(Step, MostX, MostY);
    touch.Down(Finger, 300, 300);
    touch.Move(Finger, 340, 300);
    EXPECT_FALSE(touch.Up(Finger, 300, 300));
    touch.Down(Finger, 300, 300);
    touch.Down(Other, 100, 100);
    EXPECT_FALSE(touch.Up(Other, 100, 100));
    EXPECT_FALSE(touch.Up(12345, 0, 0)) << "a finger never seen";
}

TEST(TouchSteering, ResetForgetsFingersAndWhatIsOwed) {
    TTouchSteering touch(Step, MostX, MostY);
    touch.Down(Finger, 100, 100);
    touch.Down(Other, 100, 100);
    touch.Move(Finger, 200, 100);
    touch.Reset();
    EXPECT_EQ(Letters(touch.Frame()), ".");
    touch.Move(Finger, 300, 100);  // a finger from before the reset steers nothing
    EXPECT_EQ(Letters(touch.Frame()), ".");
    EXPECT_FALSE(touch.Up(Finger, 300, 100));
}

TEST(TouchSteering, WithoutAStepDragsSteerNothingAndTapsStillCount) {
    TTouchSteering touch(0, MostX, MostY);
    touch.Down(Finger, 100, 100);
    touch.Move(Finger, 200, 100);
    EXPECT_EQ(Letters(touch.Frame()), ".");
    touch.Up(Finger, 200, 100);
    touch.Down(Finger, 100, 100);
    EXPECT_TRUE(touch.Up(Finger, 101, 100));
    touch.SetStep(Step);
    touch.Down(Finger, 100, 100);
    touch.Move(Finger, 112, 100);
    EXPECT_EQ(FramesUntilStill(touch).Frames, "R R");
}

// --- SDL's finger events, as a touch screen or the browser sends them, into the window backend's input.
class SdlTouch : public testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        // The window as the game makes it: the playfield under the menu bar, at its natural size.
        Window = SDL_CreateWindow("touch", 0, 0, 632, 496, SDL_WINDOW_HIDDEN);
        ASSERT_NE(Window, nullptr) << SDL_GetError();
        Input = std::make_unique<velkaron::sdl::TSdlInput>([this] { return Active; });
        Input->SetShipStep(Step);
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    void TearDown() override {
        Input.reset();
        if (Window) SDL_DestroyWindow(Window);
        SDL_Quit();
    }
    // x, y in the window's pixels, as SDL gives them: a share of the window's size.
    void Finger(Uint32 type, SDL_FingerID finger, double x, double y, SDL_TouchID device = 1) {
        SDL_Event event{};
        event.tfinger.type = type;
        event.tfinger.touchId = device;
        event.tfinger.fingerId = finger;
        event.tfinger.x = static_cast<float>(x / 632);
        event.tfinger.y = static_cast<float>(y / 496);
        event.tfinger.windowID = SDL_GetWindowID(Window);
        SDL_PushEvent(&event);
    }
    // One frame's states, as the game reads them.
    std::string Frame() {
        velkaron::TDXInput states(*Input);
        states.UpdateInput();
        std::string held;
        const char* names[] = {"U", "D", "L", "R", "F"};
        for (int state = velkaron::StateUp; state <= velkaron::StateFire; ++state)
            if (states.InputStates.contains(state)) held += names[state];
        return held.empty() ? "." : held;
    }
    // The Enter presses waiting for the loop.
    int EntersQueued() {
        SDL_PumpEvents();
        SDL_Event events[16];
        const int n = SDL_PeepEvents(events, 16, SDL_PEEKEVENT, SDL_KEYDOWN, SDL_KEYDOWN);
        int enters = 0;
        for (int i = 0; i < n; ++i)
            if (events[i].key.keysym.scancode == SDL_SCANCODE_RETURN) ++enters;
        return enters;
    }

    SDL_Window* Window = nullptr;
    std::unique_ptr<velkaron::sdl::TSdlInput> Input;
    bool Active = true;
};

TEST_F(SdlTouch, ADragSteersASecondFingerFiresATapIsEnter) {
    Finger(SDL_FINGERDOWN, 1, 300, 300);
    Finger(SDL_FINGERMOTION, 1, 288, 306);  // 12 left, 6 down: two steps and one
    EXPECT_EQ(Frame(), "DL");
    EXPECT_EQ(Frame(), "L");
    EXPECT_EQ(Frame(), ".");
    Finger(SDL_FINGERDOWN, 2, 100, 400);
    EXPECT_EQ(Frame(), "F");
    Finger(SDL_FINGERUP, 2, 100, 400);
    Finger(SDL_FINGERUP, 1, 288, 306);
    EXPECT_EQ(Frame(), ".");
    EXPECT_EQ(EntersQueued(), 0) << "a drag is no tap";

    Finger(SDL_FINGERDOWN, 3, 316, 250);
    Finger(SDL_FINGERUP, 3, 317, 250);
    EXPECT_EQ(EntersQueued(), 1);
}

TEST_F(SdlTouch, LeavesTheMenuBarTheMouseAndBoxesAlone) {
    // Down on the menu bar's strip: the menu's, through SDL's mouse.
    Finger(SDL_FINGERDOWN, 1, 300, 10);
    Finger(SDL_FINGERMOTION, 1, 200, 10);
    EXPECT_EQ(Frame(), ".");
    Finger(SDL_FINGERUP, 1, 200, 10);
    // A mouse made into a finger never steers.
    Finger(SDL_FINGERDOWN, 2, 300, 300, SDL_MOUSE_TOUCHID);
    Finger(SDL_FINGERMOTION, 2, 200, 300, SDL_MOUSE_TOUCHID);
    EXPECT_EQ(Frame(), ".");
    Finger(SDL_FINGERUP, 2, 200, 300, SDL_MOUSE_TOUCHID);
    EXPECT_EQ(EntersQueued(), 0);
    // With a box open the fingers are the box's, and what a drag owed before is dropped.
    Finger(SDL_FINGERDOWN, 3, 300, 300);
    Finger(SDL_FINGERMOTION, 3, 360, 300);
    Active = false;
    Finger(SDL_FINGERMOTION, 3, 420, 300);
    Finger(SDL_FINGERUP, 3, 420, 300);
    Active = true;
    EXPECT_EQ(Frame(), ".");
    EXPECT_EQ(EntersQueued(), 0);
    EXPECT_STREQ(SDL_GetHint(SDL_HINT_MOUSE_TOUCH_EVENTS), "0");
}

}  // namespace
