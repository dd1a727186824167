// The software renderer's pixel work on one thread.
//
// Opaque fills (fillPixels) beside SDL_FillRect, each followed by a text run blended onto the
// filled pixels as the next drawing of a frame does.
// The scaled copy it makes of a wide picture drawn smaller at 1920 x 1080
// (1800 x 450 to 1584 x 396), on one thread: stretchLinearRows with the red and blue swap into
// a buffer, beside SDL_SoftStretchLinear into a ready surface (the stretch alone, no swap) and
// beside what the renderer did with SDL (a new surface, the stretch, then the swap pass). The
// calls alternate in one loop so the machine's noise falls on both; the ratios are ours / SDL's.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

#if defined(__SSE2__)
// Blending, at 1920 x 1080: a faded or tinted picture (1584 x 396, ARGB) and text runs (ABGR),
// and the opacity scan of an 1800 x 450 picture, each beside the form the renderer had before
// (kept below: SSE2 for the modulated blend, one pixel at a time for the plain one, a word AND
// for the scan), with AVX2 where there is and with SSE2 alone. Ratios are ours / before; the
// same_bytes counter is 1 when both left the same pixels.
namespace {

void modulatedBefore(const SDL_Surface* src, SDL_Rect from, SDL_Surface* dst, SDL_Rect to, SDL_Color mod) {
    const bool swap = src->format->format == SDL_PIXELFORMAT_ABGR8888;
    const int mr = mod.r, mg = mod.g, mb = mod.b, ma = mod.a;
    const __m128i zero = _mm_setzero_si128();
    const __m128i mods =
        _mm_setr_epi16(short(mb), short(mg), short(mr), short(ma), short(mb), short(mg), short(mr), short(ma));
    const __m128i one = _mm_set1_epi16(1), full = _mm_set1_epi16(255);
    const __m128i alphaLane = _mm_setr_epi16(0, 0, 0, -1, 0, 0, 0, -1);
    auto div = [&](__m128i v) { return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(v, one), _mm_srli_epi16(v, 8)), 8); };
    auto two = [&](__m128i sp, __m128i dp) {
        if (swap) {
            sp = _mm_shufflelo_epi16(sp, _MM_SHUFFLE(3, 0, 1, 2));
            sp = _mm_shufflehi_epi16(sp, _MM_SHUFFLE(3, 0, 1, 2));
        }
        sp = div(_mm_mullo_epi16(sp, mods));
        __m128i a = _mm_shufflelo_epi16(sp, _MM_SHUFFLE(3, 3, 3, 3));
        a = _mm_shufflehi_epi16(a, _MM_SHUFFLE(3, 3, 3, 3));
        const __m128i pre = div(_mm_mullo_epi16(sp, a));
        const __m128i p = _mm_or_si128(_mm_and_si128(alphaLane, sp), _mm_andnot_si128(alphaLane, pre));
        return _mm_add_epi16(p, div(_mm_mullo_epi16(_mm_sub_epi16(full, a), dp)));
    };
    for (int y = 0; y < to.h; ++y) {
        const uint8_t* s =
            static_cast<const uint8_t*>(src->pixels) + size_t(from.y + y) * size_t(src->pitch) + size_t(from.x) * 4;
        uint8_t* d = static_cast<uint8_t*>(dst->pixels) + size_t(to.y + y) * size_t(dst->pitch) + size_t(to.x) * 4;
        int x = 0;
        for (; x + 4 <= to.w; x += 4) {
            const __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + size_t(x) * 4));
            const __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + size_t(x) * 4));
            const __m128i lo = two(_mm_unpacklo_epi8(sv, zero), _mm_unpacklo_epi8(dv, zero));
            const __m128i hi = two(_mm_unpackhi_epi8(sv, zero), _mm_unpackhi_epi8(dv, zero));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + size_t(x) * 4), _mm_packus_epi16(lo, hi));
        }
        for (; x < to.w; ++x) {
            const uint8_t* sp = s + size_t(x) * 4;
            uint8_t* dp = d + size_t(x) * 4;
            int cb = swap ? sp[2] : sp[0], cg = sp[1], cr = swap ? sp[0] : sp[2], a = sp[3];
            cb = cb * mb / 255;
            cg = cg * mg / 255;
            cr = cr * mr / 255;
            a = a * ma / 255;
            if (a < 255) {
                cb = cb * a / 255;
                cg = cg * a / 255;
                cr = cr * a / 255;
            }
            dp[0] = uint8_t(cb + (255 - a) * dp[0] / 255);
            dp[1] = uint8_t(cg + (255 - a) * dp[1] / 255);
            dp[2] = uint8_t(cr + (255 - a) * dp[2] / 255);
            dp[3] = uint8_t(a + (255 - a) * dp[3] / 255);
        }
    }
}

void plainBefore(const SDL_Surface* src, SDL_Rect from, SDL_Surface* dst, SDL_Rect to) {
    for (int y = 0; y < to.h; ++y) {
        const uint8_t* s =
            static_cast<const uint8_t*>(src->pixels) + size_t(from.y + y) * size_t(src->pitch) + size_t(from.x) * 4;
        uint8_t* d = static_cast<uint8_t*>(dst->pixels) + size_t(to.y + y) * size_t(dst->pitch) + size_t(to.x) * 4;
        for (int x = 0; x < to.w; ++x, s += 4, d += 4) {
            const int a = s[3];
            if (a == 0) continue;
            if (a == 255) {
                d[0] = s[2];
                d[1] = s[1];
                d[2] = s[0];
                d[3] = 255;
                continue;
            }
            d[0] = uint8_t((((s[2] - d[0]) * a) >> 8) + d[0]);
            d[1] = uint8_t((((s[1] - d[1]) * a) >> 8) + d[1]);
            d[2] = uint8_t((((s[0] - d[2]) * a) >> 8) + d[2]);
            d[3] = uint8_t(a + ((d[3] * (255 - a)) >> 8));
        }
    }
}

bool opaqueBefore(const uint8_t* p, size_t n) {
    constexpr size_t kBlock = 4096;
    for (size_t at = 0; at < n; at += kBlock) {
        uint32_t all = 0xFFFFFFFFu;
        const size_t end = std::min(n, at + kBlock);
        for (size_t i = at; i < end; ++i) {
            uint32_t w;
            std::memcpy(&w, p + i * 4, 4);
            all &= w;
        }
        uint8_t bytes[4];
        std::memcpy(bytes, &all, 4);
        if (bytes[3] != 0xFF) return false;
    }
    return true;
}

// A photo (opaque) or a text run: one colour under an alpha of strokes, gaps and soft edges.
SDL_Surface* sourceOf(int w, int h, Uint32 format, bool text) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, format);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            auto* p = static_cast<uint8_t*>(s->pixels) + size_t(y) * size_t(s->pitch) + size_t(x) * 4;
            if (text) {
                const double c = 128 + 400 * std::sin(x * 0.7) * std::sin(y * 0.45);
                p[0] = 20, p[1] = 30, p[2] = 40;
                p[3] = uint8_t(std::clamp(c, 0.0, 255.0));
            } else {
                p[0] = uint8_t(128 + 120 * std::sin(x * 0.01));
                p[1] = uint8_t(128 + 120 * std::cos(y * 0.013));
                p[2] = uint8_t((x + y) / 12);
                p[3] = 255;
            }
        }
    return s;
}

SDL_Surface* targetOf(int w, int h) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    auto* p = static_cast<uint8_t*>(s->pixels);
    for (size_t i = 0; i < size_t(s->pitch) * size_t(h); ++i) p[i] = uint8_t(i * 37 >> 3);
    return s;
}

bool samePixels(const SDL_Surface* a, const SDL_Surface* b) {
    return std::memcmp(a->pixels, b->pixels, size_t(a->pitch) * size_t(a->h)) == 0;
}

// range: width, height, alpha (of the colour modulation; 255 means none: the plain blend),
// whether the source is a text run (ABGR) rather than a picture (ARGB).
void blendPixels(benchmark::State& state, bool avx2) {
    const int w = int(state.range(0)), h = int(state.range(1)), alpha = int(state.range(2));
    const bool text = state.range(3) != 0;
    SDL_Surface* src = sourceOf(w, h, text ? SDL_PIXELFORMAT_ABGR8888 : SDL_PIXELFORMAT_ARGB8888, text);
    SDL_Surface* ours = targetOf(w, h);
    SDL_Surface* before = targetOf(w, h);
    const SDL_Rect whole{0, 0, w, h};
    const SDL_Color mod{255, 255, 255, Uint8(alpha)};
    const bool was = allowAvx2(avx2);
    double oursMs = 0, beforeMs = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        if (alpha == 255)
            blendPlain(src, whole, ours, whole);
        else
            blendModulated(src, whole, ours, whole, mod);
        oursMs += msSince(t0);
        benchmark::DoNotOptimize(ours->pixels);

        t0 = std::chrono::steady_clock::now();
        if (alpha == 255)
            plainBefore(src, whole, before, whole);
        else
            modulatedBefore(src, whole, before, whole, mod);
        beforeMs += msSince(t0);
        benchmark::DoNotOptimize(before->pixels);
    }
    allowAvx2(was);
    const double n = double(state.iterations());
    state.counters["ours_ms"] = oursMs / n;
    state.counters["before_ms"] = beforeMs / n;
    state.counters["ours_over_before"] = oursMs / beforeMs;
    state.counters["same_bytes"] = samePixels(ours, before) ? 1 : 0;
    SDL_FreeSurface(src);
    SDL_FreeSurface(ours);
    SDL_FreeSurface(before);
}

void BM_BlendOneThread(benchmark::State& state) { blendPixels(state, true); }
void BM_BlendOneThreadSse2(benchmark::State& state) { blendPixels(state, false); }

// A fade's first and middle frames over the picture, a tinted text run, text runs plain.
void blends(benchmark::internal::Benchmark* b) {
    b->Args({1584, 396, 1, 0})->Args({1584, 396, 128, 0})->Args({600, 40, 200, 1})->Args({600, 40, 255, 1})
        ->Args({1584, 396, 255, 1});
}

void opaqueScan(benchmark::State& state, bool avx2) {
    const int w = int(state.range(0)), h = int(state.range(1));
    std::vector<uint8_t> rgba(size_t(w) * size_t(h) * 4);
    for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = i % 4 == 3 ? 255 : uint8_t(i * 13 >> 2);
    const bool was = allowAvx2(avx2);
    double oursMs = 0, beforeMs = 0;
    bool agree = true;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        const bool a = allOpaque(rgba.data(), rgba.size() / 4);
        oursMs += msSince(t0);
        t0 = std::chrono::steady_clock::now();
        const bool b = opaqueBefore(rgba.data(), rgba.size() / 4);
        beforeMs += msSince(t0);
        agree = agree && a && b;
        benchmark::DoNotOptimize(agree);
    }
    allowAvx2(was);
    const double n = double(state.iterations());
    state.counters["ours_ms"] = oursMs / n;
    state.counters["before_ms"] = beforeMs / n;
    state.counters["ours_over_before"] = oursMs / beforeMs;
    state.counters["same_answer"] = agree ? 1 : 0;
}

void BM_AllOpaqueOneThread(benchmark::State& state) { opaqueScan(state, true); }
void BM_AllOpaqueOneThreadSse2(benchmark::State& state) { opaqueScan(state, false); }

// An opaque fill of most of a 1920 x 1080 screen (a lesson's panel under its header), then a
// text run blended onto it, as the next drawing reads it back: fillPixels beside SDL_FillRect.
void fillScreen(benchmark::State& state, bool avx2) {
    const int w = int(state.range(0)), h = int(state.range(1));
    SDL_Surface* ours = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Surface* sdl = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Surface* run = SDL_CreateRGBSurfaceWithFormat(0, 600, 40, 32, SDL_PIXELFORMAT_ABGR8888);
    for (int i = 0; i < 600 * 40; ++i) static_cast<Uint32*>(run->pixels)[i] = Uint32(i * 2654435761u);
    const SDL_Rect panel{0, h / 11, w - 1, h - h / 11 - 1}, text{200, h / 2, 600, 40};
    const Uint32 value = SDL_MapRGBA(ours->format, 244, 241, 232, 255);
    const bool was = allowAvx2(avx2);
    double oursMs = 0, sdlMs = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        fillPixels(ours, panel, value);
        blendPlain(run, {0, 0, 600, 40}, ours, text);
        oursMs += msSince(t0);
        t0 = std::chrono::steady_clock::now();
        SDL_FillRect(sdl, &panel, value);
        blendPlain(run, {0, 0, 600, 40}, sdl, text);
        sdlMs += msSince(t0);
    }
    allowAvx2(was);
    const double n = double(state.iterations());
    state.counters["ours_ms"] = oursMs / n;
    state.counters["sdl_ms"] = sdlMs / n;
    state.counters["ours_over_sdl"] = oursMs / sdlMs;
    state.counters["same_bytes"] = std::memcmp(ours->pixels, sdl->pixels, size_t(ours->pitch) * size_t(h)) == 0;
    SDL_FreeSurface(run);
    SDL_FreeSurface(sdl);
    SDL_FreeSurface(ours);
}

void BM_FillOneThread(benchmark::State& state) { fillScreen(state, true); }
void BM_FillOneThreadSse2(benchmark::State& state) { fillScreen(state, false); }

}  // namespace

BENCHMARK(BM_FillOneThread)->Args({1920, 1080})->Unit(benchmark::kMillisecond)->Iterations(300);
BENCHMARK(BM_FillOneThreadSse2)->Args({1920, 1080})->Unit(benchmark::kMillisecond)->Iterations(300);
BENCHMARK(BM_BlendOneThread)->Apply(blends)->Unit(benchmark::kMillisecond)->Iterations(300);
BENCHMARK(BM_BlendOneThreadSse2)->Apply(blends)->Unit(benchmark::kMillisecond)->Iterations(300);
BENCHMARK(BM_AllOpaqueOneThread)->Args({1800, 450})->Unit(benchmark::kMillisecond)->Iterations(500);
BENCHMARK(BM_AllOpaqueOneThreadSse2)->Args({1800, 450})->Unit(benchmark::kMillisecond)->Iterations(500);
#endif
