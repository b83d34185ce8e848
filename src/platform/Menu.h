// The main window's menu: items with captions, shortcuts and click handlers.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace velkaron {

// One entry of the menu bar or of a menu, with its caption and shortcut.
struct TMenuItem {
    std::string Name;
    std::string Caption;  // '&' marks the mnemonic letter
    int ShortCut = 0;     // virtual-key code, 0 for none
    std::function<void()> OnClick;
    std::vector<TMenuItem*> Items;  // a drop-down when not empty
};

// The main window's menu bar: Options (Sound, FullScreen) and About.
class TMainMenu {
public:
    std::vector<TMenuItem*> Items;  // on the bar, left to right

    // Runs the item whose shortcut is this key; false when none has it.
    bool IsShortCut(int virtualKey);
};

}  // namespace velkaron
