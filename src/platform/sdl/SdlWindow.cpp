#include "platform/sdl/SdlWindow.h"

#include <SDL2/SDL.h>
#include <imgui.h>
#include <imgui_impl_sdl.h>

#include <vector>

#include "platform/sdl/HangUp.h"
#include "platform/sdl/HeldKeys.h"
#include "platform/sdl/MenuText.h"
#include "platform/sdl/PageTextField.h"

namespace velkaron::sdl {

namespace {
constexpr int ModalWaitMs = 100;  // keeps the caret blinking while nothing happens
constexpr int NoLimitBytes = 1024;

// Every key down now, and every press still queued from before: those were meant for the game.
THeldKeys KeysDownNow() {
    THeldKeys held;
    SDL_PumpEvents();
    int count = 0;
    const Uint8* state = SDL_GetKeyboardState(&count);
    for (int scancode = 0; state && scancode < count; ++scancode)
        if (state[scancode]) held.Hold(static_cast<SDL_Scancode>(scancode));
    const int queued = SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_KEYDOWN, SDL_KEYDOWN);
    if (queued > 0) {
        std::vector<SDL_Event> presses(static_cast<std::size_t>(queued));
        const int got = SDL_PeepEvents(presses.data(), queued, SDL_PEEKEVENT, SDL_KEYDOWN, SDL_KEYDOWN);
        for (int i = 0; i < got; ++i)
            held.Hold(presses[static_cast<std::size_t>(i)].key.keysym.scancode);
    }
    return held;
}

// What the page's text field holds now, for the prompt's field to show at the next drawing.
void TakeFieldText(TSdlBox& box) {
    if (box.Kind != TBoxKind::Input) return;
    if (std::optional<std::string> text = TakePageText())
        box.Typed = std::string(LimitCodePoints(*text, box.MaxLength));
}

}  // namespace

TSdlWindow::TSdlWindow(TSdlScreen& screen) : Screen(screen) {
    Screen.DrawUi = [this] { DrawUi(); };
    Screen.UiWantsPointer = [this] { return Blocked(); };
    Screen.UiAtRest = [this]() -> std::optional<std::uint64_t> {
        if (Blocked()) return std::nullopt;
        return MenuBar.Look() ^ (Screen.FullScreen() ? 1 : 0);  // in full screen the bar is hidden
    };
}

TSdlWindow::~TSdlWindow() {
    Screen.DrawUi = nullptr;
    Screen.UiWantsPointer = nullptr;
    Screen.UiAtRest = nullptr;
}

void TSdlWindow::DrawUi() {
    // In full screen the bar shows only while the menu is in use.
    if (!Screen.FullScreen() || MenuBar.HasFocus()) MenuBar.Draw(!FBoxes.Any(), !Screen.FullScreen());
    FBoxes.Draw();
    FBoxes.Sweep();
}

void TSdlWindow::ShowError(const std::string& caption, const std::string& message) {
    Screen.NeedAllGlyphs();
    TSdlBox& box = FBoxes.Open(TBoxKind::Error, caption, message);
    RunModal(box);
}

void TSdlWindow::ShowInformation(const std::string& caption, const std::string& message) {
    // Drawn with every frame until closed; the game goes on behind it.
    MenuBar.Leave();
    FBoxes.Open(TBoxKind::Information, caption, message);
}

std::string TSdlWindow::InputBox(const std::string& caption, const std::string& prompt, const std::string& defaultText,
                                 int maxLength) {
    Screen.NeedAllGlyphs();
    TSdlBox& box = FBoxes.Open(TBoxKind::Input, caption, prompt);
    box.MaxLength = maxLength > 0 ? maxLength : 0;
    // Room for the longest UTF-8 characters up to the limit.
    box.Edit.assign(maxLength > 0 ? static_cast<std::size_t>(maxLength) * 4 + 1 : NoLimitBytes, '\0');
    const std::string_view initial = LimitCodePoints(defaultText, box.MaxLength);
    std::copy_n(initial.data(), std::min(initial.size(), box.Edit.size() - 1), box.Edit.begin());
    // In a page its own field takes the typing too: a phone's keyboard and input methods need one.
    OpenPageTextField(std::string(initial), box.MaxLength, prompt);
    RunModal(box);
    ClosePageTextField();
    std::string answer = box.Accepted ? std::string(box.Edit.data()) : defaultText;
    FBoxes.Remove(&box);
    return answer;
}

void TSdlWindow::RunModal(TSdlBox& box) {
    THeldKeys held;
    if (box.Kind == TBoxKind::Input) {
        held = KeysDownNow();
        // ImGui saw the game's keys go down and repeats them by itself while they seem held: an
        // Enter or Esc held from the game would be pressed again and again in the field and take
        // the keyboard from it. Held keys act only once let go and pressed anew.
        ImGui::GetIO().ClearInputKeys();
    }
    Screen.Show();
    MenuBar.Leave();
    // A new ImGui window sizes itself in its first frame and shows in the second.
    Screen.Render();
    Screen.Render();
    while (!box.Done) {
        THangUp::PostQuit();
        SDL_Event event;
        bool got = SDL_WaitEventTimeout(&event, ModalWaitMs) != 0;
        while (got && !box.Done) {
            if (held.Passes(event)) ModalEvent(event, box);
            got = !box.Done && SDL_PollEvent(&event) != 0;
        }
        TakeFieldText(box);
        Screen.Render();
    }
    if (box.Kind != TBoxKind::Input) FBoxes.Remove(&box);
}

void TSdlWindow::ModalEvent(const SDL_Event& event, TSdlBox& box) {
    switch (event.type) {
        case SDL_QUIT:
            // Closing the window closes the box as Cancel, then ends the program.
            CloseRequested = true;
            box.Done = true;
            return;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
                CloseRequested = true;
                box.Done = true;
                return;
            }
            break;
        case SDL_KEYDOWN: {
            const SDL_Scancode key = event.key.keysym.scancode;
            const bool enter = key == SDL_SCANCODE_RETURN || key == SDL_SCANCODE_KP_ENTER;
            // Characters typed just before Enter are still queued in ImGui: one frame takes them in.
            if (enter && box.Kind == TBoxKind::Input) {
                TakeFieldText(box);
                Screen.Render();
            }
            if (FBoxes.Top() == &box && FBoxes.HandleKey(event.key.keysym)) return;
            ImGui_ImplSDL2_ProcessEvent(&event);
            // ImGui sees key states, not presses: a frame now so a quick tap is not lost.
            Screen.Render();
            return;
        }
        case SDL_MOUSEBUTTONDOWN:
            ImGui_ImplSDL2_ProcessEvent(&event);
            Screen.Render();
            return;
        case SDL_JOYDEVICEADDED:
        case SDL_JOYDEVICEREMOVED:
        case SDL_CONTROLLERDEVICEADDED:
        case SDL_CONTROLLERDEVICEREMOVED:
            if (OnDeviceEvent) OnDeviceEvent(event);
            return;
        default:
            break;
    }
    ImGui_ImplSDL2_ProcessEvent(&event);
}

}  // namespace velkaron::sdl
