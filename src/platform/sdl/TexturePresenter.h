// The picture as a texture that the GPU scales, with the menu layer over it, the whole screen drawn
// again every frame.
#pragma once

#include "platform/sdl/Presenter.h"

namespace velkaron::sdl {

class TTexturePresenter : public IPresenter {
public:
    TTexturePresenter(const TSdlWindowFrame& frame, SDL_Renderer* renderer) : Frame(frame), Renderer(renderer) {}
    ~TTexturePresenter() override;
    TTexturePresenter(const TTexturePresenter&) = delete;
    TTexturePresenter& operator=(const TTexturePresenter&) = delete;

    void PaintFirst(std::uint32_t barColour) override;
    void SetPicture(SDL_Surface* surface) override;
    SDL_Surface* LendPlayfield(int, int, std::uint32_t) override { return nullptr; }
    void ForgetLent() override {}
    void Render(TSdlMenuLayer& ui) override;
    void Skip() override {}
    void WindowChanged(TWindowChange) override {}

private:
    const TSdlWindowFrame& Frame;
    SDL_Renderer* Renderer;
    SDL_Texture* Picture = nullptr;
    int TextureWidth = 0, TextureHeight = 0;
    std::uint32_t PictureFormat = 0;
    int PictureWidth = 0, PictureHeight = 0;
};

}  // namespace velkaron::sdl
