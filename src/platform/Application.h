// The application object: its title captions the error box that shows what escapes a handler.
#pragma once

#include <exception>
#include <string>

#include "platform/Window.h"

namespace velkaron {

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
