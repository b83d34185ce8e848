// The application object and the events its message loop delivers.
#pragma once

#include <exception>
#include <string>

#include "platform/Window.h"

namespace velkaron {

// What the message loop drives: the program's main form, as the window sees it.
class IApplicationEvents {
public:
    // A key press; repeats come as presses, as they do on the desktop.
    virtual void KeyPress(int virtualKey) = 0;
    // Milliseconds until Idle has work: 0 now, negative while nothing is due (the frame timer is off).
    virtual int MsUntilDue() = 0;
    // The idle processing between messages: a frame when one is due.
    virtual void Idle() = 0;
    // A display switch failed: the display stays stopped until the next switch.
    virtual void StopDisplay() = 0;
    // The window is closing; the last call of the loop.
    virtual void Closing() = 0;
    // A sound device came or went, or a while passed: a look whether the game's device is still
    // there, or back.
    virtual void CheckSoundDevice() = 0;

protected:
    ~IApplicationEvents() = default;
};

// The application object: its title captions the error box that shows what escapes a handler.
class TApplication {
public:
    std::string Title;
    IWindowBackend* Window = nullptr;

    // Shows the error and lets the program go on.
    void ShowException(const std::exception& e) {
        if (Window) Window->ShowError(Title, e.what());
    }
    // Runs fn; anything it throws is shown, not propagated.
    template <class F>
    void Guarded(F&& fn) {
        try {
            fn();
        } catch (const std::exception& e) {
            ShowException(e);
        } catch (...) {
            if (Window) Window->ShowError(Title, "Unknown error");
        }
    }
};

}  // namespace velkaron
