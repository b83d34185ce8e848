// What the choice of renderer needs to know about the machine. OpenGL is looked at in a child
// process: loading a GL driver takes tens of milliseconds and tens of megabytes, which this process
// should not carry when the answer is a software rasteriser.
#pragma once

#include <string>
#include <string_view>

#include "platform/sdl/RendererChoice.h"

namespace velkaron::sdl {

class TRendererProbe {
public:
    TRendererProbe() = default;
    ~TRendererProbe();
    TRendererProbe(const TRendererProbe&) = delete;
    TRendererProbe& operator=(const TRendererProbe&) = delete;

    // Before SDL starts, so that the child is a clean copy with no connection to the display yet.
    // alwaysLook: look at OpenGL even without a GPU device (for tests).
    void Start(bool alwaysLook = false);
    // Waits for the child's answer, at most timeoutMs.
    TRendererFacts Finish(int timeoutMs = 4000);

    // The child's one line: the kind of context, a tab, then GL_RENDERER or the error.
    static std::string Answer(TGlApi api, std::string_view text);
    static void ReadAnswer(std::string_view line, TRendererFacts& facts);

private:
    TRendererFacts Facts;
    int Child = -1;
    int Pipe = -1;
};

// A GPU shows up as a device node; a machine without one has only software OpenGL, if any.
bool HasGpuDevice();

}  // namespace velkaron::sdl
