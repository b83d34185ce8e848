#include "platform/sdl/SdlScreen.h"

#include <SDL2/SDL.h>

#include <stdexcept>

#include "platform/sdl/SoftwarePresenter.h"
#include "platform/sdl/TexturePresenter.h"

namespace velkaron::sdl {

namespace {

// The software presenter for SDL's software renderer, the texture presenter for the others.
std::unique_ptr<IPresenter> MakePresenter(const TRendererChoice& choice, const TSdlWindowFrame& frame,
                                          SDL_Renderer* renderer) {
    if (choice.Software()) return std::make_unique<TSoftwarePresenter>(frame, renderer);
    return std::make_unique<TTexturePresenter>(frame, renderer);
}

}  // namespace

TSdlScreen::TSdlScreen(const std::string& caption, int playfieldWidth, int playfieldHeight, TRendererChoice choice)
    : Choice(std::move(choice)),
      Frame(caption, playfieldWidth, playfieldHeight + MenuBarHeight, Choice),
      Renderer(CreateRenderer(Frame.Window(), Choice)),
      Ui(DrawUi, UiAtRest) {
    if (!Renderer) throw std::runtime_error("cannot create the renderer: " + std::string(SDL_GetError()));
    Presenter = MakePresenter(Choice, Frame, Renderer.get());
    Frame.OnChange = [this](TWindowChange change) { Presenter->WindowChanged(change); };
}

TSdlScreen::~TSdlScreen() {
    // No window event reaches the parts while they go.
    Frame.StopWatching();
}

void TSdlScreen::Show() {
    if (Frame.Shown()) return;
    Frame.Show();
    // ImGui's cursors and style are not needed to map the window; its events come only after this.
    Ui.Start(Frame.Window(), Renderer.get());
    Presenter->PaintFirst(Ui.BarColour());
}

void TSdlScreen::Render() {
    LastRenderTicks = SDL_GetTicks();
    if (!Frame.Shown() || Frame.Minimized()) {
        Presenter->Skip();
        return;
    }
    Frame.UpdatePointer(UiWantsPointer);
    Ui.UpdateFont();
    Presenter->Render(Ui);
}

}  // namespace velkaron::sdl
