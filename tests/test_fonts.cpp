// Text with and without the system's fonts: a font configuration that finds nothing still gets
// every text drawn, with the built-in faces, and says so once.
#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/Canvas.h"
#include "platform/SystemFonts.h"
#include "support/TestSupport.h"

using namespace velkaron;

namespace {

// A font configuration with no font folder at all.
std::string EmptyFontConfiguration(const test::TTempDir& dir) {
    const std::string path = (dir.Path() / "fonts.conf").string();
    std::ofstream(path) << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig/>\n";
    return path;
}

// The game's own lines in what a run wrote on stderr (a sanitizer may add its own).
std::vector<std::string> GameLines(const std::string& said) {
    std::vector<std::string> lines;
    std::istringstream in(said);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("velkaron:", 0) == 0) lines.push_back(line);
    return lines;
}

std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Pixels of the title's blue in the title's place on the title screen.
int TitleBluePixels(SDL_Surface* shot) {
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(shot, SDL_PIXELFORMAT_XRGB8888, 0);
    int count = 0;
    for (int y = 20; y < 70; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(rgb->pixels) + y * rgb->pitch);
        for (int x = 120; x < 520; ++x) {
            Uint8 r = 0, g = 0, b = 0;
            SDL_GetRGB(row[x], rgb->format, &r, &g, &b);
            if (b > 160 && r < 60 && g < 100) ++count;
        }
    }
    SDL_FreeSurface(rgb);
    return count;
}

TEST(Fonts, TheTitleScreenIsWrittenWhetherOrNotTheSystemHasFonts) {
    struct Case {
        const char* What;
        bool EmptyConfiguration;
        int StderrLines;
    };
    const Case cases[] = {
        {"the system's fonts", false, 0},
        // Without a single font the built-in faces draw, and one line says so.
        {"no fonts at all", true, SystemFontsSearched() ? 1 : 0},
    };
    for (const Case& c : cases) {
        test::TTempDir dir;
        const std::string configuration =
            c.EmptyConfiguration ? "FONTCONFIG_FILE=" + EmptyFontConfiguration(dir) + " " : std::string();
        const std::filesystem::path shot = dir.Path() / "title.bmp";
        const std::filesystem::path errors = dir.Path() / "stderr.txt";
        const std::string command = "env " + configuration + VELKARON_SIM + " --frames 3 --seed 1 --dir " +
                                    dir.Path().string() + " --shot 3:" + shot.string() + " 2>" + errors.string();
        ASSERT_EQ(std::system(command.c_str()), 0) << c.What;

        const std::vector<std::string> lines = GameLines(ReadText(errors));
        ASSERT_EQ(lines.size(), static_cast<std::size_t>(c.StderrLines)) << c.What;
        for (const std::string& line : lines)
            EXPECT_NE(line.find("built-in"), std::string::npos) << line;

        SDL_Surface* title = SDL_LoadBMP(shot.string().c_str());
        ASSERT_NE(title, nullptr) << c.What;
        EXPECT_GT(TitleBluePixels(title), 300) << c.What << ": \"-= Velkaron =-\" is not drawn";
        SDL_FreeSurface(title);
    }
}

TEST(Fonts, WithoutSystemFontsEachFaceHasItsBuiltInStandIn) {
    // Before anything in this process asks fontconfig, which reads its configuration once.
    test::TTempDir dir;
    setenv("FONTCONFIG_FILE", EmptyFontConfiguration(dir).c_str(), 1);
    ::testing::internal::CaptureStderr();
    {
        TFontProvider fonts;
        struct Case {
            const char* Face;
            int Points;
            const char* Family;
        };
        const Case cases[] = {
            {"Dungeon", 30, "DejaVu Sans"},
            {"Arial", 10, "Liberation Sans"},  // Arial's metric twin
            {"Dungeon", 10, "DejaVu Sans"},
            {"arial", 12, "Liberation Sans"},
        };
        for (const Case& c : cases) {
            TTF_Font* font = fonts.Font(c.Face, c.Points);
            ASSERT_NE(font, nullptr) << c.Face;
            EXPECT_STREQ(TTF_FontFaceFamilyName(font), c.Family) << c.Face;
        }
    }
    const std::vector<std::string> lines = GameLines(::testing::internal::GetCapturedStderr());
    unsetenv("FONTCONFIG_FILE");
    EXPECT_EQ(lines.size(), SystemFontsSearched() ? 1u : 0u);
}

// Text is blended run by run, leaving out its wholly transparent pixels, with SDL's arithmetic.
// Every alpha, source and destination value of a channel, against SDL's own blit, into the window's
// format and into full screen's 16 bits.
TEST(TextBlend, RunsBlendEveryValueAsSdlDoes) {
    if (!SDL_HasMMX()) GTEST_SKIP() << "SDL blends by other arithmetic without MMX";
    struct Case {
        Uint32 Format;
        TTextRuns::TArithmetic Arithmetic;
    };
    const Case cases[] = {{SDL_PIXELFORMAT_XRGB8888, TTextRuns::TArithmetic::Shares},
                          {SDL_PIXELFORMAT_ARGB8888, TTextRuns::TArithmetic::Shares},
                          {SDL_PIXELFORMAT_RGB565, TTextRuns::TArithmetic::Rgb565}};
    for (const Case& c : cases) {
        SDL_PixelFormat* described = SDL_AllocFormat(c.Format);
        ASSERT_NE(described, nullptr);
        EXPECT_EQ(TTextRuns::SdlArithmetic(*described), c.Arithmetic) << SDL_GetPixelFormatName(c.Format);
        SDL_FreeFormat(described);
    }
    for (const Case& c : {cases[0], cases[2]}) {
        SDL_Surface* source = SDL_CreateRGBSurfaceWithFormat(0, 256, 256, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_Surface* bySdl = SDL_CreateRGBSurfaceWithFormat(0, 256, 256, 32, c.Format);
        SDL_Surface* byRuns = SDL_CreateRGBSurfaceWithFormat(0, 256, 256, 32, c.Format);
        ASSERT_TRUE(source && bySdl && byRuns);
        const int bytesPerPixel = bySdl->format->BytesPerPixel;
        std::vector<Uint32> differing;
        for (Uint32 alpha = 0; alpha < 256; ++alpha) {
            // Red and green take every pair of source and destination value, blue and alpha others.
            for (Uint32 d = 0; d < 256; ++d) {
                auto* in = reinterpret_cast<Uint32*>(static_cast<Uint8*>(source->pixels) + d * source->pitch);
                auto* out = static_cast<Uint8*>(bySdl->pixels) + d * bySdl->pitch;
                for (Uint32 s = 0; s < 256; ++s) {
                    in[s] = alpha << 24 | s << 16 | d << 8 | (255 - s);
                    // In 16 bits the destination's channels are its two bytes.
                    const Uint32 pixel =
                        bytesPerPixel == 2 ? (s ^ d) << 8 | d : (s ^ d) << 24 | d << 16 | s << 8 | (255 - d);
                    std::memcpy(out + s * bytesPerPixel, &pixel, static_cast<std::size_t>(bytesPerPixel));
                }
            }
            std::memcpy(byRuns->pixels, bySdl->pixels, static_cast<std::size_t>(bySdl->pitch) * 256);
            ASSERT_EQ(SDL_BlitSurface(source, nullptr, bySdl, nullptr), 0);
            TTextRuns(*source, c.Arithmetic).Blend(*byRuns, 0, 0);
            if (std::memcmp(bySdl->pixels, byRuns->pixels, static_cast<std::size_t>(bySdl->pitch) * 256) != 0)
                differing.push_back(alpha);
        }
        EXPECT_TRUE(differing.empty()) << SDL_GetPixelFormatName(c.Format) << ": " << differing.size()
                                       << " alpha values blended otherwise, the first " << differing.front();
        SDL_FreeSurface(source);
        SDL_FreeSurface(bySdl);
        SDL_FreeSurface(byRuns);
    }
}

// Written text, clipped at each edge and by a clip rectangle, onto a busy picture: what the canvas
// draws is what SDL's blit of the rendered string draws, in the window's format, with alpha, and in
// full screen's 16 bits (where SDL's blit draws it).
TEST(TextBlend, WrittenTextIsSdlsBlitOfTheString) {
    TFontProvider fonts;
    TTF_Font* font = fonts.Font("Dungeon", 20);
    ASSERT_NE(font, nullptr);
    const std::string text = "-= Velkaron =- 0123";
    const TFont style{"Dungeon", 20, 0xA0FF20};
    SDL_Surface* rendered = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{0x20, 0xFF, 0xA0, 255});
    ASSERT_NE(rendered, nullptr);
    struct Case {
        int X, Y;
        SDL_Rect Clip;  // empty: none
    };
    const Case cases[] = {
        {20, 30, {}}, {-15, -7, {}}, {150, 180, {}}, {-400, 50, {}}, {10, 40, {40, 45, 60, 9}}, {0, 300, {}},
    };
    for (const Uint32 format : {SDL_PIXELFORMAT_XRGB8888, SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_RGB565}) {
        for (const Case& c : cases) {
            SDL_Surface* expected = SDL_CreateRGBSurfaceWithFormat(0, 240, 200, 32, format);
            SDL_Surface* written = SDL_CreateRGBSurfaceWithFormat(0, 240, 200, 32, format);
            ASSERT_TRUE(expected && written);
            auto* bytes = static_cast<Uint8*>(expected->pixels);
            for (int i = 0; i < expected->pitch * expected->h; ++i)
                bytes[i] = static_cast<Uint8>(i * 37 + i / 7);
            std::memcpy(written->pixels, expected->pixels, static_cast<std::size_t>(expected->pitch) * expected->h);
            if (c.Clip.w > 0) {
                SDL_SetClipRect(expected, &c.Clip);
                SDL_SetClipRect(written, &c.Clip);
            }
            SDL_Rect where{c.X, c.Y, rendered->w, rendered->h};
            SDL_BlitSurface(rendered, nullptr, expected, &where);
            TCanvas canvas(fonts);
            canvas.Font = style;
            canvas.Begin(written);
            canvas.TextOut(c.X, c.Y, text);
            canvas.TextOut(c.X, c.Y, "");
            canvas.End();
            EXPECT_EQ(
                std::memcmp(expected->pixels, written->pixels, static_cast<std::size_t>(expected->pitch) * expected->h),
                0)
                << SDL_GetPixelFormatName(format) << " at " << c.X << ", " << c.Y;
            SDL_FreeSurface(expected);
            SDL_FreeSurface(written);
        }
    }
    SDL_FreeSurface(rendered);
}

}  // namespace
