// Putting frames on screen and starting up, through the real window backend. SDL's offscreen video
// driver stands in for the display and its dummy driver for the sound device, so these are the
// program's own costs; what the X server adds is measured by scripts/measure_game.sh.
//
// BM_PresentWindow: the real form's frame presented in the window with the menu bar: drawn into the
//   window's own pixels on the title screen (0) and in play (1), or copied from a surface of its
//   own (2).
// BM_WholeFrameWindow: a whole frame of the real form in the window, the title screen (0) or play
//   (1): the actors moved, the field cleared and drawn, the text, the frame presented with ImGui.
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
    // SDL's offscreen driver, whatever display the benchmark was started on.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("SDL_RENDER_DRIVER", "software", 1);  // the path measured here, whatever the machine has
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

// The real program on SDL's offscreen driver, a folder of its own for HiScore.tab.
struct TOffscreenGame {
    explicit TOffscreenGame(const std::filesystem::path& folder) {
        WithoutDisplayOrSound();
        Application.Title = "Velkaron1";
        Sdl = std::make_unique<sdl::TSdlApplication>(Application, TMainForm::Caption);
        Sdl->Screen.Show();
        Sdl->Library.StartPads();
        TPlatform platform = Sdl->Platform();
        platform.WorkingDirectory = folder;
        platform.RandomSeed = 7;
        Form = std::make_unique<TMainForm>(Application, platform);
        Form->Show();
    }
    ~TOffscreenGame() {
        Form.reset();
        Application.Window = nullptr;
        Sdl.reset();
    }
    void Frame() { Form->DXTimer.OnTimer(0); }
    // Fifty frames of the title screen, or of play when `play`, before anything is timed.
    void Warm(bool play) {
        if (play) Form->KeyPress(vk::Enter);
        for (int i = 0; i < 50; ++i)
            Frame();
    }

    TApplication Application;
    std::unique_ptr<sdl::TSdlApplication> Sdl;
    std::unique_ptr<TMainForm> Form;
};

std::filesystem::path BenchFolder() {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "velkaron-bench-window";
    std::filesystem::create_directories(folder);
    return folder;
}

// Argument 0: the title screen, drawn into the window's own pixels as the game draws it; 1: play,
// likewise; 2: the title screen from a surface of its own, copied into the window.
void BM_PresentWindow(benchmark::State& state) {
    const std::filesystem::path folder = BenchFolder();
    {
        TOffscreenGame game(folder);
        game.Warm(state.range(0) == 1);
        SDL_Surface* back = game.Form->DXDraw.Surface();
        TSurfacePtr own(SDL_CreateRGBSurfaceWithFormat(0, back->w, back->h, 32, back->format->format),
                        &SDL_FreeSurface);
        TFrameSamples samples;
        for (auto _ : state) {
            game.Frame();  // drawn and presented; the same picture goes again, timed
            SDL_Surface* picture = back;
            if (state.range(0) == 2) {
                SDL_BlitSurface(back, nullptr, own.get(), nullptr);
                picture = own.get();
            }
            samples.Time(state, [&] { game.Sdl->Display.Present(picture); });
        }
        ReportFrameFigures(state, samples, 0);
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_PresentWindow)->Arg(0)->Arg(1)->Arg(2)->Iterations(1000)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_WholeFrameWindow(benchmark::State& state) {
    const std::filesystem::path folder = BenchFolder();
    {
        TOffscreenGame game(folder);
        game.Warm(state.range(0) == 1);
        TFrameSamples samples;
        for (auto _ : state) {
            // In play, the first stretch where the ship is alive.
            if (game.Form->SpawnClock > 90) game.Form->SpawnClock = 60;
            samples.Time(state, [&] { game.Frame(); });
        }
        ReportFrameFigures(state, samples, 0);
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_WholeFrameWindow)->Arg(0)->Arg(1)->Iterations(3000)->UseManualTime()->Unit(benchmark::kMicrosecond);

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
    const std::filesystem::path folder = BenchFolder();
    TFrameSamples samples;
    for (auto _ : state) {
        std::unique_ptr<TOffscreenGame> game;
        samples.Time(state, [&] {
            game = std::make_unique<TOffscreenGame>(folder);
            game->Frame();  // the first frame, drawn and presented
        });
        game.reset();
    }
    std::filesystem::remove_all(folder);
    ReportFrameFigures(state, samples, 0);
}
BENCHMARK(BM_StartUpToFirstFrame)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velkaron
