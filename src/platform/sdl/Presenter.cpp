/*
 * Makes the window's renderer in up to two tries, first the driver named in choice, then SDL's
 * software one, and records the outcome in choice.
 */
#include "platform/sdl/Presenter.h"

#include <SDL2/SDL.h>

#include <string>
#include <string_view>

namespace velkaron::sdl {

SDL_Renderer* CreateRenderer(SDL_Window* window, TRendererChoice& choice) {
    SDL_Renderer* renderer = nullptr;
    const std::string driver = choice.Driver;
    if (driver != "software") {
        // SDL's own hint picks the driver; one the user set stays.
        if (!driver.empty()) SDL_SetHint(SDL_HINT_RENDER_DRIVER, driver.c_str());
        renderer = SDL_CreateRenderer(window, -1, 0);
        SDL_RendererInfo info;
        if (renderer && SDL_GetRendererInfo(renderer, &info) == 0) {
            // Tested before Driver is filled in below: empty means SDL picked, so the reason
            // becomes, say, "SDL's first choice on this system, which is opengl".
            if (choice.Driver.empty()) choice.Reason += ", which is " + std::string(info.name);
            choice.Driver = info.name;
        } else if (!renderer) {
            choice = {"software", "the " + (driver.empty() ? std::string("first") : driver) + " renderer failed (" +
                                      SDL_GetError() + ")"};
        }
    }
    if (!renderer) {
        // The hint may still name the driver that failed; SDL consults it only for index -1, so
        // the software driver is looked up by index.
        int index = -1;
        for (int i = 0; i < SDL_GetNumRenderDrivers(); ++i) {
            SDL_RendererInfo info;
            if (SDL_GetRenderDriverInfo(i, &info) == 0 && std::string_view(info.name) == "software") index = i;
        }
        renderer = SDL_CreateRenderer(window, index, SDL_RENDERER_SOFTWARE);
    }
    return renderer;
}

}  // namespace velkaron::sdl
