/*
 * Looks up a key depth first through the menu tree and runs the handler of the first item that has
 * it.
 */
#include "platform/Menu.h"

namespace velkaron {

namespace {
TMenuItem* FindShortCut(const std::vector<TMenuItem*>& items, int key) {
    for (TMenuItem* item : items) {
        if (!item) continue;
        if (item->ShortCut != 0 && item->ShortCut == key) return item;
        if (TMenuItem* inner = FindShortCut(item->Items, key)) return inner;
    }
    return nullptr;
}
}  // namespace

bool TMainMenu::IsShortCut(int virtualKey) {
    TMenuItem* item = FindShortCut(Items, virtualKey);
    if (!item) return false;
    // An item without a handler still counts as found, so the key is reported as used.
    if (item->OnClick) item->OnClick();
    return true;
}

}  // namespace velkaron
