// Which SDL renderer puts the picture on screen, decided once at start from what the machine has.
// A GPU scales the full-screen picture for nothing; where OpenGL is only a software rasteriser,
// SDL's software renderer writing into the window's own pixels costs a fraction of it.
#pragma once

#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>

namespace velkaron::sdl {

enum class TGlApi { None, OpenGl, OpenGlEs2 };

struct TRendererFacts {
    std::string Hint;           // SDL_RENDER_DRIVER as the user set it; empty when unset
    bool GpuDevice = true;      // the system shows a GPU device (or cannot tell)
    bool Probed = false;        // OpenGL was looked at
    TGlApi Api = TGlApi::None;  // the first kind of context the look could make
    std::string GlRenderer;     // its GL_RENDERER
    std::string ProbeError;     // why the look found no OpenGL
};

struct TRendererChoice {
    std::string Driver;  // SDL's renderer name; empty for SDL's own first choice
    std::string Reason;
    bool Software() const { return Driver == "software"; }
};

inline std::string LowerAscii(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

// Mesa's software rasterisers and the other well-known ones that draw on the CPU.
inline bool IsSoftwareRasteriser(std::string_view glRenderer) {
    const std::string name = LowerAscii(glRenderer);
    for (const char* soft : {"llvmpipe", "softpipe", "swrast", "software rasterizer", "swiftshader", "gdi generic"})
        if (name.find(soft) != std::string::npos) return true;
    return false;
}

inline TRendererChoice ChooseRenderer(const TRendererFacts& facts) {
    if (!facts.Hint.empty()) {
        const std::string hint = LowerAscii(facts.Hint);
        return {hint, "SDL_RENDER_DRIVER asks for it"};
    }
    if (!facts.GpuDevice) return {"software", "no GPU device"};
    if (!facts.Probed) return {"", "SDL's first choice on this system"};
    if (facts.Api == TGlApi::None)
        return {"software", "no OpenGL" + (facts.ProbeError.empty() ? std::string() : " (" + facts.ProbeError + ")")};
    if (IsSoftwareRasteriser(facts.GlRenderer))
        return {"software", "OpenGL is " + facts.GlRenderer + ", a software rasteriser"};
    return {facts.Api == TGlApi::OpenGl ? "opengl" : "opengles2", "OpenGL runs on " + facts.GlRenderer};
}

// SDL creates windows for these with OpenGL from the start rather than making them again.
inline bool NeedsOpenGlWindow(std::string_view driver) {
    return driver == "opengl" || driver == "opengles2" || driver == "opengles";
}

}  // namespace velkaron::sdl
