// Drawing: the backdrop as DrawAll draws it every frame, and pictures the size of an explosion.
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <memory>

#include "actors/Backdrop.h"
#include "engine/SpriteEngine.h"
#include "harness/HeadlessGame.h"
#include "platform/Display.h"
#include "platform/ImageList.h"

namespace velkaron {
namespace {

using TSurfacePtr = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

// Argument 0: the window's 632 x 476 at 32 bits; 1: full screen, 640 x 480 at 16 bits.
TSurfacePtr BackSurface(std::int64_t mode) {
    const bool full = mode != 0;
    const std::uint32_t format = full ? SDL_PIXELFORMAT_RGB565 : SDL_PIXELFORMAT_XRGB8888;
    return TSurfacePtr(
        SDL_CreateRGBSurfaceWithFormat(0, full ? FullScreenWidth : PlayfieldWidth,
                                       full ? FullScreenHeight : PlayfieldHeight, SDL_BITSPERPIXEL(format), format),
        &SDL_FreeSurface);
}

void BM_DrawAllStarLayersAndPlanet(benchmark::State& state) {
    THeadlessOptions options;
    options.Sound = false;
    options.Show = false;
    THeadlessGame game(options);
    TMainForm& form = game.F();
    auto surface = BackSurface(state.range(0));
    form.ImageList.Restore(surface.get());

    TSpriteEngine engine(form.ImageList, form);
    CreateStarLayers(engine);
    form.RandomGenerator.Seed = 4;  // "Light1", the largest
    TPlanetSprite& planet = engine.Create<TPlanetSprite>();
    planet.Y = 150;
    engine.Initialize(surface.get());

    for (auto _ : state) {
        engine.DrawAll();
        benchmark::ClobberMemory();
    }
    engine.Finalize();
    form.ImageList.Release();
}
BENCHMARK(BM_DrawAllStarLayersAndPlanet)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_Draw100Patterns64(benchmark::State& state) {
    TDXImageList images;
    auto surface = BackSurface(state.range(0));
    images.Restore(surface.get());
    const TPictureCollectionItem& explosion = images.FindImage("Explode2");

    for (auto _ : state) {
        // Spread over the surface and a little beyond, so some are clipped.
        for (int i = 0; i < 100; ++i)
            explosion.Draw(surface.get(), (i * 67) % (surface->w + 64) - 32, (i * 41) % (surface->h + 64) - 32, i % 5);
        benchmark::ClobberMemory();
    }
    images.Release();
}
BENCHMARK(BM_Draw100Patterns64)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace velkaron
