/*
 * Draws text onto SDL surfaces. TextOut takes the rendered bitmap from a least-recently-used
 * cache, cuts its visible pixels once into runs prepared for the target's pixel arithmetic, and
 * blends those runs itself. It does so only for pixel formats where a trial has shown this blend
 * to give the same bytes as SDL; otherwise SDL_BlitSurface draws the bitmap. Fonts are opened once
 * per face and size, from a system file or else the built-in face, and a failure is remembered
 * like a success.
 */
#include "platform/Canvas.h"

#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "assets/BuiltInFonts.h"
#include "platform/SystemFonts.h"

namespace velkaron {

namespace {
constexpr std::size_t CacheLimit = 96;

// SDL blends an ARGB pixel into a 32-bit pixel of the same colour order channel by channel:
// (source × alpha >> 8) + (destination × (255 − alpha) >> 8), the alpha byte taking 255 as the
// source's factor. The source's part is the same every frame and kept; its alpha byte is then
// alpha − 1, which gives the destination's factor back.
std::uint32_t SourcePart(std::uint32_t s) {
    // Alpha 0 must not come here: 128 is kept as 128 × 255 >> 8 = 127, one less, but 0 would stay
    // 0 and read back as alpha 1.
    const std::uint32_t a = s >> 24;
    return ((s & 0xFF00FF) * a >> 8 & 0xFF00FF) | ((s >> 8 & 0xFF) * a >> 8) << 8 | (a * 255 >> 8) << 24;
}

// Red with blue, and green with alpha, each pair in one product: they stay within their own 16 bits.
std::uint32_t BlendPart(std::uint32_t part, std::uint32_t d) {
    const std::uint32_t rest = 254 - (part >> 24);
    // Source 200 over 100 at alpha 128 gives 100 + (100 × 127 >> 8) = 149. The two shares of a
    // channel never add up past 255, so no carry reaches its neighbour.
    return part + ((d & 0xFF00FF) * rest >> 8 & 0xFF00FF) + ((d >> 8 & 0xFF00FF) * rest & 0xFF00FF00);
}

// The destination moved towards the source by alpha × their difference >> 8, red with blue in one
// product; the alpha byte as alpha + destination alpha × (255 − alpha) >> 8. Unsigned, borrows
// and all, as SDL computes it.
std::uint32_t BlendDifference(std::uint32_t s, std::uint32_t d) {
    const std::uint32_t alpha = s >> 24;
    const std::uint32_t s1 = s & 0xFF00FF, d1 = d & 0xFF00FF;
    const std::uint32_t redBlue = (d1 + ((s1 - d1) * alpha >> 8)) & 0xFF00FF;
    // Source 200 over 100 at alpha 128 gives 100 + (100 × 128 >> 8) = 150, one more than BlendPart
    // makes of the same values, so the two arithmetics are not interchangeable.
    const std::uint32_t green = ((d & 0xFF00) + (((s & 0xFF00) - (d & 0xFF00)) * alpha >> 8)) & 0xFF00;
    const std::uint32_t dalpha = alpha + ((d >> 24) * (alpha ^ 0xFF) >> 8);
    return redBlue | green | dalpha << 24;
}

// Opaque runs are mostly shorter than a call to memcpy.
void CopyRun(std::uint32_t* out, const std::uint32_t* in, int length) {
    switch (length) {
        case 3:
            out[2] = in[2];
            [[fallthrough]];
        case 2:
            out[1] = in[1];
            [[fallthrough]];
        case 1:
            out[0] = in[0];
            break;
        default:
            std::memcpy(out, in, static_cast<std::size_t>(length) * 4);
    }
}

// SDL's blend of an ARGB pixel into RGB565: alpha cut to five bits (under 8 nothing, from 248 the
// pixel converted), green apart from red and blue in one word, the difference scaled. The source
// word is kept with its alpha in the top bits.
constexpr std::uint32_t Spread565 = 0x07E0F81F;
std::uint32_t Opaque565(std::uint32_t s) {
    // 0xFFFF8040 becomes 0xF800 + 0x400 + 8 = 0xFC08.
    return (s >> 8 & 0xF800) + (s >> 5 & 0x7E0) + (s >> 3 & 0x1F);
}
std::uint32_t Source565(std::uint32_t s) {
    // Green moves up to bits 21 to 26, which leaves five free bits above each colour for its
    // product with the five-bit alpha.
    return (s >> 27) << 27 | (((s & 0xFC00) << 11) + (s >> 8 & 0xF800) + (s >> 3 & 0x1F));
}
std::uint16_t Blend565(std::uint32_t kept, std::uint16_t pixel) {
    const std::uint32_t alpha = kept >> 27, s = kept & Spread565;
    std::uint32_t d = (pixel | static_cast<std::uint32_t>(pixel) << 16) & Spread565;
    // Alpha 128 is kept as 16, so red 31 over 0 becomes 31 × 16 >> 5 = 15. A negative difference
    // wraps, and the mask on the next line drops the stray bits.
    d += (s - d) * alpha >> 5;
    d &= Spread565;
    return static_cast<std::uint16_t>(d | d >> 16);
}

// An opaque run into 16 bits.
void CopyRun(std::uint16_t* out, const std::uint32_t* in, int length) {
    for (int i = 0; i < length; ++i)
        out[i] = static_cast<std::uint16_t>(in[i]);
}

// A small generator for the sample pixels of the check against SDL.
std::uint32_t NextSample(std::uint32_t& state) {
    state = state * 1664525u + 1013904223u;
    return state;
}
}  // namespace

// ---- TTextRuns ----

TTextRuns::TTextRuns(const SDL_Surface& argb, TArithmetic arithmetic) {
    auto* surface = const_cast<SDL_Surface*>(&argb);  // SDL's getters take no const
    SDL_BlendMode mode = SDL_BLENDMODE_NONE;
    Uint8 r = 0, g = 0, b = 0, alpha = 0;
    // Runs replace a plain blended blit only: another format or blend mode, or a colour or alpha
    // modulation, leaves the object without runs. The three factors combine to 255 only when each
    // is 255.
    if (argb.format->format != SDL_PIXELFORMAT_ARGB8888 || SDL_MUSTLOCK(&argb) ||
        SDL_GetSurfaceBlendMode(surface, &mode) != 0 || mode != SDL_BLENDMODE_BLEND ||
        SDL_GetSurfaceColorMod(surface, &r, &g, &b) != 0 || (r & g & b) != 255 ||
        SDL_GetSurfaceAlphaMod(surface, &alpha) != 0 || alpha != 255 || arithmetic == TArithmetic::None)
        return;
    // What the arithmetic leaves out (0), copies (2) or blends (1).
    const bool sixteen = arithmetic == TArithmetic::Rgb565;
    // The classes have to agree with the blend used later. In 16 bits alpha 7 shifts to 0 and 250
    // to 31; in 32 bits only 255 is copied, since SourcePart would turn a full channel of 255 into
    // 254.
    const auto kind = [sixteen](std::uint32_t pixel) {
        const std::uint32_t a = sixteen ? pixel >> 27 : pixel >> 24, full = sixteen ? 31 : 255;
        return a == 0 ? 0 : a == full ? 2 : 1;
    };
    // What can be worked out without the destination is done here, once. BlendDifference needs the
    // raw pixel, so that one is kept unchanged.
    const auto kept = [arithmetic](std::uint32_t pixel, bool opaque) {
        switch (arithmetic) {
            case TArithmetic::Shares:
                return opaque ? pixel : SourcePart(pixel);
            case TArithmetic::Rgb565:
                return opaque ? Opaque565(pixel) : Source565(pixel);
            default:
                return pixel;
        }
    };
    for (int y = 0; y < argb.h; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(argb.pixels) +
                                                                 static_cast<std::ptrdiff_t>(y) * argb.pitch);
        // x moves inside the body. Alphas 0, 90, 200, 255, 255 give a blended run at X 1 and an
        // opaque one at X 3, both of length 2; a run never crosses a row.
        for (int x = 0; x < argb.w;) {
            const int first = kind(row[x]);
            if (first == 0) {
                ++x;
                continue;
            }
            // Opaque pixels are copied, the others blended: a run holds one kind.
            const bool opaque = first == 2;
            TRun run{x, y, 0, Pixels.size(), opaque};
            for (; x < argb.w && kind(row[x]) == first; ++x)
                Pixels.push_back(kept(row[x], opaque));
            run.Length = x - run.X;
            Runs.push_back(run);
        }
    }
    Width = argb.w;
    Height = argb.h;
    Arithmetic = arithmetic;
}

// The target must have the pixel format the arithmetic was chosen for and need no lock. Neither is
// looked at here: the arithmetic alone decides whether pixels are read as 32 or 16 bits.
void TTextRuns::Blend(SDL_Surface& target, int x, int y) const {
    // Lambdas, so that each blend is inlined into its loop.
    switch (Arithmetic) {
        case TArithmetic::Shares:
            return BlendWith<std::uint32_t>(target, x, y,
                                            [](std::uint32_t k, std::uint32_t d) { return BlendPart(k, d); });
        case TArithmetic::Difference:
            return BlendWith<std::uint32_t>(target, x, y,
                                            [](std::uint32_t k, std::uint32_t d) { return BlendDifference(k, d); });
        case TArithmetic::Rgb565:
            return BlendWith<std::uint16_t>(target, x, y,
                                            [](std::uint32_t k, std::uint16_t d) { return Blend565(k, d); });
        case TArithmetic::None:
            return;
    }
}

template <class TPixel, class TBlendPixel>
void TTextRuns::BlendWith(SDL_Surface& target, int x, int y, TBlendPixel blend) const {
    const auto segment = [blend](TPixel* out, const std::uint32_t* in, int length, bool opaque) {
        if (opaque)
            CopyRun(out, in, length);
        else
            for (int i = 0; i < length; ++i)
                out[i] = blend(in[i], out[i]);
    };
    const SDL_Rect& clip = target.clip_rect;
    const std::uint32_t* pixels = Pixels.data();
    // With the whole text box inside the clip no run needs trimming. The pitch must be a multiple
    // of the pixel size because this path steps between rows in pixels, not bytes.
    if (x >= clip.x && y >= clip.y && x + Width <= clip.x + clip.w && y + Height <= clip.y + clip.h &&
        target.pitch % static_cast<int>(sizeof(TPixel)) == 0) {
        // A glyph's runs are a pixel or two long, thousands to a screen: nothing per run but the address.
        const std::ptrdiff_t stride = target.pitch / static_cast<int>(sizeof(TPixel));
        TPixel* origin = static_cast<TPixel*>(target.pixels) + y * stride + x;
        for (const TRun& run : Runs)
            segment(origin + run.Y * stride + run.X, pixels + run.First, run.Length, run.Opaque);
        return;
    }
    for (const TRun& run : Runs) {
        const int row = y + run.Y;
        if (row < clip.y || row >= clip.y + clip.h) continue;
        const int from = x + run.X;
        // A run of 5 from x = -3 with the clip at 0 gets left 0 and right 2: it skips 3 of its
        // prepared pixels and draws 2.
        const int left = std::max(from, clip.x), right = std::min(from + run.Length, clip.x + clip.w);
        if (left >= right) continue;
        auto* out = reinterpret_cast<TPixel*>(static_cast<std::uint8_t*>(target.pixels) +
                                              static_cast<std::ptrdiff_t>(row) * target.pitch) +
                    left;
        segment(out, pixels + run.First + (left - from), right - left, run.Opaque);
    }
}

// Chooses by pixel layout, then by trial: a layout that fits still yields None when the blended
// bytes differ from SDL's.
TTextRuns::TArithmetic TTextRuns::SdlArithmetic(const SDL_PixelFormat& target) {
    if (target.BytesPerPixel == 2 && target.Rmask == 0xF800 && target.Gmask == 0x7E0 && target.Bmask == 0x1F)
        return BlendsAsSdl(target, TArithmetic::Rgb565) ? TArithmetic::Rgb565 : TArithmetic::None;
    if (target.BytesPerPixel != 4 || target.Rmask != 0xFF0000 || target.Gmask != 0xFF00 || target.Bmask != 0xFF)
        return TArithmetic::None;
    for (const TArithmetic arithmetic : {TArithmetic::Shares, TArithmetic::Difference})
        if (BlendsAsSdl(target, arithmetic)) return arithmetic;
    return TArithmetic::None;
}

// Blends one sample picture over two equal destinations, once by SDL and once by the runs, and
// accepts only identical pixel bytes, the fourth byte of a 32-bit pixel included.
bool TTextRuns::BlendsAsSdl(const SDL_PixelFormat& target, TArithmetic arithmetic) {
    // Every alpha in each row, colours and destinations from a fixed sequence.
    constexpr int Width = 256, Height = 64;
    const int bytesPerPixel = target.BytesPerPixel;
    // SDL gives a new surface with an alpha channel the blend mode BLEND, which the TTextRuns
    // constructor insists on.
    SDL_Surface* source = SDL_CreateRGBSurfaceWithFormat(0, Width, Height, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Surface* bySdl = SDL_CreateRGBSurfaceWithFormat(0, Width, Height, 32, target.format);
    SDL_Surface* byRuns = SDL_CreateRGBSurfaceWithFormat(0, Width, Height, 32, target.format);
    bool alike = source && bySdl && byRuns && !SDL_MUSTLOCK(bySdl);
    if (alike) {
        std::uint32_t state = 1;
        for (int y = 0; y < Height; ++y) {
            auto* in = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(source->pixels) +
                                                        static_cast<std::ptrdiff_t>(y) * source->pitch);
            auto* out = static_cast<std::uint8_t*>(bySdl->pixels) + static_cast<std::ptrdiff_t>(y) * bySdl->pitch;
            for (int x = 0; x < Width; ++x) {
                // The column is the alpha, so 256 columns cover 0 to 255; the shift clears the
                // sample's top byte to make room for it.
                in[x] = static_cast<std::uint32_t>(x) << 24 | (NextSample(state) >> 8);
                const std::uint32_t sample = NextSample(state);
                std::memcpy(out + x * bytesPerPixel, &sample, static_cast<std::size_t>(bytesPerPixel));
            }
        }
        // Both surfaces have the same size and format, hence the same pitch, so one copy makes
        // them start equal.
        std::memcpy(byRuns->pixels, bySdl->pixels, static_cast<std::size_t>(bySdl->pitch) * Height);
        alike = SDL_BlitSurface(source, nullptr, bySdl, nullptr) == 0;
        TTextRuns(*source, arithmetic).Blend(*byRuns, 0, 0);
        for (int y = 0; alike && y < Height; ++y)
            alike =
                std::memcmp(static_cast<std::uint8_t*>(bySdl->pixels) + static_cast<std::ptrdiff_t>(y) * bySdl->pitch,
                            static_cast<std::uint8_t*>(byRuns->pixels) + static_cast<std::ptrdiff_t>(y) * byRuns->pitch,
                            static_cast<std::size_t>(Width * bytesPerPixel)) == 0;
    }
    SDL_FreeSurface(source);
    SDL_FreeSurface(bySdl);
    SDL_FreeSurface(byRuns);
    return alike;
}

// ---- TFontProvider ----

TFontProvider::~TFontProvider() {
    for (auto& [key, font] : Fonts)
        if (font) TTF_CloseFont(font);
}

// An empty answer is kept as well, so the system is asked once per face.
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
    // The stream reads the bytes in place, so they must outlive the font; the 1 below hands the
    // stream to SDL_ttf to close.
    SDL_RWops* data = SDL_RWFromConstMem(builtIn.Bytes.data(), static_cast<int>(builtIn.Bytes.size()));
    return data ? TTF_OpenFontRW(data, 1, pixels) : nullptr;
}

TTF_Font* TFontProvider::Font(const std::string& face, int points) {
    const auto key = std::make_pair(face, points);
    if (auto it = Fonts.find(key); it != Fonts.end()) return it->second;
    TTF_Font* font = nullptr;
    // SDL_ttf is started at most once per provider, and not when something else has already
    // started it.
    if (!TtfTried) {
        TtfTried = true;
        TtfReady = TTF_WasInit() > 0 || TTF_Init() == 0;
    }
    if (TtfReady) {
        const std::string file = ResolveFile(face);
        if (!file.empty()) font = TTF_OpenFont(file.c_str(), PointsToPixels(points));
        if (!font) font = OpenBuiltIn(face, PointsToPixels(points));
    }
    // Null is stored too: a face that failed at this size is not tried again.
    Fonts[key] = font;
    return font;
}

std::size_t TCanvas::KeyHash::operator()(const KeyView& k) const {
    std::size_t h = std::hash<std::string_view>()(std::get<0>(k));
    h = h * 31 + static_cast<std::size_t>(std::get<1>(k));
    h = h * 31 + std::get<2>(k);
    return h * 31 + std::hash<std::string_view>()(std::get<3>(k));
}

TCanvas::~TCanvas() {
    // The list owns the surfaces; the index only points into it.
    for (auto& entry : Cache)
        SDL_FreeSurface(entry.second.Surface);
}

// The pointer holds only until later calls push the entry out. Null means no font or a failed
// rendering; neither is cached here, so the next call asks again.
TCanvas::TRendered* TCanvas::Rendered(const TFont& font, const std::string& text) {
    if (auto it = CacheIndex.find(KeyView{font.Name, font.Size, font.Color, text}); it != CacheIndex.end()) {
        // Splicing moves the entry to the front without invalidating its iterator, so the index
        // stays right. The back is the entry unused for longest.
        Cache.splice(Cache.begin(), Cache, it->second);
        return &it->second->second;
    }
    Key key{font.Name, font.Size, font.Color, text};
    TTF_Font* ttf = Fonts.Font(font.Name, font.Size);
    if (!ttf) return nullptr;
    // The lowest byte is red: 0xFF8000 gives red 0, green 128, blue 255.
    const SDL_Color colour{static_cast<Uint8>(font.Color & 0xFF), static_cast<Uint8>((font.Color >> 8) & 0xFF),
                           static_cast<Uint8>((font.Color >> 16) & 0xFF), 255};
    SDL_Surface* surface = TTF_RenderUTF8_Blended(ttf, text.c_str(), colour);
    if (!surface) return nullptr;
    Cache.emplace_front(key, TRendered{surface, TTextRuns(), TTextRuns::TArithmetic::None});
    CacheIndex[key] = Cache.begin();
    // The 97th entry pushes out the last one. Its index entry goes first, because the key is read
    // from the list node about to be destroyed.
    if (Cache.size() > CacheLimit) {
        CacheIndex.erase(Cache.back().first);
        SDL_FreeSurface(Cache.back().second.Surface);
        Cache.pop_back();
    }
    return &Cache.front().second;
}

void TCanvas::TextOut(int x, int y, const std::string& text) {
    // The callback gets every text, even an empty one or one without a target to draw on.
    if (OnText) OnText(TTextRecord{x, y, Font.Size, Font.Name, Font.Color, text});
    if (!Target || text.empty()) return;
    TRendered* rendered = Rendered(Font, text);
    if (!rendered) return;
    if (!SDL_MUSTLOCK(Target)) {
        // The trial blends 16384 pixels twice, so its answer is kept per pixel format, None
        // included.
        auto serves = RunsServe.find(Target->format->format);
        if (serves == RunsServe.end())
            serves = RunsServe.emplace(Target->format->format, TTextRuns::SdlArithmetic(*Target->format)).first;
        const TTextRuns::TArithmetic arithmetic = serves->second;
        // Runs are built on first use, and again when the target's arithmetic differs from the one
        // they were made for.
        if (arithmetic != TTextRuns::TArithmetic::None && rendered->RunsFor != arithmetic) {
            rendered->Runs = TTextRuns(*rendered->Surface, arithmetic);
            rendered->RunsFor = arithmetic;
        }
        if (arithmetic != TTextRuns::TArithmetic::None && rendered->Runs.Usable()) {
            rendered->Runs.Blend(*Target, x, y);
            return;
        }
    }
    // SDL clips this blit itself and locks a surface that needs it.
    SDL_Rect where{x, y, rendered->Surface->w, rendered->Surface->h};
    SDL_BlitSurface(rendered->Surface, nullptr, Target, &where);
}

}  // namespace velkaron
