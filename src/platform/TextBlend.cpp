/*
 * Blends ARGB text pixels onto a 32-bit surface so that the bytes match what SDL's own blit would
 * leave, visiting only the pixels listed as runs. Draw asks FormulaFor which formula to use, first
 * on an unknown one and again when the target's format changes. FormulaFor blits a test picture
 * through SDL and through the two blenders here, and keeps the one whose bytes agree. The runs
 * must come from InkRuns on the very picture being drawn, since DrawRuns does not check them
 * against it. Where no formula fits or the text carries other blend settings, SDL does the blit.
 */
#include "platform/TextBlend.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstring>

namespace velkaron {

namespace {

// SDL's MMX blender: each channel as (s * a >> 8) + (d * (255 - a) >> 8), the alpha byte with 255
// for s.
std::uint32_t BlendMmx(std::uint32_t s, std::uint32_t d) {
    // With alpha 128, a channel of 200 over 100 gives 100 + 49 = 149, where BlendPlain gives 150;
    // such differences of one are why both formulas exist. Each product is shifted on its own, and
    // a channel reaches at most 254, so nothing carries into its neighbour.
    const std::uint32_t a = s >> 24;
    const std::uint32_t rest = a ^ 0xFF;
    std::uint32_t out = (((a * 0xFF) >> 8) + (((d >> 24) * rest) >> 8)) << 24;
    for (int shift = 0; shift < 24; shift += 8)
        out |= ((((s >> shift & 0xFF) * a) >> 8) + (((d >> shift & 0xFF) * rest) >> 8)) << shift;
    return out;
}

// SDL's plain C blender: red and blue in one multiply, green in another, in wrapping 32-bit sums.
std::uint32_t BlendPlain(std::uint32_t s, std::uint32_t d) {
    const std::uint32_t a = s >> 24;
    // Alpha 128 over an opaque target gives 128 + 126 = 254, not 255.
    const std::uint32_t dalpha = a + (((d >> 24) * (a ^ 0xFF)) >> 8);
    const std::uint32_t s1 = s & 0xff00ff;
    std::uint32_t d1 = d & 0xff00ff;
    // The difference wraps when a text channel is lower than the target's; the mask then drops the
    // bits that spill outside red and blue, which would otherwise land in green and alpha.
    d1 = (d1 + ((s1 - d1) * a >> 8)) & 0xff00ff;
    const std::uint32_t sg = s & 0xff00;
    std::uint32_t dg = d & 0xff00;
    dg = (dg + ((sg - dg) * a >> 8)) & 0xff00;
    return d1 | dg | (dalpha << 24);
}

// The blender is a template argument, so each formula gets its own loop. The clip must lie inside
// the target, for it alone bounds the writes.
template <std::uint32_t (*Blend)(std::uint32_t, std::uint32_t)>
void DrawRuns(const SDL_Surface& text, const std::vector<TInkRun>& runs, SDL_Surface& target, int x, int y,
              const SDL_Rect& clip) {
    for (const TInkRun& run : runs) {
        const int row = y + run.Row;
        if (row < clip.y || row >= clip.y + clip.h) continue;
        // A run from 10 to 20 drawn at x = -12 with the clip starting at 0 becomes target columns
        // 0 to 8, read from text column 12 onwards.
        const int from = std::max(x + run.From, clip.x);
        const int to = std::min(x + run.To, clip.x + clip.w);
        if (from >= to) continue;
        const auto* s = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(text.pixels) +
                                                               static_cast<std::ptrdiff_t>(run.Row) * text.pitch) +
                        (from - x);
        auto* d = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(target.pixels) +
                                                   static_cast<std::ptrdiff_t>(row) * target.pitch) +
                  from;
        for (int i = 0; i < to - from; ++i) {
            const std::uint32_t a = s[i] >> 24;
            // Opaque pixels are copied because BlendMmx would turn 255 into 254 even at full
            // alpha; at alpha 0 it would darken the target in the same way, so those pixels are
            // left alone.
            if (a == 0xFF)
                d[i] = s[i];
            else if (a != 0)
                d[i] = Blend(s[i], d[i]);
        }
    }
}

}  // namespace

// Pixels are read as 32-bit values with alpha in the top byte. Alphas 0, 9, 9, 0, 5 give the runs
// 1 to 3 and 4 to 5; a fully transparent row gives none. Positions are stored in 16 bits, which
// holds for widths up to 65535.
std::vector<TInkRun> InkRuns(const SDL_Surface& text) {
    std::vector<TInkRun> runs;
    for (int row = 0; row < text.h; ++row) {
        const auto* p = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(text.pixels) +
                                                               static_cast<std::ptrdiff_t>(row) * text.pitch);
        for (int x = 0; x < text.w;) {
            if ((p[x] >> 24) == 0) {
                ++x;
                continue;
            }
            const int from = x;
            while (x < text.w && (p[x] >> 24) != 0) ++x;
            runs.push_back({static_cast<std::uint16_t>(row), static_cast<std::uint16_t>(from), static_cast<std::uint16_t>(x)});
        }
    }
    return runs;
}

// None is also the answer when a trial surface cannot be made or neither formula matches.
TTextBlender::TFormula TTextBlender::FormulaFor(std::uint32_t textFormat, std::uint32_t targetFormat) {
    if (textFormat != SDL_PIXELFORMAT_ARGB8888 ||
        (targetFormat != SDL_PIXELFORMAT_XRGB8888 && targetFormat != SDL_PIXELFORMAT_ARGB8888))
        return TFormula::None;
    // Every alpha over every byte value in every channel, on targets of every byte value.
    constexpr int Size = 256;
    SDL_Surface* text = SDL_CreateRGBSurfaceWithFormat(0, Size, Size, 32, textFormat);
    SDL_Surface* bySdl = SDL_CreateRGBSurfaceWithFormat(0, Size, Size, 32, targetFormat);
    SDL_Surface* byUs = SDL_CreateRGBSurfaceWithFormat(0, Size, Size, 32, targetFormat);
    TFormula found = TFormula::None;
    if (text && bySdl && byUs) {
        // The fixed seed makes the trial picture the same every time.
        std::uint32_t seed = 12345;
        const auto next = [&seed] {
            seed = seed * 1664525u + 1013904223u;
            return seed;
        };
        for (int row = 0; row < Size; ++row) {
            auto* t = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(text->pixels) + row * text->pitch);
            auto* d = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(bySdl->pixels) + row * bySdl->pitch);
            for (int x = 0; x < Size; ++x) {
                const std::uint32_t colour = next() & 0xFFFFFF;
                // The column number is the alpha, so each row runs from fully transparent to
                // opaque.
                t[x] = static_cast<std::uint32_t>(x) << 24 | (row % 2 ? colour : colour ^ static_cast<std::uint32_t>(row * 0x010101));
                d[x] = next();
            }
        }
        // Both targets must start from the same pixels, so this copy comes before SDL's blit.
        std::memcpy(byUs->pixels, bySdl->pixels, static_cast<std::size_t>(bySdl->pitch) * Size);
        SDL_SetSurfaceBlendMode(text, SDL_BLENDMODE_BLEND);
        SDL_BlitSurface(text, nullptr, bySdl, nullptr);
        const std::vector<TInkRun> runs = InkRuns(*text);
        const SDL_Rect all{0, 0, Size, Size};
        const std::size_t bytes = static_cast<std::size_t>(bySdl->pitch) * Size;
        // The first trial overwrites byUs, and the second needs the untouched pixels back.
        std::vector<std::uint8_t> before(static_cast<std::uint8_t*>(byUs->pixels),
                                         static_cast<std::uint8_t*>(byUs->pixels) + bytes);
        DrawRuns<BlendMmx>(*text, runs, *byUs, 0, 0, all);
        if (std::memcmp(byUs->pixels, bySdl->pixels, bytes) == 0) {
            found = TFormula::Mmx;
        } else {
            std::memcpy(byUs->pixels, before.data(), bytes);
            DrawRuns<BlendPlain>(*text, runs, *byUs, 0, 0, all);
            if (std::memcmp(byUs->pixels, bySdl->pixels, bytes) == 0) found = TFormula::Plain;
        }
    }
    // SDL_FreeSurface accepts null, so this also serves when only some surfaces were made.
    SDL_FreeSurface(text);
    SDL_FreeSurface(bySdl);
    SDL_FreeSurface(byUs);
    return found;
}

SDL_Rect TTextBlender::Draw(const SDL_Surface& text, const std::vector<TInkRun>& runs, SDL_Surface& target, int x,
                            int y) {
    // None is remembered like the other results, so a trial that found no match is not repeated
    // for the same target format.
    if (Formula == TFormula::Unknown || TargetFormat != target.format->format) {
        Formula = FormulaFor(text.format->format, target.format->format);
        TargetFormat = target.format->format;
    }
    SDL_Rect where{x, y, text.w, text.h};
    // Only plain per-pixel alpha is blended here; anything SDL would treat otherwise goes to SDL.
    SDL_BlendMode mode = SDL_BLENDMODE_NONE;
    Uint8 alphaMod = 0, r = 0, g = 0, b = 0;
    SDL_Surface* source = const_cast<SDL_Surface*>(&text);
    SDL_GetSurfaceBlendMode(source, &mode);
    SDL_GetSurfaceAlphaMod(source, &alphaMod);
    SDL_GetSurfaceColorMod(source, &r, &g, &b);
    const bool plain = mode == SDL_BLENDMODE_BLEND && alphaMod == 255 && r == 255 && g == 255 && b == 255 &&
                       !SDL_HasColorKey(source) && !SDL_HasSurfaceRLE(source);
    // The text's format is tested again because the remembered formula may come from an earlier
    // text. A surface that must be locked cannot have its pixels written directly.
    if (Formula == TFormula::None || !plain || text.format->format != SDL_PIXELFORMAT_ARGB8888 ||
        SDL_MUSTLOCK(&target)) {
        if (SDL_BlitSurface(source, nullptr, &target, &where) != 0) return {0, 0, 0, 0};
        return where;
    }
    SDL_Rect clip;
    SDL_GetClipRect(&target, &clip);
    SDL_Rect drawn;
    // The area returned is the clipped box, not just the ink: a text 100 wide at x = -30, with the
    // clip starting at 0, reports columns 0 to 70.
    if (!SDL_IntersectRect(&where, &clip, &drawn)) return {0, 0, 0, 0};
    if (Formula == TFormula::Mmx)
        DrawRuns<BlendMmx>(text, runs, target, x, y, drawn);
    else
        DrawRuns<BlendPlain>(text, runs, target, x, y, drawn);
    return drawn;
}

}  // namespace velkaron
