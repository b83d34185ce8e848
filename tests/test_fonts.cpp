// Text with and without the system's fonts: a font configuration that finds nothing still gets
// every text drawn, with the built-in faces, and says so once.
#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>
#include <gtest/gtest.h>

#include <cstdlib>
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

}  // namespace
