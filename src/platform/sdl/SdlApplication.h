// The real program's services over SDL and its message loop: events first, then the frame timer's
// idle processing, sleeping in between until the next event or the next frame is due.
#pragma once

#include <SDL2/SDL_events.h>

#include <stdexcept>
#include <string>

#include "platform/Application.h"
#include "platform/Platform.h"
#include "platform/sdl/HangUp.h"
#include "platform/sdl/RendererProbe.h"
#include "platform/sdl/SdlClock.h"
#include "platform/sdl/SdlDisplay.h"
#include "platform/sdl/SdlInput.h"
#include "platform/sdl/SdlScreen.h"
#include "platform/sdl/SdlSound.h"
#include "platform/sdl/SdlWindow.h"

namespace velkaron::sdl {

// SDL itself, up before every other service and down after them.
class TSdlLibrary {
public:
    // Throws std::runtime_error when there is no video to open a window on.
    TSdlLibrary();
    ~TSdlLibrary();
    TSdlLibrary(const TSdlLibrary&) = delete;
    TSdlLibrary& operator=(const TSdlLibrary&) = delete;
    // Game pads: after the window shows, which does not need them.
    void StartPads();

    // Started before SDL itself, read when the window is made.
    TRendererProbe Renderer;
};

class TSdlApplication {
public:
    // Opens SDL and the hidden main window; throws std::runtime_error when that cannot be done.
    TSdlApplication(TApplication& application, const std::string& caption);

    TSdlLibrary Library;
    THangUp HangUp;
    TSdlClock Clock;
    TSdlScreen Screen;
    TSdlWindow Window;
    TSdlDisplay Display;
    TSdlInput Input;
    TSdlSound Sound;

    TPlatform Platform();
    // Until the window closes (Esc or its close button); the application hears of it on the way out.
    void Run(IApplicationEvents& app);

private:
    // The next event, or none once the frame timer is due (or after a while when it is off).
    bool WaitEvent(IApplicationEvents& app, SDL_Event& event);
    void Dispatch(IApplicationEvents& app, const SDL_Event& event);
    void KeyDown(IApplicationEvents& app, const SDL_KeyboardEvent& key);
    void KeyUp(const SDL_KeyboardEvent& key);
    // The window takes the display mode the dispatched switches added up to.
    void ApplyDisplaySwitch(IApplicationEvents& app);

    TApplication& Application;
    bool AltAlone = false;      // Alt is down and nothing else was pressed with it
    bool SoundLookDue = false;  // a sound device came or went since the last look
    std::uint32_t LastSoundLook = 0;
};

}  // namespace velkaron::sdl
