// The scaled copy the software renderer makes of a wide picture drawn smaller at 1920 x 1080
// (1800 x 450 to 1584 x 396), on one thread: stretchLinearRows with the red and blue swap into
// a buffer, beside SDL_SoftStretchLinear into a ready surface (the stretch alone, no swap) and
// beside what the renderer did with SDL (a new surface, the stretch, then the swap pass). The
// calls alternate in one loop so the machine's noise falls on both; the ratios are ours / SDL's.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <vector>

#include "platform/backends/desktop/SoftwareBlend.h"

using namespace cb;

namespace {

double msSince(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

void stretchPicture(benchmark::State& state, bool avx2) {
    const int kSrcW = int(state.range(0)), kSrcH = int(state.range(1)), kW = int(state.range(2)),
              kH = int(state.range(3));
    SDL_Surface* src = SDL_CreateRGBSurfaceWithFormat(0, kSrcW, kSrcH, 32, SDL_PIXELFORMAT_RGBA32);
    for (int y = 0; y < kSrcH; ++y)
        for (int x = 0; x < kSrcW; ++x) {
            auto* p = static_cast<uint8_t*>(src->pixels) + size_t(y) * size_t(src->pitch) + size_t(x) * 4;
            p[0] = uint8_t(128 + 120 * std::sin(x * 0.01));
            p[1] = uint8_t(128 + 120 * std::cos(y * 0.013));
            p[2] = uint8_t((x + y) / 12);
            p[3] = uint8_t(x * 7 + y);
        }
    SDL_Surface* sdls = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGBA32);
    std::vector<uint8_t> mine(size_t(kW) * kH * 4);
    const SDL_Rect whole{0, 0, kSrcW, kSrcH};
    const bool before = allowAvx2(avx2);
    double oursMs = 0, sdlMs = 0, sdlSwapMs = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        stretchLinearRows(src, whole, mine.data(), kW * 4, kW, kH, 0, kH, true);
        oursMs += msSince(t0);
        benchmark::DoNotOptimize(mine.data());

        SDL_Rect from = whole;
        t0 = std::chrono::steady_clock::now();
        SDL_SoftStretchLinear(src, &from, sdls, nullptr);
        sdlMs += msSince(t0);
        benchmark::DoNotOptimize(sdls->pixels);

        from = whole;
        t0 = std::chrono::steady_clock::now();
        SDL_Surface* made = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_SoftStretchLinear(src, &from, made, nullptr);
        swapRedAndBlue(made);
        sdlSwapMs += msSince(t0);
        benchmark::DoNotOptimize(made->pixels);
        SDL_FreeSurface(made);
    }
    allowAvx2(before);
    const double n = double(state.iterations());
    state.counters["ours_ms"] = oursMs / n;
    state.counters["sdl_stretch_ms"] = sdlMs / n;
    state.counters["sdl_surface_stretch_swap_ms"] = sdlSwapMs / n;
    state.counters["ours_over_sdl_stretch"] = oursMs / sdlMs;
    state.counters["ours_over_sdl_surface_stretch_swap"] = oursMs / sdlSwapMs;
    SDL_FreeSurface(src);
    SDL_FreeSurface(sdls);
}

void BM_StretchOneThread(benchmark::State& state) { stretchPicture(state, true); }
void BM_StretchOneThreadSse2(benchmark::State& state) { stretchPicture(state, false); }

// Source and stretched sizes: the wide picture, a picture drawn larger, one drawn at a sixth.
void sizes(benchmark::internal::Benchmark* b) {
    b->Args({1800, 450, 1584, 396})->Args({640, 480, 720, 540})->Args({1800, 450, 300, 75});
}

}  // namespace

BENCHMARK(BM_StretchOneThread)->Apply(sizes)->Unit(benchmark::kMillisecond)->Iterations(300);
BENCHMARK(BM_StretchOneThreadSse2)->Apply(sizes)->Unit(benchmark::kMillisecond)->Iterations(300);
