// The main menu drawn with ImGui and driven like a desktop menu bar: click, Alt+letter, Alt or F10
// then arrows, Enter and Esc.
#pragma once

#include <SDL2/SDL_keyboard.h>

#include <cstdint>

#include "platform/Menu.h"

struct ImVec2;

namespace velkaron::sdl {

class TSdlMenuBar {
public:
    void SetMenu(TMainMenu* menu);

    // The bar has the keyboard: an item is highlighted or a drop-down is open.
    bool HasFocus() const { return Selected >= 0; }
    // Alt alone or F10: highlight the first item, or leave the menu when it already has the keyboard.
    void ToggleFocus();
    void Leave();
    // Alt with a letter: opens that item's drop-down, or chooses an item that has none.
    bool OpenMnemonic(char letter);
    // A key while the menu has the keyboard; it takes every key then.
    void HandleKey(const SDL_Keysym& key);

    // Inside an ImGui frame. A disabled bar is drawn but takes no clicks. backgroundDrawn: the
    // screen has already filled the bar's strip.
    void Draw(bool enabled, bool backgroundDrawn);

    // The item chosen since the last call, for the message loop to run outside drawing.
    TMenuItem* TakeChosen();
    // A hash of every caption and short cut: the bar looks the same while it does not change.
    std::uint64_t Look() const;

private:
    int Count() const;
    TMenuItem* Item(int index) const;
    bool HasDropDown(int index) const;
    void Select(int index, bool open, bool keyboard);
    void Choose(TMenuItem* item);
    // The bar's items inside its ImGui window; returns where the selected one's drop-down goes.
    ImVec2 DrawBarItems(bool enabled, bool mouseMoved, bool& pointerOnMenu);
    // The pointer over a bar item: a click opens or closes its drop-down, or chooses an item that
    // has none.
    void PointAtBarItem(int index, TMenuItem* item, bool mouseMoved);
    // The selected item's drop-down, in a window of its own below the bar.
    void DrawDropDown(ImVec2 at, bool mouseMoved, bool& pointerOnMenu);
    void DrawDropDownItem(int index, TMenuItem& item, ImVec2 row, bool mouseMoved);

    TMainMenu* Menu = nullptr;
    int Selected = -1;      // the bar item with the highlight
    bool PullDown = false;  // the menu is pulled down: moving along the bar opens each drop-down
    bool DropDown = false;  // the selected item's drop-down is open
    int Highlight = -1;     // the drop-down item with the highlight
    TMenuItem* Chosen = nullptr;
};

}  // namespace velkaron::sdl
