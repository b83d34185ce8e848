// Where the picture goes: scaled to the playfield under the menu bar, or to fill a screen.
#pragma once

#include <SDL2/SDL_rect.h>

#include <algorithm>

namespace velkaron::sdl {

// The largest rectangle of the picture's shape that fits the output, centred; the rest stays black.
inline SDL_Rect LetterboxRect(int pictureWidth, int pictureHeight, int outputWidth, int outputHeight) {
    if (pictureWidth <= 0 || pictureHeight <= 0 || outputWidth <= 0 || outputHeight <= 0) return {0, 0, 0, 0};
    const long long wide = static_cast<long long>(outputWidth) * pictureHeight;
    const long long tall = static_cast<long long>(outputHeight) * pictureWidth;
    int w = outputWidth, h = outputHeight;
    if (wide > tall)  // the output is wider than the picture: bars left and right
        w = static_cast<int>((static_cast<long long>(outputHeight) * pictureWidth + pictureHeight / 2) / pictureHeight);
    else if (wide < tall)
        h = static_cast<int>((static_cast<long long>(outputWidth) * pictureHeight + pictureWidth / 2) / pictureWidth);
    return {(outputWidth - w) / 2, (outputHeight - h) / 2, w, h};
}

// Where the full-screen picture goes: the largest whole multiple of its size that fits, centred, so
// every pixel of the picture becomes the same square of screen pixels (sharper, and less to send);
// the letterbox when not even twice the picture fits.
inline SDL_Rect PictureRect(int pictureWidth, int pictureHeight, int outputWidth, int outputHeight) {
    if (pictureWidth <= 0 || pictureHeight <= 0 || outputWidth <= 0 || outputHeight <= 0) return {0, 0, 0, 0};
    const int factor = std::min(outputWidth / pictureWidth, outputHeight / pictureHeight);
    if (factor < 2) return LetterboxRect(pictureWidth, pictureHeight, outputWidth, outputHeight);
    const int w = pictureWidth * factor, h = pictureHeight * factor;
    return {(outputWidth - w) / 2, (outputHeight - h) / 2, w, h};
}

// The playfield of a window whose client area also holds the menu bar; never empty, so a
// window squeezed to nothing still has a surface to draw on.
inline SDL_Point PlayfieldArea(int clientWidth, int clientHeight, int menuBarHeight) {
    const int w = clientWidth > 1 ? clientWidth : 1;
    const int h = clientHeight - menuBarHeight > 1 ? clientHeight - menuBarHeight : 1;
    return {w, h};
}

// The picture in a window: fitted to the playfield below the menu bar, keeping its shape.
inline SDL_Rect WindowPictureRect(int pictureWidth, int pictureHeight, int clientWidth, int clientHeight,
                                  int menuBarHeight) {
    const SDL_Point area = PlayfieldArea(clientWidth, clientHeight, menuBarHeight);
    SDL_Rect rect = LetterboxRect(pictureWidth, pictureHeight, area.x, area.y);
    rect.y += menuBarHeight;
    return rect;
}

}  // namespace velkaron::sdl
