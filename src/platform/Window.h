// The main window's frame, pointer and modal boxes, as the shell asks for them.
#pragma once

#include <string>

#include "platform/Menu.h"

namespace velkaron {

enum class TBorderStyle { Single, Sizeable, None };
enum class TCursor { Default, None };

// The main window as the shell asks for it: caption, menu, border, pointer, placement, boxes.
class IWindowBackend {
public:
    virtual ~IWindowBackend() = default;

    virtual void SetCaption(const std::string& caption) = 0;
    virtual void SetMenu(TMainMenu* menu) = 0;
    virtual void SetBorderStyle(TBorderStyle style) = 0;
    virtual void SetCursor(TCursor cursor) = 0;
    virtual void SaveWindowPlacement() = 0;
    // Does nothing when nothing was saved; forgets what was saved.
    virtual void RestoreWindowPlacement() = 0;
    // Ends the message loop after the current message.
    virtual void Close() = 0;

    // Modal: no frames run until it is closed.
    virtual void ShowError(const std::string& caption, const std::string& message) = 0;
    // Modal for the player, but frames go on behind it.
    virtual void ShowInformation(const std::string& caption, const std::string& message) = 0;
    // Modal text prompt with its own event loop. Returns the typed text on OK, or
    // defaultText on Cancel or close.
    virtual std::string InputBox(const std::string& caption, const std::string& prompt, const std::string& defaultText,
                                 int maxLength) = 0;
};

}  // namespace velkaron
