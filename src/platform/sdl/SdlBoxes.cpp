#include "platform/sdl/SdlBoxes.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/sdl/MenuText.h"

namespace velkaron::sdl {

namespace {

constexpr float IconRadius = 16.0f;
constexpr float ButtonWidth = 84.0f;
constexpr float MinTextWidth = 200.0f, MaxTextWidth = 720.0f;
constexpr float EditWidth = 300.0f;

void DrawIcon(TBoxKind kind) {
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const ImVec2 c(at.x + IconRadius, at.y + IconRadius);
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const ImU32 white = IM_COL32(255, 255, 255, 255);
    if (kind == TBoxKind::Error) {
        draw->AddCircleFilled(c, IconRadius, IM_COL32(200, 32, 32, 255), 32);
        const float d = IconRadius * 0.42f;
        draw->AddLine(ImVec2(c.x - d, c.y - d), ImVec2(c.x + d, c.y + d), white, 3.0f);
        draw->AddLine(ImVec2(c.x - d, c.y + d), ImVec2(c.x + d, c.y - d), white, 3.0f);
    } else {
        // The information sign: a blue disc with a white "i".
        draw->AddCircleFilled(c, IconRadius, IM_COL32(28, 94, 204, 255), 32);
        draw->AddCircleFilled(ImVec2(c.x, c.y - IconRadius * 0.45f), 2.4f, white, 12);
        draw->AddRectFilled(ImVec2(c.x - 1.8f, c.y - IconRadius * 0.15f), ImVec2(c.x + 1.8f, c.y + IconRadius * 0.6f),
                            white);
    }
    ImGui::Dummy(ImVec2(2.0f * IconRadius, 2.0f * IconRadius));
}

// Keeps the prompt's field within its character limit while it is being edited, and puts in what
// the page's field holds: an active field keeps its own copy of the text, changed only here.
int EditField(ImGuiInputTextCallbackData* data) {
    auto* box = static_cast<TSdlBox*>(data->UserData);
    if (data->EventFlag == ImGuiInputTextFlags_CallbackAlways) {
        if (box->Typed) {
            data->DeleteChars(0, data->BufTextLen);
            data->InsertChars(0, box->Typed->c_str());
            data->SelectionStart = data->SelectionEnd = data->CursorPos;
            box->Typed.reset();
        }
        return 0;
    }
    const TByteRange excess = ExcessBeforeCursor(
        std::string_view(data->Buf, static_cast<std::size_t>(data->BufTextLen)), data->CursorPos, box->MaxLength);
    if (excess.Count > 0) data->DeleteChars(excess.Start, excess.Count);
    return 0;
}

}  // namespace

TSdlBox& TSdlBoxes::Open(TBoxKind kind, const std::string& caption, const std::string& text) {
    TSdlBox& box = Boxes.emplace_back();
    box.Kind = kind;
    box.Caption = caption;
    box.Text = text;
    return box;
}

void TSdlBoxes::Remove(const TSdlBox* box) {
    Boxes.remove_if([&](const TSdlBox& b) { return &b == box; });
}

void TSdlBoxes::Sweep() {
    Boxes.remove_if([](const TSdlBox& b) { return b.Done && b.Kind == TBoxKind::Information; });
}

TSdlBox* TSdlBoxes::Top() {
    for (auto it = Boxes.rbegin(); it != Boxes.rend(); ++it)
        if (!it->Done) return &*it;
    return nullptr;
}

bool TSdlBoxes::HandleKey(const SDL_Keysym& key) {
    TSdlBox* box = Top();
    if (!box) return false;
    switch (key.scancode) {
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_KP_ENTER:
            box->Done = true;
            box->Accepted = true;
            return true;
        case SDL_SCANCODE_ESCAPE:
            box->Done = true;
            return true;
        case SDL_SCANCODE_SPACE:
            // Space presses the focused OK button; in the prompt it is a character.
            if (box->Kind == TBoxKind::Input) return false;
            box->Done = true;
            box->Accepted = true;
            return true;
        default:
            return false;
    }
}

void TSdlBoxes::Draw() {
    const TSdlBox* top = Top();
    for (TSdlBox& box : Boxes)
        if (!box.Done) DrawBox(box, &box == top);
}

void TSdlBoxes::DrawBox(TSdlBox& box, bool top) {
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    ImGui::SetNextWindowPos(viewport->GetCenter(), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
    if (top) ImGui::SetNextWindowFocus();
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
                                   ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_AlwaysAutoResize |
                                   ImGuiWindowFlags_NoScrollbar;
    char title[64];
    std::snprintf(title, sizeof title, "###box%p", static_cast<void*>(&box));
    const std::string label = box.Caption + title;
    ImGui::Begin(label.c_str(), nullptr, flags);
    ImGui::BeginDisabled(!top);

    bool ok = false, cancel = false;
    if (box.Kind == TBoxKind::Input) {
        ImGui::TextUnformatted(box.Text.c_str());
        ImGui::SetNextItemWidth(EditWidth);
        // The field takes the keyboard as the box opens (the first frame of a new window may not
        // take it yet), with the default text selected so typing replaces it.
        if (!box.EditFocused) ImGui::SetKeyboardFocusHere();
        ImGui::InputText(
            "##edit", box.Edit.data(), box.Edit.size(),
            ImGuiInputTextFlags_AutoSelectAll | ImGuiInputTextFlags_CallbackEdit | ImGuiInputTextFlags_CallbackAlways,
            EditField, &box);
        if (ImGui::IsItemActive()) box.EditFocused = true;
        // A field not taking the keyboard shows the buffer as it is.
        if (box.Typed && !ImGui::IsItemActive()) {
            const std::size_t length = std::min(box.Typed->size(), box.Edit.size() - 1);
            std::copy_n(box.Typed->data(), length, box.Edit.begin());
            box.Edit[length] = '\0';
            box.Typed.reset();
        }
    } else {
        DrawIcon(box.Kind);
        ImGui::SameLine();
        // As wide as the window allows; short messages sit level with the middle of the icon.
        const float room = viewport->Size.x - 2.0f * IconRadius - 80.0f;
        const std::string text =
            WrapAtSpaces(box.Text, std::clamp(room, MinTextWidth, MaxTextWidth),
                         [](const std::string& line) { return ImGui::CalcTextSize(line.c_str()).x; });
        const float textHeight = ImGui::CalcTextSize(text.c_str()).y;
        if (textHeight < 2.0f * IconRadius)
            ImGui::SetCursorPosY(ImGui::GetCursorPosY() + std::floor(IconRadius - textHeight * 0.5f));
        ImGui::TextUnformatted(text.c_str());
    }

    // The buttons at the right, OK first.
    const bool input = box.Kind == TBoxKind::Input;
    const float spacing = ImGui::GetStyle().ItemSpacing.x;
    const float buttons = input ? 2.0f * ButtonWidth + spacing : ButtonWidth;
    const float right = std::max(ImGui::GetWindowContentRegionMax().x, ImGui::GetCursorPosX() + buttons);
    ImGui::SetCursorPosX(right - buttons);
    ok = ImGui::Button("OK", ImVec2(ButtonWidth, 0.0f));
    if (input) {
        ImGui::SameLine();
        cancel = ImGui::Button("Cancel", ImVec2(ButtonWidth, 0.0f));
    }

    ImGui::EndDisabled();
    ImGui::End();
    if (top && (ok || cancel)) {
        box.Done = true;
        box.Accepted = ok;
    }
}

}  // namespace velkaron::sdl
