#include "platform/Canvas.h"

#include <SDL2/SDL_ttf.h>

#include <cstdio>

#include "assets/BuiltInFonts.h"
#include "platform/SystemFonts.h"

namespace velkaron {

namespace {
constexpr std::size_t CacheLimit = 96;
}

TFontProvider::TFontProvider() {
    TtfReady = TTF_WasInit() > 0 || TTF_Init() == 0;
}

TFontProvider::~TFontProvider() {
    for (auto& [key, font] : Fonts)
        if (font) TTF_CloseFont(font);
}

std::string TFontProvider::ResolveFile(const std::string& face) {
    if (auto it = Files.find(face); it != Files.end()) return it->second;
    const std::string file = SystemFontFile(face);
    Files[face] = file;
    return file;
}

TTF_Font* TFontProvider::OpenBuiltIn(const std::string& face, int pixels) {
    const assets::TBuiltInFace builtIn = assets::BuiltInFace(face);
    if (builtIn.Bytes.empty()) return nullptr;
    // Said once: a machine without fonts otherwise shows the same screens without a word.
    if (SystemFontsSearched() && !FallbackReported) {
        FallbackReported = true;
        std::fprintf(stderr, "velkaron: no font found for \"%s\"; the text is drawn with the built-in %.*s\n",
                     face.c_str(), static_cast<int>(builtIn.Family.size()), builtIn.Family.data());
    }
    SDL_RWops* data = SDL_RWFromConstMem(builtIn.Bytes.data(), static_cast<int>(builtIn.Bytes.size()));
    return data ? TTF_OpenFontRW(data, 1, pixels) : nullptr;
}

TTF_Font* TFontProvider::Font(const std::string& face, int points) {
    const auto key = std::make_pair(face, points);
    if (auto it = Fonts.find(key); it != Fonts.end()) return it->second;
    TTF_Font* font = nullptr;
    if (TtfReady) {
        const std::string file = ResolveFile(face);
        if (!file.empty()) font = TTF_OpenFont(file.c_str(), PointsToPixels(points));
        if (!font) font = OpenBuiltIn(face, PointsToPixels(points));
    }
    Fonts[key] = font;
    return font;
}

std::size_t TCanvas::KeyHash::operator()(const Key& k) const {
    std::size_t h = std::hash<std::string>()(std::get<0>(k));
    h = h * 31 + static_cast<std::size_t>(std::get<1>(k));
    h = h * 31 + std::get<2>(k);
    return h * 31 + std::hash<std::string>()(std::get<3>(k));
}

TCanvas::~TCanvas() {
    for (auto& entry : Cache)
        SDL_FreeSurface(entry.second);
}

SDL_Surface* TCanvas::Rendered(const TFont& font, const std::string& text) {
    Key key{font.Name, font.Size, font.Color, text};
    if (auto it = CacheIndex.find(key); it != CacheIndex.end()) {
        Cache.splice(Cache.begin(), Cache, it->second);
        return it->second->second;
    }
    TTF_Font* ttf = Fonts.Font(font.Name, font.Size);
    if (!ttf) return nullptr;
    const SDL_Color colour{static_cast<Uint8>(font.Color & 0xFF), static_cast<Uint8>((font.Color >> 8) & 0xFF),
                           static_cast<Uint8>((font.Color >> 16) & 0xFF), 255};
    SDL_Surface* surface = TTF_RenderUTF8_Blended(ttf, text.c_str(), colour);
    if (!surface) return nullptr;
    Cache.emplace_front(key, surface);
    CacheIndex[key] = Cache.begin();
    if (Cache.size() > CacheLimit) {
        CacheIndex.erase(Cache.back().first);
        SDL_FreeSurface(Cache.back().second);
        Cache.pop_back();
    }
    return surface;
}

void TCanvas::TextOut(int x, int y, const std::string& text) {
    if (OnText) OnText(TTextRecord{x, y, Font.Size, Font.Name, Font.Color, text});
    if (!Target || text.empty()) return;
    SDL_Surface* surface = Rendered(Font, text);
    if (!surface) return;
    SDL_Rect where{x, y, surface->w, surface->h};
    SDL_BlitSurface(surface, nullptr, Target, &where);
}

}  // namespace velkaron
