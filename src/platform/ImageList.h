// The named pictures, cut into patterns, drawn with black left out.
#pragma once

#include <SDL2/SDL_rect.h>
#include <SDL2/SDL_surface.h>

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "assets/Bmp.h"
#include "platform/DXDraw.h"

namespace velkaron {

// One named picture of the game, cut into equal patterns (the frames of its animation).
class TPictureCollectionItem {
public:
    std::string Name;
    int PatternWidth = 0;  // 0: the whole picture
    int PatternHeight = 0;
    bool Transparent = true;
    assets::Rgb TransparentColor{0, 0, 0};
    bool SystemMemory = false;
    assets::IndexedBitmap Picture;

    int Width() const { return Picture.Width; }
    int Height() const { return Picture.Height; }
    int GetPatternWidth() const { return PatternWidth > 0 ? PatternWidth : Picture.Width; }
    int GetPatternHeight() const { return PatternHeight > 0 ? PatternHeight : Picture.Height; }
    int GetPatternCount() const;
    SDL_Rect GetPatternRect(int pattern) const;

    // Nothing when there is no drawable copy or the pattern is out of range; clipped at the edges.
    void Draw(SDL_Surface* dest, int x, int y, int pattern) const;

    // The drawable copy in the destination's format, black as the colour key; none for a picture
    // known by its size alone.
    void Restore(const SDL_PixelFormat* format);
    void Release();
    bool HasDrawable() const { return !Drawables.empty(); }

    TPictureCollectionItem() = default;
    ~TPictureCollectionItem() { Release(); }
    TPictureCollectionItem(const TPictureCollectionItem&) = delete;
    TPictureCollectionItem& operator=(const TPictureCollectionItem&) = delete;

private:
    // One surface per pattern: a blit of a whole small surface is much faster than a clipped one
    // out of the sheet, above all with run-length coding.
    std::vector<SDL_Surface*> Drawables;
};

// The game's pictures, found by name.
class TDXImageList {
public:
    // Fills the list from the built-in catalogue.
    TDXImageList();
    // The catalogue's names and sizes alone, no picture decoded: all the rules ask of a picture
    // (a replay's verification). Nothing of it can be drawn.
    struct Geometry {};
    explicit TDXImageList(Geometry);
    // An empty list, for tests that build their own items.
    struct Empty {};
    explicit TDXImageList(Empty) {}

    std::vector<std::unique_ptr<TPictureCollectionItem>> Items;
    TColorTable ColorTable{};

    TPictureCollectionItem& Add(std::unique_ptr<TPictureCollectionItem> item);
    // Without regard to case; throws "Image '%s' not found".
    TPictureCollectionItem& FindImage(std::string_view name) const;

    // Every drawable copy made again for this surface, or released.
    void Restore(const SDL_Surface* surface);
    void Release();

    void BuildColorTable();

private:
    std::unordered_map<std::string, TPictureCollectionItem*> Index;  // lower-case name
};

}  // namespace velkaron
