/*
 * Runs a desktop-style menu bar with one level of drop-downs, worked by keys and by the pointer
 * and painted with ImGui. Key presses and the pointer tests made while drawing change the same
 * state: the selected bar item, whether the menu is pulled down, and the highlighted row. They
 * change it mainly through Select, Choose and Leave, which keep those fields consistent. A choice
 * runs nothing here: it is stored and the bar closes, and the caller collects it with TakeChosen.
 * Drawing is also input handling, so it has to happen inside an ImGui frame, and a click takes
 * effect in the frame that draws it.
 */
#include "platform/sdl/SdlMenuBar.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>

#include "platform/sdl/MenuText.h"

namespace velkaron::sdl {

namespace {

// A button pressed on a bar title stays ImGui's active item while it is held. Without this flag
// the rows would not count as hovered during a press, drag and release.
constexpr ImGuiHoveredFlags HoverFlags = ImGuiHoveredFlags_AllowWhenBlockedByActiveItem;
// A drop-down row: the caption after LeftPad, the short cut right-aligned before RightPad.
constexpr float LeftPad = 24.0f, Gap = 36.0f, RightPad = 16.0f, RowPad = 4.0f;

// The caption with its mnemonic letter underlined, as a desktop menu shows it.
void DrawCaption(ImDrawList* draw, ImVec2 at, const TCaption& caption, ImU32 color) {
    // Whole pixels keep the one-pixel underline sharp and level with the text.
    at = ImVec2(std::floor(at.x), std::floor(at.y));
    draw->AddText(at, color, caption.Text.c_str());
    if (caption.MnemonicAt < 0) return;
    const char* text = caption.Text.c_str();
    const char* letter = text + caption.MnemonicAt;
    const char* letterEnd = letter + 1;
    // The letter may take several UTF-8 bytes: continuation bytes look like 10xxxxxx, so for C3 A9
    // the end moves past A9 and the line spans the whole letter.
    while (*letterEnd && (static_cast<unsigned char>(*letterEnd) & 0xC0) == 0x80)
        ++letterEnd;
    // Both widths are measured from the start of the text, which makes them offsets from at.x.
    const float left = ImGui::CalcTextSize(text, letter).x;
    const float right = ImGui::CalcTextSize(text, letterEnd).x;
    const float y = at.y + std::floor(ImGui::GetFont()->Ascent * ImGui::GetFontSize() / ImGui::GetFont()->FontSize) + 1;
    draw->AddRectFilled(ImVec2(at.x + left, y), ImVec2(at.x + right, y + 1), color);
}

// The bar's own ImGui window: no frame, only a line under it; its background left to the screen
// when that has already filled the strip. False when ImGui leaves it out.
bool BeginBar(bool backgroundDrawn) {
    // The style values only matter while the bar begins, and are popped before the result is
    // returned, so ImGui's stacks balance even when the bar is left out.
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
    if (backgroundDrawn) {
        ImGui::PushStyleColor(ImGuiCol_WindowBg, IM_COL32(0, 0, 0, 0));
        ImGui::PushStyleColor(ImGuiCol_MenuBarBg, IM_COL32(0, 0, 0, 0));
    }
    const bool open = ImGui::BeginMainMenuBar();
    if (backgroundDrawn) ImGui::PopStyleColor(2);
    ImGui::PopStyleVar();
    return open;
}

// The size of every row of a drop-down: wide enough for the longest caption and short cut.
ImVec2 DropDownRow(const TMenuItem& dropDown) {
    float captionWidth = 0.0f, shortCutWidth = 0.0f;
    for (const TMenuItem* item : dropDown.Items) {
        if (!item) continue;
        captionWidth = std::max(captionWidth, ImGui::CalcTextSize(ParseCaption(item->Caption).Text.c_str()).x);
        shortCutWidth = std::max(shortCutWidth, ImGui::CalcTextSize(ShortCutText(item->ShortCut).c_str()).x);
    }
    // With a 16-pixel font, a widest caption of 80 and a widest short cut of 40, a row is 24 + 80
    // + 36 + 40 + 16 = 196 wide and 16 + 8 = 24 high.
    return ImVec2(LeftPad + captionWidth + Gap + shortCutWidth + RightPad, ImGui::GetFontSize() + 2.0f * RowPad);
}

}  // namespace

void TSdlMenuBar::SetMenu(TMainMenu* menu) {
    Menu = menu;
    // The selection is an index into the old menu and means nothing in the new one.
    Leave();
}

int TSdlMenuBar::Count() const {
    return Menu ? static_cast<int>(Menu->Items.size()) : 0;
}

TMenuItem* TSdlMenuBar::Item(int index) const {
    // Index -1, nothing selected, lands here too, so callers must expect null.
    if (index < 0 || index >= Count()) return nullptr;
    return Menu->Items[static_cast<std::size_t>(index)];
}

bool TSdlMenuBar::HasDropDown(int index) const {
    const TMenuItem* item = Item(index);
    return item && !item->Items.empty();
}

// PullDown keeps the wish to have menus open even on an item without a drop-down. Moving along the
// bar from an open menu across such an item therefore opens the next one that has rows. The
// keyboard starts on row 0; the pointer starts with no row until it hovers one.
void TSdlMenuBar::Select(int index, bool open, bool keyboard) {
    Selected = index;
    PullDown = open;
    DropDown = open && HasDropDown(index);
    Highlight = DropDown && keyboard ? 0 : -1;
}

// A second choice before TakeChosen replaces the first.
void TSdlMenuBar::Choose(TMenuItem* item) {
    Chosen = item;
    Leave();
}

void TSdlMenuBar::Leave() {
    Selected = -1;
    PullDown = false;
    DropDown = false;
    Highlight = -1;
}

void TSdlMenuBar::ToggleFocus() {
    if (HasFocus())
        Leave();
    else if (Count() > 0)
        Select(0, false, true);
}

// The first item with the letter wins: it opens if it has rows and is chosen outright if not.
// False tells the caller that no item uses the letter.
bool TSdlMenuBar::OpenMnemonic(char letter) {
    if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
    for (int i = 0; i < Count(); ++i) {
        TMenuItem* item = Item(i);
        if (!item || ParseCaption(item->Caption).Mnemonic != letter) continue;
        if (HasDropDown(i))
            Select(i, true, true);
        else
            Choose(item);
        return true;
    }
    return false;
}

TMenuItem* TSdlMenuBar::TakeChosen() {
    TMenuItem* item = Chosen;
    // Cleared as it is handed over, so one choice is not carried out twice.
    Chosen = nullptr;
    return item;
}

void TSdlMenuBar::HandleKey(const SDL_Keysym& key) {
    const int count = Count();
    // Past this point count is not zero, which the remainders below rely on.
    if (count == 0 || !HasFocus()) {
        Leave();
        return;
    }
    const TMenuItem* current = Item(Selected);
    // Select sets DropDown only for an item with rows, so current is read only under that flag.
    const int items = DropDown ? static_cast<int>(current->Items.size()) : 0;
    switch (key.scancode) {
        case SDL_SCANCODE_ESCAPE:
            // First out of the pulled-down menu, then off the bar.
            if (PullDown)
                Select(Selected, false, true);
            else
                Leave();
            return;
        case SDL_SCANCODE_F10:
            Leave();
            return;
        case SDL_SCANCODE_LEFT:
            // Adding count first keeps the remainder from going negative: with 4 items, left from
            // 0 gives 3.
            Select((Selected + count - 1) % count, PullDown, true);
            return;
        case SDL_SCANCODE_RIGHT:
            Select((Selected + 1) % count, PullDown, true);
            return;
        case SDL_SCANCODE_DOWN:
            if (!DropDown)
                Select(Selected, true, true);
            else if (items > 0)
                Highlight = (Highlight + 1) % items;
            return;
        case SDL_SCANCODE_UP:
            // Up also opens a closed menu at its first row; once open, it wraps from the first
            // row, or from none, to the last.
            if (!DropDown)
                Select(Selected, true, true);
            else if (items > 0)
                Highlight = Highlight <= 0 ? items - 1 : Highlight - 1;
            return;
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_KP_ENTER:
            if (DropDown) {
                if (Highlight >= 0 && Highlight < items) Choose(current->Items[static_cast<std::size_t>(Highlight)]);
            } else if (HasDropDown(Selected)) {
                Select(Selected, true, true);
            } else {
                Choose(Item(Selected));
            }
            return;
        default:
            break;
    }
    // Letters go by the layout's key code, while the keys above go by their position.
    if (key.sym < SDLK_a || key.sym > SDLK_z) return;
    const char letter = static_cast<char>('A' + (key.sym - SDLK_a));
    if (DropDown) {
        for (TMenuItem* item : current->Items)
            if (item && ParseCaption(item->Caption).Mnemonic == letter) {
                Choose(item);
                return;
            }
        // An open drop-down swallows letters it has no row for, rather than jumping to another bar
        // item.
        return;
    }
    OpenMnemonic(letter);
}

void TSdlMenuBar::Draw(bool enabled, bool backgroundDrawn) {
    if (!Menu) return;
    if (!enabled) Leave();
    if (!BeginBar(backgroundDrawn)) return;
    const ImGuiIO& io = ImGui::GetIO();
    const bool mouseMoved = io.MouseDelta.x != 0.0f || io.MouseDelta.y != 0.0f;
    bool pointerOnMenu = false;
    const ImVec2 dropDownAt = DrawBarItems(enabled, mouseMoved, pointerOnMenu);
    ImGui::EndMainMenuBar();
    // The bar pass may just have opened, moved or closed the menu, so the state is read again
    // here. The drop-down is a window of its own and begins after the bar has ended.
    if (DropDown && HasDropDown(Selected)) DrawDropDown(dropDownAt, mouseMoved, pointerOnMenu);

    // A click anywhere else closes the menu, as on a desktop.
    if (HasFocus() && !pointerOnMenu && ImGui::IsMouseClicked(ImGuiMouseButton_Left)) Leave();
}

// Returns the point under the selected title's left edge, where the drop-down hangs.
ImVec2 TSdlMenuBar::DrawBarItems(bool enabled, bool mouseMoved, bool& pointerOnMenu) {
    const ImGuiStyle& style = ImGui::GetStyle();
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const ImVec2 bar = ImGui::GetWindowPos();
    const float barHeight = ImGui::GetWindowHeight();
    const float textTop = std::floor((barHeight - ImGui::GetFontSize()) * 0.5f);
    const ImU32 textColor = ImGui::GetColorU32(enabled ? ImGuiCol_Text : ImGuiCol_TextDisabled);
    float x = bar.x + 2.0f;
    float dropDownX = x;

    for (int i = 0; i < Count(); ++i) {
        TMenuItem* item = Item(i);
        if (!item) continue;
        const TCaption caption = ParseCaption(item->Caption);
        const float width = ImGui::CalcTextSize(caption.Text.c_str()).x + 2.0f * style.FramePadding.x;
        const ImVec2 min(x, bar.y), max(x + width, bar.y + barHeight);
        ImGui::SetCursorScreenPos(min);
        // The buttons share one label, so the index is what gives each its own ImGui identity.
        ImGui::PushID(i);
        ImGui::InvisibleButton("##bar", ImVec2(width, barHeight));
        ImGui::PopID();
        const bool hovered = enabled && ImGui::IsItemHovered(HoverFlags);
        if (hovered) {
            pointerOnMenu = true;
            // Handled before the title is painted, so the colours and the drop-down's position
            // below already reflect this frame's click.
            PointAtBarItem(i, item, mouseMoved);
        }
        if (Selected == i)
            draw->AddRectFilled(min, max, ImGui::GetColorU32(PullDown ? ImGuiCol_HeaderActive : ImGuiCol_Header));
        else if (hovered)
            draw->AddRectFilled(min, max, ImGui::GetColorU32(ImGuiCol_HeaderHovered, 0.6f));
        if (Selected == i) dropDownX = x;
        DrawCaption(draw, ImVec2(x + style.FramePadding.x, min.y + textTop), caption, textColor);
        x += width;
    }
    const float dropDownY = bar.y + barHeight;
    draw->AddRectFilled(ImVec2(bar.x, dropDownY - 1.0f), ImVec2(bar.x + ImGui::GetWindowWidth(), dropDownY),
                        ImGui::GetColorU32(ImGuiCol_Separator));
    return ImVec2(dropDownX, dropDownY);
}

// A click on the title already pulled down closes it. Carrying the menu along needs real movement,
// or a resting pointer would take back the selection the arrow keys had just moved.
void TSdlMenuBar::PointAtBarItem(int index, TMenuItem* item, bool mouseMoved) {
    if (ImGui::IsMouseClicked(ImGuiMouseButton_Left)) {
        if (!HasDropDown(index))
            Choose(item);
        else if (PullDown && Selected == index)
            Leave();
        else
            Select(index, true, false);
    } else if (PullDown && Selected != index && mouseMoved) {
        // With the menu pulled down, the pointer carries it along the bar.
        Select(index, true, false);
    }
}

void TSdlMenuBar::DrawDropDown(ImVec2 at, bool mouseMoved, bool& pointerOnMenu) {
    // Held for the whole pass, because choosing a row resets Selected while the rows are still
    // being drawn.
    const TMenuItem* dropDown = Item(Selected);
    const ImVec2 row = DropDownRow(*dropDown);
    ImGui::SetNextWindowPos(at);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(2.0f, 2.0f));
    // With no spacing the rows touch, leaving no gaps where the pointer would hover nothing.
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(0.0f, 0.0f));
    ImGui::PushStyleColor(ImGuiCol_WindowBg, ImGui::GetStyleColorVec4(ImGuiCol_PopupBg));
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
                                   ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoSavedSettings |
                                   ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoCollapse |
                                   ImGuiWindowFlags_NoNav;
    ImGui::SetNextWindowFocus();
    ImGui::Begin("##dropdown", nullptr, flags);
    for (int j = 0; j < static_cast<int>(dropDown->Items.size()); ++j)
        if (TMenuItem* item = dropDown->Items[static_cast<std::size_t>(j)]) DrawDropDownItem(j, *item, row, mouseMoved);
    // Tests the window as well as the rows, so a click on its padding does not count as outside
    // and close the menu.
    if (ImGui::IsWindowHovered(HoverFlags)) pointerOnMenu = true;
    ImGui::End();
    ImGui::PopStyleColor();
    ImGui::PopStyleVar(2);
}

void TSdlMenuBar::DrawDropDownItem(int index, TMenuItem& item, ImVec2 row, bool mouseMoved) {
    ImDrawList* list = ImGui::GetWindowDrawList();
    const ImU32 color = ImGui::GetColorU32(ImGuiCol_Text);
    const ImVec2 at = ImGui::GetCursorScreenPos();
    ImGui::PushID(index);
    ImGui::InvisibleButton("##item", row);
    ImGui::PopID();
    if (ImGui::IsItemHovered(HoverFlags)) {
        // A resting pointer leaves the keyboard's highlight alone and only supplies one when there
        // is none.
        if (mouseMoved || Highlight < 0) Highlight = index;
        // A desktop menu runs the item where the button comes up.
        if (ImGui::IsMouseReleased(ImGuiMouseButton_Left)) Choose(&item);
    }
    if (index == Highlight)
        list->AddRectFilled(at, ImVec2(at.x + row.x, at.y + row.y), ImGui::GetColorU32(ImGuiCol_Header));
    DrawCaption(list, ImVec2(at.x + LeftPad, at.y + RowPad), ParseCaption(item.Caption), color);
    const std::string shortCut = ShortCutText(item.ShortCut);
    if (!shortCut.empty())
        list->AddText(ImVec2(std::floor(at.x + row.x - RightPad - ImGui::CalcTextSize(shortCut.c_str()).x),
                             std::floor(at.y + RowPad)),
                      color, shortCut.c_str());
}

// A fingerprint of the captions and short cuts in menu order, for noticing that the menu's
// contents changed. Selection, highlight and the enabled state are not in it.
std::uint64_t TSdlMenuBar::Look() const {
    std::uint64_t hash = 0xCBF29CE484222325ull;
    const auto add = [&hash](const TMenuItem* item) {
        if (!item) return;
        for (const char c : item->Caption)
            hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001B3ull;
        // Mixed in after every caption, even when zero, so it also marks where one caption ends.
        // The extra bit keeps a short cut below 0x100 from hashing like a caption byte: 0x41 goes
        // in as 0x141.
        hash = (hash ^ static_cast<std::uint64_t>(static_cast<unsigned>(item->ShortCut)) ^ 0x100) * 0x100000001B3ull;
    };
    for (int i = 0; i < Count(); ++i) {
        const TMenuItem* item = Item(i);
        add(item);
        if (item)
            for (const TMenuItem* sub : item->Items)
                add(sub);
    }
    return hash;
}

}  // namespace velkaron::sdl
