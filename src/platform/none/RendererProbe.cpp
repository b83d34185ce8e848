// Systems where OpenGL is not looked at in a child process (Windows, the browser): SDL's software
// renderer, the cheapest way to put this small picture on screen there (measured under Wine), unless
// SDL_RENDER_DRIVER asks for another.
#include "platform/sdl/RendererProbe.h"

#include <SDL2/SDL.h>

namespace velkaron::sdl {

bool HasGpuDevice() {
    return true;
}

TRendererProbe::~TRendererProbe() = default;

void TRendererProbe::Start(bool) {
    if (const char* hint = SDL_GetHint(SDL_HINT_RENDER_DRIVER)) Facts.Hint = hint;
    Facts.Probed = true;
    Facts.ProbeError = "not looked at on this system";
}

TRendererFacts TRendererProbe::Finish(int) {
    return Facts;
}

}  // namespace velkaron::sdl
