// Game pads through SDL's own input path: SDL's virtual joysticks plugged into the real program's
// window and loop on SDL's off-screen video driver, in and out while a game runs.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Application.h"
#include "platform/sdl/SdlApplication.h"
#include "shell/MainForm.h"
#include "support/SdlEvents.h"
#include "support/TestSupport.h"

namespace velkaron::sdl {
namespace {

// A game pad SDL knows the layout of, or a plain joystick it has none for: the two ways the input
// unit reads a device.
enum class TKind { Pad, Stick };

// SDL's button order for a pad: A B X Y, Back Guide Start, the sticks, the shoulders, the d-pad.
constexpr int PadA = SDL_CONTROLLER_BUTTON_A, PadB = SDL_CONTROLLER_BUTTON_B;
constexpr int PadUp = 11, PadDown = 12, PadLeft = 13, PadRight = 14;

class TVirtualPad {
public:
    explicit TVirtualPad(TKind kind) {
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        if (kind == TKind::Pad) {
            // SDL makes up a layout for a virtual game controller with these counts.
            desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
            desc.naxes = SDL_CONTROLLER_AXIS_MAX;
            desc.nbuttons = PadRight + 1;
        } else {
            desc.type = SDL_JOYSTICK_TYPE_FLIGHT_STICK;
            desc.naxes = 2;
            desc.nbuttons = 4;
            desc.nhats = 1;
        }
        const int index = SDL_JoystickAttachVirtualEx(&desc);
        EXPECT_GE(index, 0) << SDL_GetError();
        if (index < 0) return;
        EXPECT_EQ(SDL_IsGameController(index), kind == TKind::Pad);
        // The test's own handle, to set the device's state through.
        Handle = SDL_JoystickOpen(index);
        EXPECT_NE(Handle, nullptr) << SDL_GetError();
    }
    ~TVirtualPad() { Unplug(); }
    TVirtualPad(const TVirtualPad&) = delete;
    TVirtualPad& operator=(const TVirtualPad&) = delete;

    void Unplug() {
        if (!Handle) return;
        const SDL_JoystickID id = SDL_JoystickInstanceID(Handle);
        for (int index = 0; index < SDL_NumJoysticks(); ++index)
            if (SDL_JoystickGetDeviceInstanceID(index) == id) SDL_JoystickDetachVirtual(index);
        SDL_JoystickClose(Handle);
        Handle = nullptr;
    }

    // Everything let go; triggers rest at the bottom of their travel, as SDL has them.
    void Rest() {
        for (int axis = 0; axis < SDL_JoystickNumAxes(Handle); ++axis)
            SDL_JoystickSetVirtualAxis(Handle, axis,
                                       axis >= SDL_CONTROLLER_AXIS_TRIGGERLEFT ? SDL_JOYSTICK_AXIS_MIN : 0);
        for (int button = 0; button < SDL_JoystickNumButtons(Handle); ++button)
            SDL_JoystickSetVirtualButton(Handle, button, SDL_RELEASED);
        if (SDL_JoystickNumHats(Handle) > 0) SDL_JoystickSetVirtualHat(Handle, 0, SDL_HAT_CENTERED);
    }
    // Everything at once, as far as it goes.
    void MashAll() {
        for (int axis = 0; axis < SDL_JoystickNumAxes(Handle); ++axis)
            SDL_JoystickSetVirtualAxis(Handle, axis, axis % 2 ? SDL_JOYSTICK_AXIS_MAX : SDL_JOYSTICK_AXIS_MIN);
        for (int button = 0; button < SDL_JoystickNumButtons(Handle); ++button)
            SDL_JoystickSetVirtualButton(Handle, button, SDL_PRESSED);
        if (SDL_JoystickNumHats(Handle) > 0) SDL_JoystickSetVirtualHat(Handle, 0, SDL_HAT_RIGHTDOWN);
    }
    void Axis(int axis, Sint16 value) {
        EXPECT_EQ(SDL_JoystickSetVirtualAxis(Handle, axis, value), 0) << SDL_GetError();
    }
    void Button(int button) {
        EXPECT_EQ(SDL_JoystickSetVirtualButton(Handle, button, SDL_PRESSED), 0) << SDL_GetError();
    }
    void Hat(Uint8 value) { EXPECT_EQ(SDL_JoystickSetVirtualHat(Handle, 0, value), 0) << SDL_GetError(); }

private:
    SDL_Joystick* Handle = nullptr;
};

// The states the ship reads, in words.
std::string Held(const TInputStates& states) {
    static const char* const names[] = {"Up", "Down", "Left", "Right", "Fire"};
    std::string held;
    for (int state = StateUp; state <= StateFire; ++state)
        if (states.contains(state)) held += (held.empty() ? "" : " ") + std::string(names[state]);
    return held.empty() ? "nothing" : held;
}

class SdlPadTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        Application.Title = "Velkaron1";
        Sdl = std::make_unique<TSdlApplication>(Application, TMainForm::Caption);
        // The off-screen window never gets the keyboard, and without it SDL drops what a pad does;
        // for the same reason the game reads its input here without looking at the focus.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        Sdl->Screen.Show();
        Sdl->Library.StartPads();
        TPlatform platform = Sdl->Platform();
        platform.WorkingDirectory = Dir.Path();
        Form = std::make_unique<TMainForm>(Application, platform);
        Form->DXInput.ActiveOnly = false;
        Form->Show();
    }
    void TearDown() override {
        Pads.clear();
        Form.reset();
        Application.Window = nullptr;
        Sdl.reset();
    }

    TVirtualPad& Plug(TKind kind) { return *Pads.emplace_back(std::make_unique<TVirtualPad>(kind)); }

    // One step a frame through the real loop; a step that returns false is tried again the next
    // frame. Device events queued in one frame are dispatched before the next, and a state set with
    // SDL_JoystickUpdate is read by the next frame. The limit only ends a test that would wait
    // forever.
    using TStep = std::function<bool()>;
    void Play(const std::vector<TStep>& steps) {
        const auto frame = Form->DXTimer.OnTimer;
        std::size_t next = 0;
        int frames = 0;
        bool quitting = false;
        Form->DXTimer.OnTimer = [&](int lag) {
            frame(lag);
            if (next < steps.size() && steps[next]()) ++next;
            if (!quitting && (next == steps.size() || ++frames == 3000)) {
                quitting = true;
                SDL_Event quit{};
                quit.type = SDL_QUIT;
                SDL_PushEvent(&quit);
            }
        };
        Sdl->Run(*Form);
        Form->DXTimer.OnTimer = frame;
        EXPECT_EQ(next, steps.size()) << "steps done";
    }

    // A step that changes the pads and has SDL take the change in.
    static TStep Do(std::function<void()> change) {
        return [change = std::move(change)] {
            change();
            SDL_JoystickUpdate();
            return true;
        };
    }
    TStep Expect(const char* held, const std::string& what) {
        return [this, held, what] {
            EXPECT_EQ(Held(Form->InputStates()), held) << what;
            return true;
        };
    }
    TStep UntilNoPad() {
        return [this] { return !Sdl->Input.Joystick().Present; };
    }

    test::TTempDir Dir;
    TApplication Application;
    std::unique_ptr<TSdlApplication> Sdl;
    std::unique_ptr<TMainForm> Form;
    std::vector<std::unique_ptr<TVirtualPad>> Pads;
};

TEST_F(SdlPadTest, TheStickAndTheDPadSteerAndTheFirstButtonFires) {
    struct Case {
        TKind Kind;
        const char* What;
        std::function<void(TVirtualPad&)> Press;
        const char* Held;
    };
    const Case cases[] = {
        {TKind::Pad, "left stick left", [](TVirtualPad& p) { p.Axis(SDL_CONTROLLER_AXIS_LEFTX, -32768); }, "Left"},
        {TKind::Pad, "left stick right", [](TVirtualPad& p) { p.Axis(SDL_CONTROLLER_AXIS_LEFTX, 32767); }, "Right"},
        {TKind::Pad, "left stick up", [](TVirtualPad& p) { p.Axis(SDL_CONTROLLER_AXIS_LEFTY, -32768); }, "Up"},
        {TKind::Pad, "left stick down", [](TVirtualPad& p) { p.Axis(SDL_CONTROLLER_AXIS_LEFTY, 32767); }, "Down"},
        {TKind::Pad, "left stick a little off centre", [](TVirtualPad& p) { p.Axis(SDL_CONTROLLER_AXIS_LEFTX, 12000); },
         "nothing"},
        {TKind::Pad, "d-pad up", [](TVirtualPad& p) { p.Button(PadUp); }, "Up"},
        {TKind::Pad, "d-pad down", [](TVirtualPad& p) { p.Button(PadDown); }, "Down"},
        {TKind::Pad, "d-pad left", [](TVirtualPad& p) { p.Button(PadLeft); }, "Left"},
        {TKind::Pad, "d-pad right", [](TVirtualPad& p) { p.Button(PadRight); }, "Right"},
        {TKind::Pad, "A", [](TVirtualPad& p) { p.Button(PadA); }, "Fire"},
        {TKind::Pad, "B", [](TVirtualPad& p) { p.Button(PadB); }, "nothing"},
        {TKind::Pad, "d-pad up and left with A",
         [](TVirtualPad& p) {
             p.Button(PadUp);
             p.Button(PadLeft);
             p.Button(PadA);
         },
         "Up Left Fire"},
        {TKind::Stick, "stick left", [](TVirtualPad& p) { p.Axis(0, -32768); }, "Left"},
        {TKind::Stick, "stick right", [](TVirtualPad& p) { p.Axis(0, 32767); }, "Right"},
        {TKind::Stick, "stick up", [](TVirtualPad& p) { p.Axis(1, -32768); }, "Up"},
        {TKind::Stick, "stick down", [](TVirtualPad& p) { p.Axis(1, 32767); }, "Down"},
        {TKind::Stick, "hat up", [](TVirtualPad& p) { p.Hat(SDL_HAT_UP); }, "Up"},
        {TKind::Stick, "hat down", [](TVirtualPad& p) { p.Hat(SDL_HAT_DOWN); }, "Down"},
        {TKind::Stick, "hat left", [](TVirtualPad& p) { p.Hat(SDL_HAT_LEFT); }, "Left"},
        {TKind::Stick, "hat right", [](TVirtualPad& p) { p.Hat(SDL_HAT_RIGHT); }, "Right"},
        {TKind::Stick, "button 1", [](TVirtualPad& p) { p.Button(0); }, "Fire"},
        {TKind::Stick, "button 2", [](TVirtualPad& p) { p.Button(1); }, "nothing"},
    };
    Form->KeyPress(vk::Enter);
    TVirtualPad* pad = nullptr;
    TKind plugged = TKind::Stick;
    std::vector<TStep> steps;
    for (const Case& c : cases) {
        if (!pad || plugged != c.Kind) {
            steps.push_back([&, kind = c.Kind] {
                if (pad) pad->Unplug();
                pad = &Plug(kind);
                plugged = kind;
                return true;
            });
            steps.push_back(Expect("nothing", "just plugged in"));
        }
        steps.push_back(Do([&, press = c.Press] {
            pad->Rest();
            press(*pad);
        }));
        steps.push_back(Expect(c.Held, c.What));
    }
    Play(steps);
}

TEST_F(SdlPadTest, APadPulledOutMidGameLeavesNothingHeld) {
    for (const TKind kind : {TKind::Pad, TKind::Stick}) {
        TearDown();
        SetUp();
        const std::string what = kind == TKind::Pad ? "pad" : "joystick";
        Form->KeyPress(vk::Enter);
        TVirtualPad* pad = nullptr;
        Play({
            Do([&] { pad = &Plug(kind); }),
            Do([&] {
                pad->Axis(0, -32768);
                pad->Axis(1, 32767);
                pad->Button(0);
            }),
            Expect("Down Left Fire", what + " held"),
            Do([&] { pad->Unplug(); }),
            Expect("nothing", what + " just pulled out"),
            UntilNoPad(),
            Expect("nothing", what + " gone"),
        });
    }
}

TEST_F(SdlPadTest, TwoPadsBothPlayAndEitherGoesOnWithoutTheOther) {
    Form->KeyPress(vk::Enter);
    TVirtualPad* first = nullptr;
    TVirtualPad* second = nullptr;
    Play({
        Do([&] { first = &Plug(TKind::Pad); }),
        Do([&] { first->Axis(SDL_CONTROLLER_AXIS_LEFTX, -32768); }),
        Expect("Left", "the first pad"),
        Do([&] { second = &Plug(TKind::Stick); }),
        Do([&] {
            first->Rest();
            second->Hat(SDL_HAT_RIGHT);
        }),
        Expect("Right", "the second pad, plugged in while the first is"),
        Do([&] { first->Button(PadA); }),
        Expect("Right Fire", "the first fires while the second steers"),
        Do([&] { first->Unplug(); }),
        Expect("Right", "the second, after the first is pulled out"),
        Do([&] { first = &Plug(TKind::Pad); }),
        Do([&] { second->Unplug(); }),
        Do([&] { first->Button(PadDown); }),
        Expect("Down", "the first plugged in again, after the second is pulled out"),
    });
}

void Push(const SDL_Event& event) {
    SDL_Event copy = event;
    SDL_PushEvent(&copy);
}

TEST_F(SdlPadTest, PadsAtTheNamePromptTypeNothingAndAnswerNothing) {
    TVirtualPad& pad = Plug(TKind::Pad);
    TVirtualPad* joystick = nullptr;
    // While the prompt is drawn, a step a draw: a step that returns false is tried again.
    std::vector<TStep> steps = {
        // The prompt's own loop took the pad in.
        [this] { return Sdl->Input.Joystick().Present; },
        Do([&] {
            pad.MashAll();
            SDL_JoystickUpdate();
            pad.Rest();
            joystick = &Plug(TKind::Stick);
        }),
        // And the joystick plugged in meanwhile: its button reads once it is.
        [&] {
            joystick->MashAll();
            SDL_JoystickUpdate();
            return (Sdl->Input.Joystick().Buttons & 1) != 0;
        },
        Do([&] {
            joystick->Rest();
            for (const char* letter : {"A", "c", "e"}) {
                Push(test::KeyEvent(SDL_KEYDOWN, SDL_GetScancodeFromName(letter)));
                Push(test::TextEvent(letter));
                Push(test::KeyEvent(SDL_KEYUP, SDL_GetScancodeFromName(letter)));
            }
            Push(test::KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_RETURN));
        }),
    };
    std::size_t next = 0;
    int draws = 0;
    const auto draw = Sdl->Screen.DrawUi;
    Sdl->Screen.DrawUi = [&] {
        draw();
        if (!Sdl->Window.Blocked() || next == steps.size()) return;
        if (steps[next]())
            ++next;
        else if (++draws == 300)  // only ends a prompt that would otherwise wait forever
            Push(test::KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE));
    };
    EXPECT_EQ(Sdl->Window.InputBox("-=HighScore=-", "Enter Your Name", "", 255), "Ace");
    Sdl->Screen.DrawUi = draw;
    EXPECT_EQ(next, steps.size()) << "steps done";
}

}  // namespace
}  // namespace velkaron::sdl
