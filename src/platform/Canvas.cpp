#include "platform/Canvas.h"

#include <SDL2/SDL_ttf.h>
#include <fontconfig/fontconfig.h>

namespace velkaron {

namespace {
constexpr std::size_t CacheLimit = 96;
}

TFontProvider::TFontProvider() { TtfReady = TTF_WasInit() > 0 || TTF_Init() == 0; }

TFontProvider::~TFontProvider() {
    for (auto& [key, font] : Fonts)
        if (font) TTF_CloseFont(font);
}

std::string TFontProvider::ResolveFile(const std::string& face) {
    if (auto it = Files.find(face); it != Files.end()) return it->second;
    std::string file;
    if (FcInit()) {
        FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(face.c_str()));
        if (pattern) {
            FcPatternAddInteger(pattern, FC_WEIGHT, FC_WEIGHT_REGULAR);
            FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
            FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
            FcDefaultSubstitute(pattern);
            FcResult result = FcResultNoMatch;
            FcPattern* match = FcFontMatch(nullptr, pattern, &result);
            if (match) {
                FcChar8* path = nullptr;
                if (FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path)
                    file = reinterpret_cast<const char*>(path);
                FcPatternDestroy(match);
            }
            FcPatternDestroy(pattern);
        }
    }
    Files[face] = file;
    return file;
}

TTF_Font* TFontProvider::Font(const std::string& face, int points) {
    const auto key = std::make_pair(face, points);
    if (auto it = Fonts.find(key); it != Fonts.end()) return it->second;
    TTF_Font* font = nullptr;
    if (TtfReady) {
        const std::string file = ResolveFile(face);
        if (!file.empty()) font = TTF_OpenFont(file.c_str(), PointsToPixels(points));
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
    for (auto& entry : Cache) SDL_FreeSurface(entry.second);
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
