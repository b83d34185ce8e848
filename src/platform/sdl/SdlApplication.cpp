#include "platform/sdl/SdlApplication.h"

#include <SDL2/SDL.h>
#include <imgui.h>
#include <imgui_impl_sdl.h>

#include <cstdlib>

#include "platform/Desktop.h"
#include "platform/sdl/ComposeCache.h"
#include "platform/sdl/FramePacing.h"
#include "platform/sdl/KeyMap.h"

namespace velkaron::sdl {

namespace {

// How often the menu and boxes are redrawn when no frame draws them.
constexpr std::uint32_t EventRedrawMs = 30;
constexpr std::uint32_t IdleRedrawMs = 250;
// How often the sound device is looked at without a device event: a device lost while a box ran
// its own loop, or a sound server that came back, sends none here.
constexpr std::uint32_t SoundLookMs = 1000;

bool IsAlt(SDL_Scancode scancode) {
    return scancode == SDL_SCANCODE_LALT || scancode == SDL_SCANCODE_RALT;
}

}  // namespace

TSdlLibrary::TSdlLibrary() {
    // The desktop the session names, or nothing: SDL would otherwise fall back to drawing off
    // screen, unseen. (A driver named in SDL_VIDEODRIVER still wins, for whoever wants that.)
    const std::string drivers = DesktopVideoDrivers();
    if (!drivers.empty()) SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, drivers.c_str(), SDL_HINT_DEFAULT);
    Renderer.Start();
    UseComposeCache();
    if (SDL_Init(SDL_INIT_VIDEO) != 0)
        throw std::runtime_error(std::string("cannot open a window (") + SDL_GetError() + ")");
}

void TSdlLibrary::StartPads() {
    // Pads already plugged in arrive as device events, like those plugged in later. Without pads
    // the game plays on the keyboard alone.
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
}

TSdlLibrary::~TSdlLibrary() {
    SDL_Quit();
}

TSdlApplication::TSdlApplication(TApplication& application, const std::string& caption)
    : Screen(caption, TSdlDisplay::WindowWidth, TSdlDisplay::WindowHeight, ChooseRenderer(Library.Renderer.Finish())),
      Window(Screen),
      Display(Screen),
      Input([this] { return Screen.HasFocus() && !Window.Blocked(); }),
      Application(application) {
    Window.OnDeviceEvent = [this](const SDL_Event& event) { Input.HandleDeviceEvent(event); };
    Application.Window = &Window;
}

TPlatform TSdlApplication::Platform() {
    return TPlatform{FrameClock(Clock), Display, Input, Sound, Window, ".", std::nullopt};
}

void TSdlApplication::Run(IApplicationEvents& app) {
    while (!Window.Closing()) {
        SDL_Event event;
        bool dispatched = false;
        if (WaitEvent(app, event)) {
            dispatched = true;
            // Display switches queued together cost one change of the window, after them all.
            Display.SetDeferring(true);
            Dispatch(app, event);
            while (!Window.Closing() && SDL_PollEvent(&event))
                Dispatch(app, event);
            Display.SetDeferring(false);
        }
        if (Window.Closing()) break;
        // Just before the frame, so presses still arriving until then join the same switch.
        if (Display.SwitchPending() && app.MsUntilDue() <= 0) ApplyDisplaySwitch(app);

        // Menu commands run here, outside the drawing that noticed the click.
        if (TMenuItem* item = Window.Menu().TakeChosen(); item && item->OnClick)
            Application.Guarded([&] { item->OnClick(); });
        if (Window.Closing()) break;

        const std::uint32_t ticks = SDL_GetTicks();
        if (SoundLookDue || ticks - LastSoundLook >= SoundLookMs) {
            SoundLookDue = false;
            LastSoundLook = ticks;
            Application.Guarded([&] { app.CheckSoundDevice(); });
        }

        Application.Guarded([&] { app.Idle(); });

        // Frames draw the menu and the boxes; without frames they are drawn here.
        const std::uint32_t since = SDL_GetTicks() - Screen.LastRender();
        if ((dispatched && since >= EventRedrawMs) || since >= IdleRedrawMs) Screen.Render();
    }
    Application.Guarded([&] { app.Closing(); });
}

void TSdlApplication::ApplyDisplaySwitch(IApplicationEvents& app) {
    Application.Guarded([&] {
        try {
            Display.ApplyDeferred();
        } catch (...) {
            // As a switch that failed at once: the display stays stopped until the next one.
            app.StopDisplay();
            throw;
        }
    });
}

bool TSdlApplication::WaitEvent(IApplicationEvents& app, SDL_Event& event) {
    THangUp::PostQuit();
    return WaitForFrame(Clock, event, [&] { return app.MsUntilDue(); });
}

void TSdlApplication::Dispatch(IApplicationEvents& app, const SDL_Event& event) {
    ImGui_ImplSDL2_ProcessEvent(&event);
    switch (event.type) {
        case SDL_QUIT:
            Window.Close();
            break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_CLOSE) Window.Close();
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                // A desktop menu closes when its window loses the keyboard.
                Window.Menu().Leave();
                AltAlone = false;
            }
            break;
        case SDL_KEYDOWN:
            KeyDown(app, event.key);
            break;
        case SDL_KEYUP:
            KeyUp(event.key);
            break;
        case SDL_MOUSEBUTTONDOWN:
            AltAlone = false;
            break;
        case SDL_JOYDEVICEADDED:
        case SDL_JOYDEVICEREMOVED:
        case SDL_CONTROLLERDEVICEADDED:
        case SDL_CONTROLLERDEVICEREMOVED:
            Input.HandleDeviceEvent(event);
            break;
        case SDL_AUDIODEVICEADDED:
        case SDL_AUDIODEVICEREMOVED:
            if (!event.adevice.iscapture) SoundLookDue = true;
            break;
        default:
            break;
    }
}

void TSdlApplication::KeyDown(IApplicationEvents& app, const SDL_KeyboardEvent& key) {
    const SDL_Keysym& sym = key.keysym;
    const bool altKey = IsAlt(sym.scancode);
    if (!altKey)
        AltAlone = false;
    else if (!key.repeat)
        AltAlone = true;

    // The About box (the only box the loop runs under) has the keyboard while it is open.
    if (Window.Boxes().Any()) {
        Window.Boxes().HandleKey(sym);
        return;
    }
    if (Window.Menu().HasFocus()) {
        if (!altKey) Window.Menu().HandleKey(sym);
        return;
    }

    // The form sees every key first; repeats come as presses, as they do on the desktop.
    const int virtualKey = VirtualKeyOf(sym.scancode, sym.sym);
    if (virtualKey != 0) Application.Guarded([&] { app.KeyPress(virtualKey); });
    if (Window.Closing() || Window.Boxes().Any()) return;

    // AltGr types characters and opens no menu.
    const bool alt = (sym.mod & KMOD_ALT) != 0 && (sym.mod & (KMOD_CTRL | KMOD_MODE)) == 0;
    if (alt && !altKey && virtualKey >= 'A' && virtualKey <= 'Z')
        Window.Menu().OpenMnemonic(static_cast<char>(virtualKey));
    else if (virtualKey == vk::F10 && !key.repeat)
        Window.Menu().ToggleFocus();
}

void TSdlApplication::KeyUp(const SDL_KeyboardEvent& key) {
    // Alt pressed and let go on its own puts the menu bar in use, or takes it out of use.
    if (IsAlt(key.keysym.scancode) && AltAlone && !Window.Boxes().Any()) Window.Menu().ToggleFocus();
    AltAlone = false;
}

}  // namespace velkaron::sdl
