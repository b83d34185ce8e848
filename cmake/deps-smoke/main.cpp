// Opens a window, paints it through SDL's software renderer with an ImGui window on top for a few
// seconds, and touches SDL_ttf (FreeType) and SDL_mixer's WAV decoder. Prints "smoke: ok" at the end.
#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>
#include <SDL2/SDL_ttf.h>
#include <imgui.h>
#include <imgui_impl_sdl.h>
#include <imgui_impl_sdlrenderer.h>

#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

// 8-bit mono PCM, like the game's sounds.
std::vector<std::uint8_t> tiny_wav() {
    const std::uint32_t samples = 800, rate = 8000;
    std::vector<std::uint8_t> wav;
    auto text = [&](const char* s) { wav.insert(wav.end(), s, s + 4); };
    auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            wav.push_back(std::uint8_t(v >> (8 * i)));
    };
    auto u16 = [&](std::uint16_t v) {
        wav.push_back(std::uint8_t(v));
        wav.push_back(std::uint8_t(v >> 8));
    };
    text("RIFF"), u32(36 + samples), text("WAVE");
    text("fmt "), u32(16), u16(1), u16(1), u32(rate), u32(rate), u16(1), u16(8);
    text("data"), u32(samples);
    for (std::uint32_t i = 0; i < samples; ++i)
        wav.push_back(i % 20 < 10 ? 0x40 : 0xC0);
    return wav;
}

int fail(const char* what) {
    std::printf("smoke: %s failed: %s\n", what, SDL_GetError());
    return 1;
}

}  // namespace

int main(int, char**) {
#ifndef __EMSCRIPTEN__
    // No sound card under Wine on a server; the page has Web Audio, and no threads for the dummy driver.
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
#endif
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER) != 0) return fail("SDL_Init");
    if (TTF_Init() != 0) return fail("TTF_Init");
    if (Mix_OpenAudio(22050, AUDIO_S16SYS, 2, 1024) != 0) return fail("Mix_OpenAudio");
    auto wav = tiny_wav();
    Mix_Chunk* chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(wav.data(), int(wav.size())), 1);
    if (!chunk) return fail("Mix_LoadWAV_RW");
    std::printf("smoke: wav decoded to %u bytes\n", chunk->alen);

    SDL_Window* window = SDL_CreateWindow("deps smoke", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 320, 240, 0);
    if (!window) return fail("SDL_CreateWindow");
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer) return fail("SDL_CreateRenderer");
    ImGui::CreateContext();
    ImGui::GetIO().IniFilename = nullptr;
    ImGui_ImplSDL2_InitForSDLRenderer(window);
    ImGui_ImplSDLRenderer_Init(renderer);

    const int frames = 150;
    for (int frame = 0; frame < frames; ++frame) {
        SDL_Event event;
        while (SDL_PollEvent(&event))
            ImGui_ImplSDL2_ProcessEvent(&event);
        ImGui_ImplSDLRenderer_NewFrame();
        ImGui_ImplSDL2_NewFrame();
        ImGui::NewFrame();
        ImGui::SetNextWindowPos(ImVec2(20, 20));
        ImGui::Begin("ImGui");
        ImGui::Text("frame %d", frame);
        ImGui::End();
        ImGui::Render();
        SDL_SetRenderDrawColor(renderer, 200, 40, 40, 255);
        SDL_RenderClear(renderer);
        ImGui_ImplSDLRenderer_RenderDrawData(ImGui::GetDrawData());
        SDL_RenderPresent(renderer);
        SDL_Delay(20);  // sleeps through ASYNCIFY in the browser
    }
    std::printf("smoke: ok after %d frames\n", frames);
#ifndef __EMSCRIPTEN__
    // In the page the last frame stays on the canvas for the screenshot.
    ImGui_ImplSDLRenderer_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    Mix_FreeChunk(chunk);
    Mix_CloseAudio();
    TTF_Quit();
    SDL_Quit();
#endif
    return 0;
}
