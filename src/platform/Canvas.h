// Text on the back surface: a face found on the system or built in, a size in points, a colour.
#pragma once

#include <SDL2/SDL_surface.h>

#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <vector>

typedef struct _TTF_Font TTF_Font;

namespace velkaron {

// Opens each face and size once and keeps it. The text engine starts at the first font asked for:
// a form that draws nothing (a replay's verification) never touches it, so such forms can run on
// several threads.
class TFontProvider {
public:
    TFontProvider() = default;
    ~TFontProvider();
    TFontProvider(const TFontProvider&) = delete;
    TFontProvider& operator=(const TFontProvider&) = delete;

    // Points at 96 dots per inch.
    static int PointsToPixels(int points) { return (points * 96 + 36) / 72; }
    // The system's face where it has one, else the built-in one; nullptr only when the text
    // engine itself is missing, and text is then skipped rather than failing the frame.
    TTF_Font* Font(const std::string& face, int points);
    // The file the system chose for a face, empty if none.
    std::string ResolveFile(const std::string& face);

private:
    TTF_Font* OpenBuiltIn(const std::string& face, int pixels);

    bool TtfTried = false;
    bool TtfReady = false;
    bool FallbackReported = false;
    std::map<std::string, std::string> Files;
    std::map<std::pair<std::string, int>, TTF_Font*> Fonts;
};

struct TTextRecord {
    int X = 0, Y = 0, Size = 0;
    std::string Face;
    std::uint32_t Color = 0;  // 0x00BBGGRR
    std::string Text;
};

// A rendered string (ARGB8888) kept as the runs of its pixels that are not wholly transparent, and
// blended the way SDL's blitter blends such a string into a 32-bit surface of the same colour order
// or a 16-bit RGB565 one.
// Most of a text box is transparent, and SDL's blitter goes through every pixel of it.
class TTextRuns {
public:
    // SDL's arithmetic for such a blend: its MMX blitter's (each side's share apart, shifted), or its
    // plain C one (the difference scaled), where there is no MMX, as in the browser; into 16 bits
    // (full screen), its RGB565 one.
    enum class TArithmetic { None, Shares, Difference, Rgb565 };

    TTextRuns() = default;
    // Nothing usable unless the surface is ARGB8888 blended as SDL_TTF makes it.
    TTextRuns(const SDL_Surface& argb, TArithmetic arithmetic);
    bool Usable() const { return Arithmetic != TArithmetic::None; }

    // Top-left corner at (x, y), clipped to the target's clip rectangle. Only for a target whose
    // format SdlArithmetic gave this one's arithmetic for.
    void Blend(SDL_Surface& target, int x, int y) const;
    // Which arithmetic gives what SDL_BlitSurface gives into a surface of this format, None if neither:
    // tried once on a sample of every alpha; SDL's blitter differs between machines and formats.
    static TArithmetic SdlArithmetic(const SDL_PixelFormat& target);
    static bool BlendsAsSdl(const SDL_PixelFormat& target, TArithmetic arithmetic);

private:
    struct TRun {
        int X, Y, Length;
        std::size_t First;  // in Pixels
        bool Opaque;        // every pixel copied (alpha 255; into 16 bits, from 248), else every one blended
    };
    // Into pixels of that type, each blended by blend(kept pixel, target pixel).
    template <class TPixel, class TBlendPixel>
    void BlendWith(SDL_Surface& target, int x, int y, TBlendPixel blend) const;

    std::vector<TRun> Runs;             // row by row, left to right
    int Width = 0, Height = 0;          // of the string's surface
    std::vector<std::uint32_t> Pixels;  // as Arithmetic keeps them, opaque ones ready to copy
    TArithmetic Arithmetic = TArithmetic::None;
};

struct TFont {
    std::string Name = "Dungeon";
    int Size = 10;
    std::uint32_t Color = 0;  // 0x00BBGGRR
};

class TCanvas {
public:
    explicit TCanvas(TFontProvider& fonts) : Fonts(fonts) {}
    ~TCanvas();
    TCanvas(const TCanvas&) = delete;
    TCanvas& operator=(const TCanvas&) = delete;

    TFont Font;
    bool BrushClear = true;
    // Every text written, for the simulator's trace; empty in the game.
    std::function<void(const TTextRecord&)> OnText;

    void Begin(SDL_Surface* target) { Target = target; }
    void End() { Target = nullptr; }
    // Top-left corner of the text at (x, y); text is UTF-8.
    void TextOut(int x, int y, const std::string& text);

private:
    using Key = std::tuple<std::string, int, std::uint32_t, std::string>;
    // Looked up by views, so that drawing a string already rendered allocates nothing.
    using KeyView = std::tuple<std::string_view, int, std::uint32_t, std::string_view>;
    static KeyView View(const Key& k) { return {std::get<0>(k), std::get<1>(k), std::get<2>(k), std::get<3>(k)}; }
    static const KeyView& View(const KeyView& k) { return k; }
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(const Key& k) const { return (*this)(View(k)); }
        std::size_t operator()(const KeyView& k) const;
    };
    struct KeyEqual {
        using is_transparent = void;
        template <class A, class B>
        bool operator()(const A& a, const B& b) const {
            return View(a) == View(b);
        }
    };
    struct TRendered {
        SDL_Surface* Surface = nullptr;
        // Made at the first drawing into a target they serve: never where SDL's blit is kept.
        TTextRuns Runs;
        TTextRuns::TArithmetic RunsFor = TTextRuns::TArithmetic::None;  // what Runs were made for
    };
    using TEntries = std::list<std::pair<Key, TRendered>>;
    TRendered* Rendered(const TFont& font, const std::string& text);

    TFontProvider& Fonts;
    SDL_Surface* Target = nullptr;
    // Rendered strings, least recently used at the back.
    TEntries Cache;
    std::unordered_map<Key, TEntries::iterator, KeyHash, KeyEqual> CacheIndex;
    // SdlArithmetic by target format, asked once each.
    std::unordered_map<std::uint32_t, TTextRuns::TArithmetic> RunsServe;
};

}  // namespace velkaron
