// The main window as the shell asks for it: caption, frame, pointer, placement, closing, and the
// boxes — the error box and the name prompt with their own event loops, the About box drawn over
// the running game.
#pragma once

#include <SDL2/SDL_events.h>

#include <functional>
#include <string>

#include "platform/Window.h"
#include "platform/sdl/SdlBoxes.h"
#include "platform/sdl/SdlMenuBar.h"
#include "platform/sdl/SdlScreen.h"

namespace velkaron::sdl {

class TSdlWindow : public IWindowBackend {
public:
    explicit TSdlWindow(TSdlScreen& screen);
    ~TSdlWindow() override;

    void SetCaption(const std::string& caption) override { Screen.SetCaption(caption); }
    void SetMenu(TMainMenu* menu) override { MenuBar.SetMenu(menu); }
    void SetBorderStyle(TBorderStyle style) override { Screen.SetBorderStyle(style); }
    void SetCursor(TCursor cursor) override { Screen.SetCursor(cursor); }
    void SaveWindowPlacement() override { Screen.SavePlacement(); }
    void RestoreWindowPlacement() override { Screen.RestorePlacement(); }
    void Close() override { CloseRequested = true; }

    void ShowError(const std::string& caption, const std::string& message) override;
    void ShowInformation(const std::string& caption, const std::string& message) override;
    std::string InputBox(const std::string& caption, const std::string& prompt, const std::string& defaultText,
                         int maxLength) override;

    bool Closing() const { return CloseRequested; }
    TSdlMenuBar& Menu() { return MenuBar; }
    TSdlBoxes& Boxes() { return FBoxes; }
    // The player cannot reach the game past a box or an open menu.
    bool Blocked() const { return FBoxes.Any() || MenuBar.HasFocus(); }
    // Device events the box loops see (pads plugged in meanwhile).
    std::function<void(const SDL_Event&)> OnDeviceEvent;

private:
    void DrawUi();
    // Runs until the box is closed; no frames run meanwhile.
    void RunModal(TSdlBox& box);
    void ModalEvent(const SDL_Event& event, TSdlBox& box);

    TSdlScreen& Screen;
    TSdlMenuBar MenuBar;
    TSdlBoxes FBoxes;
    bool CloseRequested = false;
};

}  // namespace velkaron::sdl
