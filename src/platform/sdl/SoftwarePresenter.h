// SDL's software renderer: the picture goes straight into the window's own pixels, converted and
// scaled on the way, and only what changed is sent to the display: the picture, and the menu bar or
// a box when they change; the black bars of full screen once. In a window the game may draw its
// frames right into the window's pixels through a lent back surface.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/sdl/PictureScaler.h"
#include "platform/sdl/Presenter.h"

namespace velkaron::sdl {

class TSoftwarePresenter : public IPresenter {
public:
    TSoftwarePresenter(const TSdlWindowFrame& frame, SDL_Renderer* renderer) : Frame(frame), Renderer(renderer) {}
    ~TSoftwarePresenter() override;
    TSoftwarePresenter(const TSoftwarePresenter&) = delete;
    TSoftwarePresenter& operator=(const TSoftwarePresenter&) = delete;

    void PaintFirst(std::uint32_t barColour) override;
    // Drawn by the Render that follows, straight from the frame's own surface.
    void SetPicture(SDL_Surface* surface) override;
    // In a window the back surface lies over the window's own pixels below the menu bar, so that a
    // frame is drawn where the display reads it. While the window's pixels are being replaced (its
    // size changes), the surface's pixels move to memory of its own and come back when the window's
    // fit again. Null where it cannot be done (in full screen); then frames are copied.
    SDL_Surface* LendPlayfield(int width, int height, std::uint32_t format) override;
    void ForgetLent() override { Lent = nullptr; }
    void Render(TSdlMenuLayer& ui) override;
    void Skip() override;
    void WindowChanged(TWindowChange change) override;

private:
    // The new picture into the window surface; the areas written are added to `written`.
    void DrawPicture(SDL_Surface* surface, const SDL_Rect& target, bool onlyChanges, std::vector<SDL_Rect>* written);
    // Black, and the menu bar's strip in a window; all of `area` but `keep`.
    void FillBackground(SDL_Surface* surface, const SDL_Rect& area, const TSdlMenuLayer& ui,
                        const SDL_Rect& keep = {0, 0, 0, 0});
    // What is about to go under the menu layer, to take the layer away again later.
    void KeepUnder(const SDL_Surface& surface, const SDL_Rect& area);
    bool CanLend(const SDL_Surface* surface) const;
    void MoveLentAside();
    void ReturnLent(SDL_Surface* surface);

    const TSdlWindowFrame& Frame;
    SDL_Renderer* Renderer;
    int PictureWidth = 0, PictureHeight = 0;
    SDL_Surface* NewPicture = nullptr;  // given since the last Render; drawn by the next

    // What the window's pixels hold.
    SDL_Surface* Output = nullptr;  // the window surface last drawn into
    bool Repaint = true;            // everything must be drawn and sent again
    bool Resend = false;            // the pixels are right; the display lost them
    SDL_Rect Target{0, 0, 0, 0};    // where the picture went
    TUiLayer DrawnUi;               // what ImGui drew last
    SDL_Surface* Under = nullptr;   // the picture under DrawnUi, to take it away again
    SDL_Rect UnderRect{0, 0, 0, 0};
    SDL_Surface* Lent = nullptr;  // the back surface over the window's pixels
    bool LentAside = false;       // its pixels are in LentCopy for now
    std::vector<std::uint8_t> LentCopy;
    TPictureScaler Scaler;
    SDL_Surface* Converted = nullptr;  // for window formats the scaler does not know
    std::vector<SDL_Rect> Changed;     // to send the display
    std::vector<SDL_Rect> Written;
};

}  // namespace velkaron::sdl
