#include "platform/sdl/SdlWindowFrame.h"

#include <SDL2/SDL.h>

#include <stdexcept>

#include "platform/sdl/X11Fallback.h"

namespace velkaron::sdl {

TSdlWindowFrame::TSdlWindowFrame(const std::string& caption, int width, int height, TRendererChoice& choice) {
    // The software renderer draws into the window's own framebuffer, never through OpenGL.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");

    Uint32 flags = SDL_WINDOW_HIDDEN;
    if (NeedsOpenGlWindow(choice.Driver)) flags |= SDL_WINDOW_OPENGL;
    FWindow = SDL_CreateWindow(caption.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (!FWindow && (flags & SDL_WINDOW_OPENGL)) {
        choice = {"software", "no OpenGL window (" + std::string(SDL_GetError()) + ")"};
        FWindow = SDL_CreateWindow(caption.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                   SDL_WINDOW_HIDDEN);
    }
    if (!FWindow) throw std::runtime_error(std::string("cannot create the window: ") + SDL_GetError());
    // Before the renderer's own watch, which may replace the window's pixels as their size changes:
    // the lent back surface must move its pixels aside first.
    SDL_AddEventWatch(OnWindowEvent, this);
}

TSdlWindowFrame::~TSdlWindowFrame() {
    StopWatching();
    SDL_DestroyWindow(FWindow);
}

void TSdlWindowFrame::StopWatching() {
    SDL_DelEventWatch(OnWindowEvent, this);
}

int TSdlWindowFrame::OnWindowEvent(void* frame, SDL_Event* event) {
    auto* self = static_cast<TSdlWindowFrame*>(frame);
    if (event->type != SDL_WINDOWEVENT || event->window.windowID != SDL_GetWindowID(self->FWindow)) return 0;
    switch (event->window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED:
            // A new surface with nothing in it comes with the next look at it; the old one is still
            // there now.
            if (self->OnChange) self->OnChange(TWindowChange::Resized);
            break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
            if (self->OnChange) self->OnChange(TWindowChange::Exposed);
            break;
        default:
            break;
    }
    return 0;
}

void TSdlWindowFrame::Show() {
    SDL_ShowWindow(FWindow);
    SDL_RaiseWindow(FWindow);
    FShown = true;
}

bool TSdlWindowFrame::HasFocus() const {
    return (SDL_GetWindowFlags(FWindow) & SDL_WINDOW_INPUT_FOCUS) != 0;
}

bool TSdlWindowFrame::EnterFullScreen() {
    if (FFullScreen) return true;
    Windowed = CurrentPlacement();
    if (SDL_SetWindowFullscreen(FWindow, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) return false;
    CoverDisplayIfUnmanaged(FWindow);
    FFullScreen = true;
    return true;
}

void TSdlWindowFrame::LeaveFullScreen() {
    if (!FFullScreen) return;
    SDL_SetWindowFullscreen(FWindow, 0);
    FFullScreen = false;
    ApplyBorder();
    if (PendingPlacement) ApplyPlacement(*PendingPlacement);
    PendingPlacement.reset();
}

void TSdlWindowFrame::SetCaption(const std::string& caption) {
    SDL_SetWindowTitle(FWindow, caption.c_str());
}

void TSdlWindowFrame::SetBorderStyle(TBorderStyle style) {
    Border = style;
    // A full-screen window has no frame; the one asked for comes with the return to a window.
    if (!FFullScreen) ApplyBorder();
}

void TSdlWindowFrame::ApplyBorder() {
    SDL_SetWindowBordered(FWindow, Border == TBorderStyle::None ? SDL_FALSE : SDL_TRUE);
    SDL_SetWindowResizable(FWindow, Border == TBorderStyle::Sizeable ? SDL_TRUE : SDL_FALSE);
}

void TSdlWindowFrame::SetCursor(TCursor cursor, const std::function<bool()>& uiWantsPointer) {
    CursorHidden = cursor == TCursor::None;
    UpdatePointer(uiWantsPointer);
}

void TSdlWindowFrame::ShowPointer(bool show) {
    SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
    PointerShown = show;
}

TSdlWindowFrame::TPlacement TSdlWindowFrame::CurrentPlacement() const {
    TPlacement placement;
    SDL_GetWindowPosition(FWindow, &placement.X, &placement.Y);
    SDL_GetWindowSize(FWindow, &placement.Width, &placement.Height);
    placement.Maximized = (SDL_GetWindowFlags(FWindow) & SDL_WINDOW_MAXIMIZED) != 0;
    return placement;
}

void TSdlWindowFrame::SavePlacement() {
    // Still in full screen (a switch back that has not reached the window yet): the window's
    // placement is the one it goes back to, not the screen's.
    if (FFullScreen)
        Saved = PendingPlacement ? *PendingPlacement : Windowed;
    else
        Saved = CurrentPlacement();
}

void TSdlWindowFrame::RestorePlacement() {
    if (!Saved) return;
    if (FFullScreen)
        PendingPlacement = Saved;
    else
        ApplyPlacement(*Saved);
    Saved.reset();
}

void TSdlWindowFrame::ApplyPlacement(const TPlacement& placement) {
    if (SDL_GetWindowFlags(FWindow) & SDL_WINDOW_MAXIMIZED) SDL_RestoreWindow(FWindow);
    SDL_SetWindowSize(FWindow, placement.Width, placement.Height);
    SDL_SetWindowPosition(FWindow, placement.X, placement.Y);
    if (placement.Maximized) SDL_MaximizeWindow(FWindow);
}

}  // namespace velkaron::sdl
