// Frame times taken one by one, so a benchmark can give the median and the 99th percentile (a mean
// hides the odd slow frame) and set them against the floor of one surface clear and copy.
#pragma once

#include <SDL2/SDL_surface.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <vector>

#include "platform/Display.h"

namespace velkaron {

class TFrameSamples {
public:
    // Times one call of step and hands its time to the benchmark (which must UseManualTime), so
    // whatever else the loop does is left out of the figures.
    template <class Step>
    void Time(benchmark::State& state, Step&& step) {
        const auto start = std::chrono::steady_clock::now();
        step();
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(elapsed.count());
        Add(elapsed.count() * 1e6);
    }

    void Add(double micros) { Micros.push_back(micros); }

    // Nearest rank: the smallest sample with at least p of the samples at or below it.
    double Percentile(double p) const {
        if (Micros.empty()) return 0;
        std::vector<double> sorted = Micros;
        std::sort(sorted.begin(), sorted.end());
        const auto rank = static_cast<std::size_t>(std::ceil(p * static_cast<double>(sorted.size())));
        return sorted[std::clamp<std::size_t>(rank, 1, sorted.size()) - 1];
    }

    double Median() const {
        if (Micros.empty()) return 0;
        std::vector<double> sorted = Micros;
        std::sort(sorted.begin(), sorted.end());
        const std::size_t n = sorted.size();
        return n % 2 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
    }

    std::vector<double> Micros;
};

// Clearing a back surface of the window's size and copying it once: what any frame costs before
// the game draws anything.
class TSurfaceFloor {
public:
    TSurfaceFloor()
        : Back(SDL_CreateRGBSurfaceWithFormat(0, PlayfieldWidth, PlayfieldHeight, 32, SDL_PIXELFORMAT_XRGB8888)),
          Copy(SDL_CreateRGBSurfaceWithFormat(0, PlayfieldWidth, PlayfieldHeight, 32, SDL_PIXELFORMAT_XRGB8888)) {}
    ~TSurfaceFloor() {
        SDL_FreeSurface(Copy);
        SDL_FreeSurface(Back);
    }
    TSurfaceFloor(const TSurfaceFloor&) = delete;
    TSurfaceFloor& operator=(const TSurfaceFloor&) = delete;

    void Once() {
        SDL_FillRect(Back, nullptr, 0);
        SDL_BlitSurface(Back, nullptr, Copy, nullptr);
        benchmark::DoNotOptimize(Copy->pixels);
        benchmark::ClobberMemory();
    }

private:
    SDL_Surface* Back;
    SDL_Surface* Copy;
};

// The floor's median, measured just before a screen's frames so both see the same machine.
inline double SurfaceFloorMedianMicros() {
    TSurfaceFloor floor;
    for (int i = 0; i < 100; ++i)
        floor.Once();  // pages touched, caches warm
    TFrameSamples samples;
    for (int i = 0; i < 1000; ++i) {
        const auto start = std::chrono::steady_clock::now();
        floor.Once();
        samples.Add(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    return samples.Median();
}

// The figures of a frame benchmark, as counters next to Google Benchmark's mean.
inline void ReportFrameFigures(benchmark::State& state, const TFrameSamples& samples, double floorMicros) {
    const double median = samples.Median();
    state.counters["median_us"] = median;
    state.counters["p99_us"] = samples.Percentile(0.99);
    state.counters["max_us"] = samples.Percentile(1.0);
    state.counters["floor_us"] = floorMicros;
    state.counters["ratio_to_floor"] = floorMicros > 0 ? median / floorMicros : 0;
    state.counters["samples"] = static_cast<double>(samples.Micros.size());
}

}  // namespace velkaron
