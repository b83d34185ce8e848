// The way to the screen, without a window: where the full-screen picture goes, the software path's
// conversion and scaling against SDL's own, and which renderer the machine gets.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/sdl/Letterbox.h"
#include "platform/sdl/PictureScaler.h"
#include "platform/sdl/RendererChoice.h"
#include "platform/sdl/RendererProbe.h"

namespace velkaron::sdl {
namespace {

using TSurface = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

// An empty pointer comes back when SDL cannot create the surface; otherwise the caller owns it and
// SDL_FreeSurface runs when it goes out of scope. SDL turns blending on for new surfaces with an
// alpha channel, so it is switched off here to make blits copy pixels as they are.
TSurface MakeSurface(int w, int h, std::uint32_t format) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, SDL_BITSPERPIXEL(format), format);
    if (surface) SDL_SetSurfaceBlendMode(surface, SDL_BLENDMODE_NONE);
    return TSurface(surface, SDL_FreeSurface);
}

// The row is found in bytes through the pitch, which may be larger than the width times four, and
// only then indexed in 32-bit steps. The surface must have four bytes a pixel and x and y must lie
// inside it. The whole word comes back, so comparisons include the byte that holds alpha or
// nothing.
std::uint32_t PixelAt(const SDL_Surface& surface, int x, int y) {
    return reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(surface.pixels) +
                                                  static_cast<std::ptrdiff_t>(y) * surface.pitch)[x];
}

// A picture of random pixels, as different from its neighbours as pixels get.
TSurface NoisePicture(int w, int h, std::uint32_t format, unsigned seed) {
    TSurface picture = MakeSurface(w, h, format);
    // A std::mt19937 gives the same sequence everywhere for the same seed, so equal size, format
    // and seed give equal pictures. The test of changed tiles relies on this to make two identical
    // frames.
    std::mt19937 random(seed);
    for (int y = 0; y < h; ++y) {
        auto* row = static_cast<std::uint8_t*>(picture->pixels) + static_cast<std::ptrdiff_t>(y) * picture->pitch;
        // One draw of the generator for each byte, of which the low eight bits are kept. The loop
        // ends at the last pixel, so padding up to the pitch is left alone.
        for (int x = 0; x < w * picture->format->BytesPerPixel; ++x)
            row[x] = static_cast<std::uint8_t>(random());
    }
    return picture;
}

TEST(FullScreenPicture, WholeMultiplesWhereTwiceFitsTheLetterboxElsewhere) {
    struct Case {
        int OutW, OutH;
        SDL_Rect Expected;
    };
    // For 1920x1080 the width would allow 3 times and the height 2.25, so the whole multiple is 2:
    // 1280x960, with (1920-1280)/2 = 320 and (1080-960)/2 = 60 as the margins. For 1366x768 the
    // height allows only 1.6, so the picture is 640*1.6 = 1024 wide with (1366-1024)/2 = 171 at
    // the side. An output without width must give an empty rectangle.
    const Case cases[] = {
        {1920, 1080, {320, 60, 1280, 960}},    // twice: 2.25 would fit, 2 does
        {3840, 2160, {640, 120, 2560, 1920}},  // four times
        {2560, 1440, {320, 0, 1920, 1440}},    // three times fills the height
        {1280, 960, {0, 0, 1280, 960}},
        {1280, 1024, {0, 32, 1280, 960}},
        {1024, 768, {0, 0, 1024, 768}},  // less than twice: scaled to the letterbox
        {1366, 768, {171, 0, 1024, 768}},
        {640, 480, {0, 0, 640, 480}},
        {0, 768, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        const SDL_Rect r = PictureRect(640, 480, c.OutW, c.OutH);
        EXPECT_TRUE(r.x == c.Expected.x && r.y == c.Expected.y && r.w == c.Expected.w && r.h == c.Expected.h)
            << c.OutW << "x" << c.OutH << " gave " << r.x << "," << r.y << " " << r.w << "x" << r.h;
    }
}

TEST(PictureScaler, SixteenBitColoursComeOutAsSdlConvertsThem) {
    // The comparison takes in the top byte as well, so for both outputs the scaler must fill it
    // just as SDL does, whether it means alpha or nothing.
    for (const std::uint32_t output : {SDL_PIXELFORMAT_XRGB8888, SDL_PIXELFORMAT_ARGB8888}) {
        TSurface picture = MakeSurface(256, 256, SDL_PIXELFORMAT_RGB565);
        // 256x256 pixels hold each of the 65536 possible 16-bit values exactly once. Value 1000,
        // for example, lands in row 1000/256 = 3, column 1000%256 = 232.
        for (int i = 0; i < 65536; ++i)
            reinterpret_cast<std::uint16_t*>(static_cast<std::uint8_t*>(picture->pixels) +
                                             static_cast<std::ptrdiff_t>(i / 256) * picture->pitch)[i % 256] =
                static_cast<std::uint16_t>(i);
        TSurface ours = MakeSurface(256, 256, output);
        TSurface sdls = MakeSurface(256, 256, output);
        TPictureScaler scaler;
        // Stops the test before Draw if the scaler does not take this pair of formats.
        ASSERT_TRUE(TPictureScaler::Handles(SDL_PIXELFORMAT_RGB565, output));
        // The target is as large as the picture, so no scaling is involved and a difference can
        // only come from the colour conversion.
        scaler.Draw(*picture, *ours, {0, 0, 256, 256});
        SDL_ConvertPixels(256, 256, SDL_PIXELFORMAT_RGB565, picture->pixels, picture->pitch, output, sdls->pixels,
                          sdls->pitch);
        // Differences are counted and checked once, so a wrong conversion gives one message with a
        // number instead of thousands of failures.
        int differing = 0;
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x)
                differing += PixelAt(*ours, x, y) != PixelAt(*sdls, x, y);
        EXPECT_EQ(differing, 0) << SDL_GetPixelFormatName(output);
    }
}

TEST(PictureScaler, PicksTheSourcePixelsSdlsStretchPicksAndWritesOnlyTheTarget) {
    struct Case {
        std::uint32_t Format;
        int PictureW, PictureH, OutW, OutH;
    };
    const Case cases[] = {
        {SDL_PIXELFORMAT_RGB565, 640, 480, 1920, 1080},   // twice
        {SDL_PIXELFORMAT_RGB565, 640, 480, 3840, 2160},   // four times
        {SDL_PIXELFORMAT_RGB565, 640, 480, 1024, 768},    // 1.6 times
        {SDL_PIXELFORMAT_RGB565, 640, 480, 1366, 768},    // letterboxed
        {SDL_PIXELFORMAT_RGB565, 640, 480, 1280, 1024},   // bars above and below
        {SDL_PIXELFORMAT_XRGB8888, 632, 476, 632, 496},   // the window: as it is
        {SDL_PIXELFORMAT_XRGB8888, 632, 476, 1000, 700},  // a 32-bit picture scaled
    };
    for (const Case& c : cases) {
        // The same rectangle goes to the scaler and to SDL, so the comparison is about the pixels
        // and not about where the picture is placed.
        const SDL_Rect target = PictureRect(c.PictureW, c.PictureH, c.OutW, c.OutH);
        TSurface picture = NoisePicture(c.PictureW, c.PictureH, c.Format, 7);
        TSurface ours = MakeSurface(c.OutW, c.OutH, SDL_PIXELFORMAT_XRGB8888);
        // Both outputs start with the same fill colour. A write by the scaler outside the target
        // then shows up as a difference in the bars around the picture.
        SDL_FillRect(ours.get(), nullptr, 0x00123456);
        TPictureScaler scaler;
        scaler.Draw(*picture, *ours, target);

        // SDL's way is taken in two steps, conversion at the original size and then the stretch,
        // so SDL_BlitScaled works between two surfaces of the same format and only picks pixels.
        TSurface converted = MakeSurface(c.PictureW, c.PictureH, SDL_PIXELFORMAT_XRGB8888);
        SDL_ConvertPixels(c.PictureW, c.PictureH, c.Format, picture->pixels, picture->pitch, SDL_PIXELFORMAT_XRGB8888,
                          converted->pixels, converted->pitch);
        TSurface sdls = MakeSurface(c.OutW, c.OutH, SDL_PIXELFORMAT_XRGB8888);
        SDL_FillRect(sdls.get(), nullptr, 0x00123456);
        // SDL_BlitScaled writes the clipped rectangle back through its last argument, so it gets a
        // copy.
        SDL_Rect stretched = target;
        SDL_BlitScaled(converted.get(), nullptr, sdls.get(), &stretched);

        int differing = 0;
        for (int y = 0; y < c.OutH; ++y)
            for (int x = 0; x < c.OutW; ++x)
                differing += PixelAt(*ours, x, y) != PixelAt(*sdls, x, y);
        EXPECT_EQ(differing, 0) << c.PictureW << "x" << c.PictureH << " into " << c.OutW << "x" << c.OutH;
    }
}

TEST(PictureScaler, BetweenFramesOnlyTheChangedTilesAreDrawnAndSent) {
    struct Case {
        std::uint32_t Format;
        int PictureW, PictureH, OutW, OutH;
    };
    const Case cases[] = {
        {SDL_PIXELFORMAT_XRGB8888, 632, 476, 632, 496},  // the window: read back from the output itself
        {SDL_PIXELFORMAT_RGB565, 640, 480, 1920, 1080},  // full screen: the last picture kept
        {SDL_PIXELFORMAT_RGB565, 640, 480, 1024, 768},
    };
    for (const Case& c : cases) {
        // A height difference of 496-476 = 20 marks the window case, where the picture sits below
        // a strip of 20 lines instead of being centred. The full-screen cases differ by 600 and
        // 288 lines and take their place from PictureRect.
        const SDL_Rect target = c.OutH - c.PictureH == 20 ? SDL_Rect{0, 20, c.PictureW, c.PictureH}
                                                          : PictureRect(c.PictureW, c.PictureH, c.OutW, c.OutH);
        TSurface first = NoisePicture(c.PictureW, c.PictureH, c.Format, 1);
        // The same seed as the first picture, so the two differ only in the pixels changed below.
        TSurface second = NoisePicture(c.PictureW, c.PictureH, c.Format, 1);
        // A few stars moved: single pixels here and there, one at each edge.
        std::mt19937 random(5);
        std::vector<SDL_Point> moved{{0, 0}, {c.PictureW - 1, c.PictureH - 1}};
        for (int i = 0; i < 40; ++i)
            moved.push_back({static_cast<int>(random() % c.PictureW), static_cast<int>(random() % c.PictureH)});
        // Flipping bits with a nonzero mask always changes the byte. A point drawn twice gets its
        // old value back, which does no harm: the expected output is made from the finished second
        // picture.
        for (const SDL_Point& p : moved)
            static_cast<std::uint8_t*>(second->pixels)[static_cast<std::ptrdiff_t>(p.y) * second->pitch +
                                                       p.x * second->format->BytesPerPixel] ^= 0x5A;

        TSurface ours = MakeSurface(c.OutW, c.OutH, SDL_PIXELFORMAT_XRGB8888);
        SDL_FillRect(ours.get(), nullptr, 0x00123456);
        TPictureScaler scaler;
        std::vector<SDL_Rect> written;
        scaler.Draw(*first, *ours, target, true, written);  // nothing to compare with yet: all of it
        ASSERT_EQ(written.size(), 1u);
        // Keeps the output of the first draw, to tell later which pixels the second one really
        // changed.
        TSurface before = MakeSurface(c.OutW, c.OutH, SDL_PIXELFORMAT_XRGB8888);
        SDL_BlitSurface(ours.get(), nullptr, before.get(), nullptr);
        // Emptied so that the list holds the second draw's rectangles alone.
        written.clear();
        scaler.Draw(*second, *ours, target, true, written);

        TSurface whole = MakeSurface(c.OutW, c.OutH, SDL_PIXELFORMAT_XRGB8888);
        SDL_FillRect(whole.get(), nullptr, 0x00123456);
        // A new scaler has no earlier picture to compare with, so it draws the second one in full.
        // The partial update must end up with the same output, untouched surroundings included.
        TPictureScaler().Draw(*second, *whole, target);
        long area = 0;
        for (const SDL_Rect& r : written)
            area += static_cast<long>(r.w) * r.h;
        // A pixel is wrong if the partial update differs from the full drawing. It is unsent if it
        // changed but lies in no reported rectangle, so a screen updated from that list would go
        // on showing the old one.
        int wrong = 0, unsent = 0;
        for (int y = 0; y < c.OutH; ++y)
            for (int x = 0; x < c.OutW; ++x) {
                wrong += PixelAt(*ours, x, y) != PixelAt(*whole, x, y);
                // An unchanged pixel needs no rectangle. One that is covered anyway is no error,
                // since tiles are larger than the pixels that changed.
                if (PixelAt(*before, x, y) == PixelAt(*ours, x, y)) continue;
                const SDL_Point p{x, y};
                bool sent = false;
                for (const SDL_Rect& r : written)
                    sent = sent || SDL_PointInRect(&p, &r);
                unsent += !sent;
            }
        const std::string what = std::to_string(c.OutW) + "x" + std::to_string(c.OutH);
        EXPECT_EQ(wrong, 0) << what;
        EXPECT_EQ(unsent, 0) << what;
        // Reporting the whole target would pass the two checks above, so the area is limited too.
        // At 1920x1080 the target has 1280*960 = 1228800 pixels, and the rectangles must add up to
        // less than 614400.
        EXPECT_LT(area, static_cast<long>(target.w) * target.h / 2) << what;  // tiles, not the picture
    }
}

TEST(RendererChoice, TheMachineDecidesUnlessSdlRenderDriverDoes) {
    // The text is the reason for failure when no API was found, and the renderer's name otherwise.
    const auto probed = [](TGlApi api, const std::string& text) {
        TRendererFacts facts;
        facts.Probed = true;
        facts.Api = api;
        (api == TGlApi::None ? facts.ProbeError : facts.GlRenderer) = text;
        return facts;
    };
    // The hint must win even over a missing GPU device, which alone would lead to the software
    // renderer. The next one is the reverse: working hardware OpenGL, yet software is asked for.
    TRendererFacts hinted;
    hinted.Hint = "OpenGL";
    hinted.GpuDevice = false;
    TRendererFacts hintedSoftware = probed(TGlApi::OpenGl, "Mesa Intel(R) UHD Graphics 620 (KBL GT2)");
    hintedSoftware.Hint = "software";
    TRendererFacts noDevice;
    noDevice.GpuDevice = false;
    const TRendererFacts notProbed;  // where no child process can look

    struct Case {
        TRendererFacts Facts;
        const char* Driver;
        const char* Reason;
    };
    // An empty driver leaves the choice to SDL, which is expected only where nothing was looked
    // at. A look that found no OpenGL gives software instead. With real hardware the API found
    // decides between opengl and opengles2.
    const Case cases[] = {
        {hinted, "opengl", "SDL_RENDER_DRIVER asks for it"},
        {hintedSoftware, "software", "SDL_RENDER_DRIVER asks for it"},
        {noDevice, "software", "no GPU device"},
        {notProbed, "", "SDL's first choice on this system"},
        {probed(TGlApi::None, "GLX is not supported"), "software", "no OpenGL (GLX is not supported)"},
        {probed(TGlApi::OpenGl, "llvmpipe (LLVM 15.0.6, 256 bits)"), "software",
         "OpenGL is llvmpipe (LLVM 15.0.6, 256 bits), a software rasteriser"},
        {probed(TGlApi::OpenGl, "softpipe"), "software", "OpenGL is softpipe, a software rasteriser"},
        {probed(TGlApi::OpenGl, "Software Rasterizer"), "software",
         "OpenGL is Software Rasterizer, a software rasteriser"},
        {probed(TGlApi::OpenGlEs2, "Google SwiftShader"), "software",
         "OpenGL is Google SwiftShader, a software rasteriser"},
        {probed(TGlApi::OpenGl, "Mesa Intel(R) UHD Graphics 620 (KBL GT2)"), "opengl",
         "OpenGL runs on Mesa Intel(R) UHD Graphics 620 (KBL GT2)"},
        // LLVM in the name is not llvmpipe: radeonsi compiles its shaders with it.
        {probed(TGlApi::OpenGl, "AMD Radeon RX 580 (radeonsi, polaris10, LLVM 15.0.6, DRM 3.49)"), "opengl",
         "OpenGL runs on AMD Radeon RX 580 (radeonsi, polaris10, LLVM 15.0.6, DRM 3.49)"},
        {probed(TGlApi::OpenGlEs2, "Mali-G52"), "opengles2", "OpenGL runs on Mali-G52"},
    };
    for (const Case& c : cases) {
        const TRendererChoice choice = ChooseRenderer(c.Facts);
        EXPECT_EQ(choice.Driver, c.Driver) << c.Reason;
        EXPECT_EQ(choice.Reason, c.Reason);
    }
}

TEST(RendererChoice, TheChildsAnswerReadsBackWhateverTheDriverCalledItself) {
    struct Case {
        std::string Line;
        TGlApi Api;
        const char* Renderer;
        const char* Error;
    };
    // The tab and the newline in a renderer's name each come back as a space, hence the blank at
    // the end of "Mali G52 ". An empty or cut line must not be taken for a renderer.
    const Case cases[] = {
        {TRendererProbe::Answer(TGlApi::OpenGl, "llvmpipe (LLVM 15.0.6, 256 bits)"), TGlApi::OpenGl,
         "llvmpipe (LLVM 15.0.6, 256 bits)", ""},
        {TRendererProbe::Answer(TGlApi::OpenGlEs2, "Mali\tG52\n"), TGlApi::OpenGlEs2, "Mali G52 ", ""},
        {TRendererProbe::Answer(TGlApi::None, "Could not create GL context"), TGlApi::None, "",
         "Could not create GL context"},
        {"", TGlApi::None, "", "the look at OpenGL gave no answer"},
        {"half an answ", TGlApi::None, "", "the look at OpenGL gave no answer"},
    };
    for (const Case& c : cases) {
        TRendererFacts facts;
        TRendererProbe::ReadAnswer(c.Line, facts);
        // Holds for unreadable answers too: they count as a look that failed, for which
        // ChooseRenderer takes software, and not as no look at all.
        EXPECT_TRUE(facts.Probed);
        EXPECT_EQ(facts.Api, c.Api) << c.Line;
        EXPECT_EQ(facts.GlRenderer, c.Renderer) << c.Line;
        EXPECT_EQ(facts.ProbeError, c.Error) << c.Line;
    }
}

// An environment variable set or unset for one test.
class TEnvironment {
public:
    TEnvironment(const char* name, const char* value) : Name(name) {
        // Copied before the variable is changed, because setenv and unsetenv may invalidate the
        // pointer getenv returned.
        if (const char* old = std::getenv(name)) Old = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    // Puts back the earlier value, or removes the variable if there was none, so that later tests
    // see the environment as it was.
    ~TEnvironment() {
        if (Old)
            setenv(Name, Old->c_str(), 1);
        else
            unsetenv(Name);
    }

private:
    // Only the pointer is kept, so the name must outlive the object; the string literals used here
    // do.
    const char* Name;
    // Empty means the variable was not set, which is different from being set to an empty string.
    std::optional<std::string> Old;
};

TEST(RendererChoice, TheLookAtOpenGlAnswersFromAChildProcess) {
    // SDL's dummy video driver has no OpenGL: the child must say so, and this process stays clean.
    const TEnvironment video("SDL_VIDEODRIVER", "dummy");
    // Removed because a driver named in the user's environment would outrank the result of the
    // probe. Both variables are changed before Start, so the child inherits them, and they are
    // restored after the probe is destroyed.
    const TEnvironment renderer("SDL_RENDER_DRIVER", nullptr);
    TRendererProbe probe;
    probe.Start(true);
    const TRendererFacts facts = probe.Finish();
    EXPECT_TRUE(facts.Probed);
    EXPECT_EQ(facts.Api, TGlApi::None);
    EXPECT_FALSE(facts.ProbeError.empty());
    EXPECT_EQ(ChooseRenderer(facts).Driver, "software");
    // Zero means that SDL's video subsystem is not initialised in this process.
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
}

}  // namespace
}  // namespace velkaron::sdl
