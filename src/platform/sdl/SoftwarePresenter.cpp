#include "platform/sdl/SoftwarePresenter.h"

#include <SDL2/SDL.h>

#include <cstddef>
#include <cstring>

#include "platform/sdl/Rects.h"
#include "platform/sdl/SurfaceUpload.h"

namespace velkaron::sdl {

namespace {

constexpr int MenuBarHeight = TSdlMenuLayer::MenuBarHeight;

// Copies an area between two surfaces of the same format.
void CopyPixels(const SDL_Surface& from, const SDL_Rect& area, SDL_Surface& to, int toX, int toY) {
    const int bytesPerPixel = from.format->BytesPerPixel;
    const std::size_t bytes = static_cast<std::size_t>(area.w) * static_cast<std::size_t>(bytesPerPixel);
    for (int row = 0; row < area.h; ++row)
        std::memcpy(static_cast<std::uint8_t*>(to.pixels) + static_cast<std::ptrdiff_t>(toY + row) * to.pitch +
                        toX * bytesPerPixel,
                    static_cast<const std::uint8_t*>(from.pixels) +
                        static_cast<std::ptrdiff_t>(area.y + row) * from.pitch + area.x * bytesPerPixel,
                    bytes);
}

// Adds an area to send unless one already listed holds it.
void AddArea(std::vector<SDL_Rect>& areas, const SDL_Rect& area) {
    if (Empty(area)) return;
    for (SDL_Rect& listed : areas) {
        SDL_Rect both;
        SDL_UnionRect(&listed, &area, &both);
        if (Same(both, listed)) return;
        if (Same(both, area)) {
            listed = area;
            return;
        }
    }
    areas.push_back(area);
}

// 32-bit formats of the same colours with red and blue swapped, neither with alpha: the game's
// XRGB8888 picture and the browser's XBGR8888 window.
bool RedBlueSwapped(std::uint32_t a, std::uint32_t b) {
    return (a == SDL_PIXELFORMAT_XRGB8888 && b == SDL_PIXELFORMAT_XBGR8888) ||
           (a == SDL_PIXELFORMAT_XBGR8888 && b == SDL_PIXELFORMAT_XRGB8888);
}

// Red and blue swapped in two pixels, the padding byte set to 0xFF, which the browser's canvas reads
// as opaque.
std::uint64_t SwapRedBlue(std::uint64_t pair) {
    constexpr std::uint64_t Green = 0x0000FF000000FF00ULL, Low = 0x000000FF000000FFULL,
                            Opaque = 0xFF000000FF000000ULL;
    return (pair & Green) | (pair >> 16 & Low) | (pair & Low) << 16 | Opaque;
}

// Such a picture into an area of its size in one pass, eight pixels a round, where SDL converts into
// a surface of its own and copies that.
void CopySwapped(const SDL_Surface& from, SDL_Surface& to, int toX, int toY) {
    for (int row = 0; row < from.h; ++row) {
        const auto* in = static_cast<const std::uint8_t*>(from.pixels) + static_cast<std::ptrdiff_t>(row) * from.pitch;
        auto* out = static_cast<std::uint8_t*>(to.pixels) + static_cast<std::ptrdiff_t>(toY + row) * to.pitch + toX * 4;
        int x = 0;
        for (; x + 8 <= from.w; x += 8) {
            std::uint64_t pairs[4];
            std::memcpy(pairs, in + x * 4, sizeof pairs);
            for (std::uint64_t& pair : pairs)
                pair = SwapRedBlue(pair);
            std::memcpy(out + x * 4, pairs, sizeof pairs);
        }
        for (; x < from.w; ++x) {
            out[x * 4] = in[x * 4 + 2];
            out[x * 4 + 1] = in[x * 4 + 1];
            out[x * 4 + 2] = in[x * 4];
            out[x * 4 + 3] = 0xFF;
        }
    }
}

}  // namespace

TSoftwarePresenter::~TSoftwarePresenter() {
    if (Under) SDL_FreeSurface(Under);
    if (Converted) SDL_FreeSurface(Converted);
}

void TSoftwarePresenter::PaintFirst(std::uint32_t bar) {
    SDL_Surface* surface = SDL_GetWindowSurface(Frame.Window());
    if (!surface) return;
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    const SDL_Rect strip{0, 0, surface->w, MenuBarHeight};
    SDL_FillRect(surface, &strip, SDL_MapRGB(surface->format, bar >> 16 & 0xFF, bar >> 8 & 0xFF, bar & 0xFF));
    UploadWindowSurface(Frame.Window(), surface, nullptr, 0);
    Output = surface;
    Repaint = true;
}

void TSoftwarePresenter::SetPicture(SDL_Surface* surface) {
    if (!surface) return;
    PictureWidth = surface->w;
    PictureHeight = surface->h;
    NewPicture = surface;
}

void TSoftwarePresenter::Skip() {
    NewPicture = nullptr;
    Repaint = true;
}

void TSoftwarePresenter::WindowChanged(TWindowChange change) {
    if (change == TWindowChange::Exposed) {
        Resend = true;
        return;
    }
    // The old pixels, still there now, give the lent back surface its pixels to keep.
    Repaint = true;
    MoveLentAside();
}

void TSoftwarePresenter::FillBackground(SDL_Surface* surface, const SDL_Rect& area, const TSdlMenuLayer& ui,
                                        const SDL_Rect& keep) {
    const SDL_Rect kept = Intersection(area, keep);
    // The area around the kept part: above, below, left and right of it.
    const SDL_Rect parts[] = {
        Empty(kept) ? area : SDL_Rect{area.x, area.y, area.w, kept.y - area.y},
        Empty(kept) ? SDL_Rect{0, 0, 0, 0}
                    : SDL_Rect{area.x, kept.y + kept.h, area.w, area.y + area.h - kept.y - kept.h},
        Empty(kept) ? SDL_Rect{0, 0, 0, 0} : SDL_Rect{area.x, kept.y, kept.x - area.x, kept.h},
        Empty(kept) ? SDL_Rect{0, 0, 0, 0}
                    : SDL_Rect{kept.x + kept.w, kept.y, area.x + area.w - kept.x - kept.w, kept.h},
    };
    const std::uint32_t bar = ui.BarColour();
    for (const SDL_Rect& part : parts) {
        if (Empty(part)) continue;
        SDL_FillRect(surface, &part, SDL_MapRGB(surface->format, 0, 0, 0));
        if (Frame.FullScreen()) continue;
        const SDL_Rect strip = Intersection(part, {0, 0, surface->w, MenuBarHeight});
        if (!Empty(strip))
            SDL_FillRect(surface, &strip, SDL_MapRGB(surface->format, bar >> 16 & 0xFF, bar >> 8 & 0xFF, bar & 0xFF));
    }
}

bool TSoftwarePresenter::CanLend(const SDL_Surface* surface) const {
    return !Frame.FullScreen() && surface && Lent && surface->format->format == Lent->format->format &&
           surface->pitch == Lent->pitch && surface->w >= Lent->w && surface->h >= MenuBarHeight + Lent->h;
}

SDL_Surface* TSoftwarePresenter::LendPlayfield(int width, int height, std::uint32_t format) {
    if (Frame.FullScreen() || SDL_BYTESPERPIXEL(format) != 4) return nullptr;
    LentCopy.clear();  // the last lent surface is gone or going, and with it any need for these
    LentCopy.shrink_to_fit();
    SDL_Surface* surface = SDL_GetWindowSurface(Frame.Window());
    const int pitch = width * 4;
    if (surface && surface->format->format == format && surface->pitch == pitch && surface->w >= width &&
        surface->h >= MenuBarHeight + height) {
        Lent = SDL_CreateRGBSurfaceWithFormatFrom(static_cast<std::uint8_t*>(surface->pixels) + MenuBarHeight * pitch,
                                                  width, height, SDL_BITSPERPIXEL(format), pitch, format);
        LentAside = false;
    } else {
        // The window is not of its size yet (on its way back from full screen): memory of its own
        // until it is.
        LentCopy.assign(static_cast<std::size_t>(pitch) * static_cast<std::size_t>(height), 0);
        Lent =
            SDL_CreateRGBSurfaceWithFormatFrom(LentCopy.data(), width, height, SDL_BITSPERPIXEL(format), pitch, format);
        LentAside = true;
    }
    return Lent;
}

void TSoftwarePresenter::MoveLentAside() {
    if (!Lent || LentAside) return;
    const std::size_t bytes = static_cast<std::size_t>(Lent->pitch) * static_cast<std::size_t>(Lent->h);
    LentCopy.resize(bytes);
    std::memcpy(LentCopy.data(), Lent->pixels, bytes);
    Lent->pixels = LentCopy.data();
    LentAside = true;
}

void TSoftwarePresenter::ReturnLent(SDL_Surface* surface) {
    if (!LentAside || !CanLend(surface)) return;
    auto* pixels = static_cast<std::uint8_t*>(surface->pixels) + MenuBarHeight * surface->pitch;
    std::memcpy(pixels, LentCopy.data(), static_cast<std::size_t>(Lent->pitch) * static_cast<std::size_t>(Lent->h));
    Lent->pixels = pixels;
    LentAside = false;
    LentCopy.clear();
    LentCopy.shrink_to_fit();
}

void TSoftwarePresenter::DrawPicture(SDL_Surface* surface, const SDL_Rect& target, bool onlyChanges,
                                     std::vector<SDL_Rect>* written) {
    // The target always lies inside the window: letterboxed in full screen, fitted under the menu bar
    // in a window of any size.
    SDL_Surface view = *NewPicture;
    SDL_Rect shown = Intersection(target, {0, 0, surface->w, surface->h});
    if (Empty(shown)) return;
    if (TPictureScaler::Handles(view.format->format, surface->format->format)) {
        Written.clear();
        Scaler.Draw(view, *surface, shown, onlyChanges, Written);
        if (written) written->insert(written->end(), Written.begin(), Written.end());
        return;
    }
    if (RedBlueSwapped(view.format->format, surface->format->format) && Same(shown, target) && shown.w == view.w &&
        shown.h == view.h) {
        CopySwapped(view, *surface, shown.x, shown.y);
        if (written) written->push_back(shown);
        return;
    }
    // Formats the scaler does not know: SDL converts, then stretches.
    if (!Converted || Converted->w != view.w || Converted->h != view.h ||
        Converted->format->format != surface->format->format) {
        if (Converted) SDL_FreeSurface(Converted);
        Converted =
            SDL_CreateRGBSurfaceWithFormat(0, view.w, view.h, surface->format->BitsPerPixel, surface->format->format);
        if (!Converted) return;
        SDL_SetSurfaceBlendMode(Converted, SDL_BLENDMODE_NONE);
    }
    SDL_ConvertPixels(view.w, view.h, view.format->format, view.pixels, view.pitch, Converted->format->format,
                      Converted->pixels, Converted->pitch);
    SDL_BlitScaled(Converted, nullptr, surface, &shown);
    if (written) written->push_back(shown);
}

void TSoftwarePresenter::KeepUnder(const SDL_Surface& surface, const SDL_Rect& area) {
    UnderRect = area;
    if (Empty(UnderRect)) return;
    if (!Under || Under->w < UnderRect.w || Under->h < UnderRect.h || Under->format->format != surface.format->format) {
        if (Under) SDL_FreeSurface(Under);
        Under = SDL_CreateRGBSurfaceWithFormat(0, UnderRect.w, UnderRect.h, surface.format->BitsPerPixel,
                                               surface.format->format);
    }
    if (Under)
        CopyPixels(surface, UnderRect, *Under, 0, 0);
    else
        UnderRect = {0, 0, 0, 0};
}

void TSoftwarePresenter::Render(TSdlMenuLayer& ui) {
    SDL_Surface* surface = SDL_GetWindowSurface(Frame.Window());
    if (!surface) {
        NewPicture = nullptr;
        return;
    }
    if (surface != Output) Repaint = true;
    Output = surface;
    ReturnLent(surface);
    // A frame drawn into the window's own pixels is already where it belongs.
    const bool inPlace = NewPicture && NewPicture == Lent && !LentAside;
    // The software renderer leaves ImGui's last clip on the surface; the fills here are not clipped.
    SDL_SetClipRect(surface, nullptr);
    const SDL_Rect target =
        Intersection(PictureTarget(PictureWidth, PictureHeight, surface->w, surface->h, Frame.FullScreen()),
                     {0, 0, surface->w, surface->h});
    if (!Same(target, Target)) Repaint = true;
    Target = target;

    ui.Build();
    const TUiLayer layer = ui.Covered(surface->w, surface->h);
    const SDL_Rect keep = inPlace ? target : SDL_Rect{0, 0, 0, 0};
    Changed.clear();
    bool drawUi = false;
    if (Repaint) {
        FillBackground(surface, {0, 0, surface->w, surface->h}, ui, keep);
        Changed.push_back({0, 0, surface->w, surface->h});
        DrawnUi = {};
        UnderRect = {0, 0, 0, 0};
        drawUi = !Empty(layer.Bounds);
        Scaler.Forget();
        if (NewPicture && !inPlace) DrawPicture(surface, target, false, nullptr);
    } else {
        // ImGui's layer is drawn again only when it changed, or when a new picture went over it; it is
        // first taken away: the background where it was outside the picture, the picture inside.
        const bool overPicture =
            !Empty(Intersection(DrawnUi.Bounds, target)) || !Empty(Intersection(layer.Bounds, target));
        drawUi = layer.Hash != DrawnUi.Hash || !Same(layer.Bounds, DrawnUi.Bounds) || (NewPicture && overPicture);
        if (drawUi && !Empty(DrawnUi.Bounds)) {
            FillBackground(surface, DrawnUi.Bounds, ui, keep);
            if (!NewPicture && Under && !Empty(UnderRect))
                CopyPixels(*Under, {0, 0, UnderRect.w, UnderRect.h}, *surface, UnderRect.x, UnderRect.y);
            AddArea(Changed, DrawnUi.Bounds);
        }
        // Scaled up, only the tiles that changed, unless ImGui's layer was over the picture and took
        // it away. In a window a straight copy of all of it costs as much as finding them.
        if (inPlace)
            AddArea(Changed, target);
        else if (NewPicture)
            DrawPicture(surface, target, Frame.FullScreen() && !(drawUi && overPicture), &Changed);
        if (Resend) Changed.assign(1, {0, 0, surface->w, surface->h});
    }
    if (drawUi) {
        KeepUnder(*surface, Intersection(layer.Bounds, target));
        ui.Draw();
        SDL_RenderFlush(Renderer);
        AddArea(Changed, layer.Bounds);
        DrawnUi = layer;
    }
    Repaint = false;
    Resend = false;
    if (!Changed.empty())
        UploadWindowSurface(Frame.Window(), surface, Changed.data(), static_cast<int>(Changed.size()));
    NewPicture = nullptr;
}

}  // namespace velkaron::sdl
