// Putting frames on screen and starting up, through the real window backend. SDL's offscreen video
// driver stands in for the display and its dummy driver for the sound device, so these are the
// program's own costs; what the X server adds is measured by scripts/measure_game.sh.
//
// BM_PresentWindow: one frame's picture into the window's pixels with the menu bar, on the title
//   screen (0) and in play (1), the frames drawn by the real form in between.
// BM_PresentFullScreen: the software path's pixel work in full screen, at 1920x1080 and 3840x2160,
//   for successive frames (only the tiles that changed) and for whole pictures; BM_StretchBySdl is
//   what SDL's software renderer did instead: convert, clear the screen, stretch to the letterbox.
// BM_StartUpToFirstFrame: SDL, the window, the form with its pictures and sounds, the sound device
//   and the first frame presented, as main() starts the game.
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "FrameSamples.h"
#include "harness/HeadlessGame.h"
#include "platform/sdl/Letterbox.h"
#include "platform/sdl/PictureScaler.h"
#include "platform/sdl/SdlApplication.h"
#include "platform/sdl/SdlScreen.h"
#include "shell/MainForm.h"

namespace velkaron {
namespace {

using TSurfacePtr = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

void WithoutDisplayOrSound() {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    unsetenv("SDL_RENDER_DRIVER");
}

// The game's frames as it draws them: the title screen, or play with the ship firing.
THeadlessOptions FrameSource(bool fullScreen) {
    return {.Seed = 7, .WorkingDirectory = std::filesystem::temp_directory_path(), .Sound = false, .Show = !fullScreen};
}
void Begin(THeadlessGame& game, bool fullScreen, bool play) {
    if (fullScreen) {
        game.F().DXDraw.FullScreen = true;
        game.F().Show();
    }
    game.Frames(5);
    if (play) {
        game.Press(vk::Enter);
        game.Hold(vk::Space);
    }
    game.Frames(50);
}
void NextFrame(THeadlessGame& game) {
    if (game.F().SpawnClock > 90) game.F().SpawnClock = 60;  // the first stretch of play, the ship alive
    game.Frame();
}

void BM_PresentWindow(benchmark::State& state) {
    WithoutDisplayOrSound();
    SDL_Init(SDL_INIT_VIDEO);
    {
        sdl::TSdlScreen screen("velkaron-bench", PlayfieldWidth, PlayfieldHeight,
                               {"software", "benchmark"});
        screen.Show();
        THeadlessGame game(FrameSource(false));
        Begin(game, false, state.range(0) != 0);
        TFrameSamples samples;
        for (auto _ : state) {
            NextFrame(game);
            samples.Time(state, [&] {
                screen.SetPicture(game.F().DXDraw.Surface());
                screen.Render();
            });
        }
        ReportFrameFigures(state, samples, 0);
    }
    SDL_Quit();
}
BENCHMARK(BM_PresentWindow)->Arg(0)->Arg(1)->Iterations(1000)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Arguments: screen width, height; 1 for successive frames, 0 for whole pictures.
void BM_PresentFullScreen(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    const bool changes = state.range(2) != 0;
    THeadlessGame game(FrameSource(true));
    Begin(game, true, false);
    TSurfacePtr screen(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_XRGB8888),
                       &SDL_FreeSurface);
    SDL_Surface* picture = game.F().DXDraw.Surface();
    const SDL_Rect target = sdl::PictureRect(picture->w, picture->h, width, height);
    sdl::TPictureScaler scaler;
    std::vector<SDL_Rect> written;
    TFrameSamples samples;
    double sent = 0;
    for (auto _ : state) {
        game.Frame();
        written.clear();
        samples.Time(state, [&] { scaler.Draw(*picture, *screen, target, changes, written); });
        for (const SDL_Rect& r : written)
            sent += static_cast<double>(r.w) * r.h;
    }
    ReportFrameFigures(state, samples, 0);
    state.counters["sent_share"] = sent / (static_cast<double>(state.iterations()) * target.w * target.h);
}
BENCHMARK(BM_PresentFullScreen)
    ->Args({1920, 1080, 1})
    ->Args({1920, 1080, 0})
    ->Args({3840, 2160, 1})
    ->Args({3840, 2160, 0})
    ->Iterations(500)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

void BM_StretchBySdl(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    THeadlessGame game(FrameSource(true));
    Begin(game, true, false);
    SDL_Surface* picture = game.F().DXDraw.Surface();
    TSurfacePtr screen(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_XRGB8888),
                       &SDL_FreeSurface);
    TSurfacePtr texture(SDL_CreateRGBSurfaceWithFormat(0, picture->w, picture->h, 32, SDL_PIXELFORMAT_XRGB8888),
                        &SDL_FreeSurface);
    SDL_SetSurfaceBlendMode(texture.get(), SDL_BLENDMODE_NONE);
    SDL_Rect target = sdl::LetterboxRect(picture->w, picture->h, width, height);
    TFrameSamples samples;
    for (auto _ : state) {
        game.Frame();
        samples.Time(state, [&] {
            SDL_ConvertPixels(picture->w, picture->h, picture->format->format, picture->pixels, picture->pitch,
                              texture->format->format, texture->pixels, texture->pitch);
            SDL_FillRect(screen.get(), nullptr, 0);
            SDL_BlitScaled(texture.get(), nullptr, screen.get(), &target);
        });
    }
    ReportFrameFigures(state, samples, 0);
}
BENCHMARK(BM_StretchBySdl)
    ->Args({1920, 1080})
    ->Args({3840, 2160})
    ->Iterations(200)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

void BM_StartUpToFirstFrame(benchmark::State& state) {
    WithoutDisplayOrSound();
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "velkaron-bench-start";
    std::filesystem::create_directories(folder);
    TFrameSamples samples;
    for (auto _ : state) {
        TApplication application;
        application.Title = "Velkaron1";
        std::unique_ptr<sdl::TSdlApplication> sdl;
        std::unique_ptr<TMainForm> form;
        samples.Time(state, [&] {
            sdl = std::make_unique<sdl::TSdlApplication>(application, TMainForm::Caption);
            sdl->Screen.Show();
            sdl->Library.StartPads();
            TPlatform platform = sdl->Platform();
            platform.WorkingDirectory = folder;
            form = std::make_unique<TMainForm>(application, platform);
            form->Show();
            form->DXTimer.OnTimer(0);  // the first frame, drawn and presented
        });
        form.reset();
        application.Window = nullptr;
        sdl.reset();
    }
    std::filesystem::remove_all(folder);
    ReportFrameFigures(state, samples, 0);
}
BENCHMARK(BM_StartUpToFirstFrame)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velkaron
