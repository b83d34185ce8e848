// velkaron-bench: whole frames through the headless services, beside the floor of one surface
// clear and copy.
#include <benchmark/benchmark.h>

#include <SDL2/SDL_surface.h>

#include "HeadlessGame.h"

using namespace velkaron;

namespace {

// Clearing the back surface and copying it once: what any frame costs before the game does anything.
void BM_SurfaceFloor(benchmark::State& state) {
    SDL_Surface* back = SDL_CreateRGBSurfaceWithFormat(0, 632, 476, 32, SDL_PIXELFORMAT_XRGB8888);
    SDL_Surface* copy = SDL_CreateRGBSurfaceWithFormat(0, 632, 476, 32, SDL_PIXELFORMAT_XRGB8888);
    for (auto _ : state) {
        SDL_FillRect(back, nullptr, 0);
        SDL_BlitSurface(back, nullptr, copy, nullptr);
        benchmark::DoNotOptimize(copy->pixels);
    }
    SDL_FreeSurface(copy);
    SDL_FreeSurface(back);
}
BENCHMARK(BM_SurfaceFloor);

void BM_TitleScreenFrame(benchmark::State& state) {
    THeadlessGame game({.Seed = 7, .WorkingDirectory = std::filesystem::temp_directory_path(), .Sound = false});
    game.Frames(50);  // fonts opened, strings cached, as after the first second
    for (auto _ : state) game.Frame();
}
BENCHMARK(BM_TitleScreenFrame);

void BM_PlayFrame(benchmark::State& state) {
    THeadlessGame game({.Seed = 7, .WorkingDirectory = std::filesystem::temp_directory_path(), .Sound = false});
    game.Frames(5);
    game.Press(vk::Enter);
    game.Frames(50);
    for (auto _ : state) {
        // Stay in the first stretch of play where the ship is alive.
        if (game.F().SpawnClock > 90) game.F().SpawnClock = 60;
        game.Frame();
    }
}
BENCHMARK(BM_PlayFrame);

}  // namespace

BENCHMARK_MAIN();
