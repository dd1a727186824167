#include "platform/backends/desktop/SoftwareBlend.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define CB_STRETCH_AVX2 1
#endif

namespace cb {

void blendModulated(const SDL_Surface* src, SDL_Rect from, SDL_Surface* dst, SDL_Rect to, SDL_Color mod) {
    const bool swap = src->format->format == SDL_PIXELFORMAT_ABGR8888;  // R and B change places
    const int mr = mod.r, mg = mod.g, mb = mod.b, ma = mod.a;
#if defined(__SSE2__)
    // Lanes in the target's byte order: B, G, R, A. x / 255 for x <= 255 * 255 is exactly
    // (x + 1 + (x >> 8)) >> 8.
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
        // At a = 255 the premultiplied colour is the colour itself.
        const __m128i pre = div(_mm_mullo_epi16(sp, a));
        const __m128i p = _mm_or_si128(_mm_and_si128(alphaLane, sp), _mm_andnot_si128(alphaLane, pre));
        return _mm_add_epi16(p, div(_mm_mullo_epi16(_mm_sub_epi16(full, a), dp)));
    };
#endif
    for (int y = 0; y < to.h; ++y) {
        const uint8_t* s =
            static_cast<const uint8_t*>(src->pixels) + size_t(from.y + y) * size_t(src->pitch) + size_t(from.x) * 4;
        uint8_t* d = static_cast<uint8_t*>(dst->pixels) + size_t(to.y + y) * size_t(dst->pitch) + size_t(to.x) * 4;
        int x = 0;
#if defined(__SSE2__)
        for (; x + 4 <= to.w; x += 4) {
            const __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + size_t(x) * 4));
            const __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + size_t(x) * 4));
            const __m128i lo = two(_mm_unpacklo_epi8(sv, zero), _mm_unpacklo_epi8(dv, zero));
            const __m128i hi = two(_mm_unpackhi_epi8(sv, zero), _mm_unpackhi_epi8(dv, zero));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + size_t(x) * 4), _mm_packus_epi16(lo, hi));
        }
#endif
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

void swapRedAndBlue(SDL_Surface* s) {
    for (int y = 0; y < s->h; ++y) {
        auto* d = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + size_t(y) * size_t(s->pitch));
        for (int x = 0; x < s->w; ++x) {
            const uint32_t v = d[x];
            d[x] = (v & 0xFF00FF00u) | ((v >> 16) & 0xFFu) | ((v & 0xFFu) << 16);
        }
    }
}

SDL_Surface* toArgb8888(const SDL_Surface* rgba) {
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, rgba->w, rgba->h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!out) return nullptr;
    for (int y = 0; y < rgba->h; ++y) {
        const auto* s = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(rgba->pixels) +
                                                         size_t(y) * size_t(rgba->pitch));
        auto* d = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(out->pixels) + size_t(y) * size_t(out->pitch));
        // As words the two formats differ only in where red and blue sit.
        for (int x = 0; x < rgba->w; ++x) {
            const uint32_t v = s[x];
            d[x] = (v & 0xFF00FF00u) | ((v >> 16) & 0xFFu) | ((v & 0xFFu) << 16);
        }
    }
    return out;
}

void blendPlain(const SDL_Surface* src, SDL_Rect from, SDL_Surface* dst, SDL_Rect to) {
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
            // Source bytes R, G, B, A; target bytes B, G, R, A.
            d[0] = uint8_t((((s[2] - d[0]) * a) >> 8) + d[0]);
            d[1] = uint8_t((((s[1] - d[1]) * a) >> 8) + d[1]);
            d[2] = uint8_t((((s[0] - d[2]) * a) >> 8) + d[2]);
            d[3] = uint8_t(a + ((d[3] * (255 - a)) >> 8));
        }
    }
}

namespace {

// SDL's linear stretch works in fixed point: positions with 16 fraction bits, weights with 7.
// A destination pixel is floor(sum of the four source pixels times (128 - fy or fy) times
// (128 - fx or fx) / 2^14), per byte: the vertical mix is kept whole (at most 255 * 128, 15
// bits), so mixing rows first and columns second gives the same sums.
constexpr int kFracBits = 7, kOne = 1 << kFracBits;

struct Axis {
    int start = 0, step = 0, leftPad = 0, rightPad = 0;
};

// The walk along one axis: the first position, the step, and how many destination pixels
// fall before the first source pixel's centre or after the last but one, counted as SDL does.
Axis axisOf(int srcN, int dstN) {
    Axis a;
    a.step = int((uint32_t(srcN) << 16) / uint32_t(dstN));
    a.start = int((int64_t(a.step) * 0x8000 + 0x8000) >> 16) - 0x8000;
    uint32_t fp = uint32_t(a.start);
    for (int i = 0; i < dstN; ++i, fp += uint32_t(a.step)) {
        if (int32_t(fp) < 0)
            ++a.leftPad;
        else if (int64_t(fp >> 16) > srcN - 2)
            ++a.rightPad;
    }
    return a;
}

struct Tap {
    int index;  // the first of the two source pixels
    int frac;   // the weight of the second, 0..128
};

// Destination pixel i's source pair. The padding at either end takes one source pixel whole;
// at the far end as the last but one with the full weight on the last (when there are two),
// so the pair never reaches past the source. Indices beyond the source (only where SDL's
// positions overflow, for sizes past 32767) are held inside it.
Tap tapOf(const Axis& a, int srcN, int dstN, int i) {
    if (i < a.leftPad) return {0, 0};
    if (i > dstN - 1 - a.rightPad) return srcN >= 2 ? Tap{srcN - 2, kOne} : Tap{0, 0};
    const uint32_t fp = uint32_t(a.start) + uint32_t(i) * uint32_t(a.step);
    const int index = int(std::min<uint32_t>(fp >> 16, uint32_t(std::max(srcN - 2, 0))));
    return {index, int((fp >> (16 - kFracBits)) & (kOne - 1))};
}

// v[j] = top[j] * (128 - f) + bottom[j] * f for the n * 4 bytes of a row.
void mixRowsPlain(const uint8_t* top, const uint8_t* bottom, int n, int f, uint16_t* v) {
    for (int j = 0; j < n * 4; ++j) v[j] = uint16_t(top[j] * (kOne - f) + bottom[j] * f);
}

#if defined(__SSE2__)
void mixRows(const uint8_t* top, const uint8_t* bottom, int n, int f, uint16_t* v) {
    int j = 0;
    const __m128i zero = _mm_setzero_si128();
    const __m128i w0 = _mm_set1_epi16(short(kOne - f)), w1 = _mm_set1_epi16(short(f));
    for (; j + 4 <= n; j += 4) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(top + j * 4));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bottom + j * 4));
        const __m128i lo = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(a, zero), w0),
                                         _mm_mullo_epi16(_mm_unpacklo_epi8(b, zero), w1));
        const __m128i hi = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(a, zero), w0),
                                         _mm_mullo_epi16(_mm_unpackhi_epi8(b, zero), w1));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(v + j * 4), lo);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(v + j * 4 + 8), hi);
    }
    mixRowsPlain(top + j * 4, bottom + j * 4, n - j, f, v + j * 4);
}

// Destination pixels x..n-1 of a row; pairAt(k) gives pixel k's two mixed source pixels as
// 16-bit values (left one's four bytes, then the right one's).
template <class PairAt>
void weighColumns(PairAt pairAt, const uint32_t* weights, int x, int n, uint8_t* out, bool swap) {
    auto one = [&](int k) {
        const __m128i q = pairAt(k);
        __m128i pairs = _mm_unpacklo_epi16(q, _mm_srli_si128(q, 8));  // (left, right) per byte
        if (swap) pairs = _mm_shuffle_epi32(pairs, _MM_SHUFFLE(3, 0, 1, 2));
        const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(weights + size_t(k) * 4));
        return _mm_srli_epi32(_mm_madd_epi16(pairs, w), 2 * kFracBits);
    };
    for (; x + 4 <= n; x += 4) {
        const __m128i a = _mm_packs_epi32(one(x), one(x + 1));
        const __m128i b = _mm_packs_epi32(one(x + 2), one(x + 3));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + size_t(x) * 4), _mm_packus_epi16(a, b));
    }
    for (; x < n; ++x) {
        const __m128i p = _mm_packs_epi32(one(x), one(x));
        const uint32_t px = uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(p, p)));
        std::memcpy(out + size_t(x) * 4, &px, 4);
    }
}

struct FromMixedRow {
    const uint16_t* v;
    const int32_t* first;
    __m128i operator()(int k) const {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(v + size_t(first[k]) * 4));
    }
};

// The pair mixed on the spot from the two source rows, for pictures drawn at a fraction of
// their width, where mixing whole rows would mix mostly pixels nobody reads.
struct FromSourceRows {
    const uint8_t *top, *bottom;
    const int32_t* first;
    __m128i w0, w1;
    __m128i operator()(int k) const {
        const __m128i zero = _mm_setzero_si128();
        const size_t at = size_t(first[k]) * 4;
        const __m128i a = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(top + at));
        const __m128i b = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(bottom + at));
        return _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(a, zero), w0),
                             _mm_mullo_epi16(_mm_unpacklo_epi8(b, zero), w1));
    }
};
#else
// One destination row from a mixed row v: pixel x is (v[i] * (128 - f) + v[i + 1] * f) >> 14
// per byte with i, f from the tap. weights holds (128 - f, f) as 16-bit pairs, four a pixel.
void mixColumnsPlain(const uint16_t* v, const int32_t* first, const uint32_t* weights, int x, int n, uint8_t* out,
                     bool swap) {
    for (; x < n; ++x) {
        const uint16_t* p = v + size_t(first[x]) * 4;
        const int w0 = int(weights[x * 4] & 0xFFFF), w1 = int(weights[x * 4] >> 16);
        uint8_t px[4];
        for (int c = 0; c < 4; ++c) px[c] = uint8_t((p[c] * w0 + p[c + 4] * w1) >> (2 * kFracBits));
        uint8_t* o = out + size_t(x) * 4;
        o[0] = swap ? px[2] : px[0];
        o[1] = px[1];
        o[2] = swap ? px[0] : px[2];
        o[3] = px[3];
    }
}
#endif

#if defined(CB_STRETCH_AVX2)
__attribute__((target("avx2"))) void mixRowsAvx2(const uint8_t* top, const uint8_t* bottom, int n, int f,
                                                 uint16_t* v) {
    int j = 0;
    const __m256i w0 = _mm256_set1_epi16(short(kOne - f)), w1 = _mm256_set1_epi16(short(f));
    for (; j + 4 <= n; j += 4) {
        const __m256i a = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(top + j * 4)));
        const __m256i b = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bottom + j * 4)));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(v + j * 4),
                            _mm256_add_epi16(_mm256_mullo_epi16(a, w0), _mm256_mullo_epi16(b, w1)));
    }
    _mm256_zeroupper();
    mixRowsPlain(top + j * 4, bottom + j * 4, n - j, f, v + j * 4);
}

// As weighColumns, eight pixels at a time, two a register: pairsAt(k) gives pixel k's pair in
// the lower half and pixel k + 1's in the upper.
template <class PairsAt>
__attribute__((target("avx2"))) int weighColumnsAvx2(PairsAt pairsAt, const uint32_t* weights, int n,
                                                     uint8_t* out, bool swap) {
    // The shuffle puts each byte's left and right value side by side (and swaps red and blue).
    const __m256i order = swap ? _mm256_setr_epi8(4, 5, 12, 13, 2, 3, 10, 11, 0, 1, 8, 9, 6, 7, 14, 15, 4, 5, 12,
                                                  13, 2, 3, 10, 11, 0, 1, 8, 9, 6, 7, 14, 15)
                               : _mm256_setr_epi8(0, 1, 8, 9, 2, 3, 10, 11, 4, 5, 12, 13, 6, 7, 14, 15, 0, 1, 8, 9,
                                                  2, 3, 10, 11, 4, 5, 12, 13, 6, 7, 14, 15);
    const __m256i lanes = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
    auto two = [&](int k) __attribute__((target("avx2"))) {
        const __m256i w = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(weights + size_t(k) * 4));
        return _mm256_srli_epi32(_mm256_madd_epi16(_mm256_shuffle_epi8(pairsAt(k), order), w), 2 * kFracBits);
    };
    int x = 0;
    for (; x + 8 <= n; x += 8) {
        // Packing works inside each half: pixels come out as 0 2 4 6 1 3 5 7.
        const __m256i a = _mm256_packs_epi32(two(x), two(x + 2));
        const __m256i b = _mm256_packs_epi32(two(x + 4), two(x + 6));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + size_t(x) * 4),
                            _mm256_permutevar8x32_epi32(_mm256_packus_epi16(a, b), lanes));
    }
    // Clean upper halves before SSE code runs again: GCC does not on every path, and SSE code
    // after dirty ones runs at a third of its speed on some processors.
    _mm256_zeroupper();
    return x;
}

__attribute__((target("avx2"))) void mixColumnsAvx2(const uint16_t* v, const int32_t* first,
                                                    const uint32_t* weights, int n, uint8_t* out, bool swap) {
    auto pairsAt = [v, first](int k) __attribute__((target("avx2"))) {
        return _mm256_inserti128_si256(
            _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(v + size_t(first[k]) * 4))),
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(v + size_t(first[k + 1]) * 4)), 1);
    };
    const int x = weighColumnsAvx2(pairsAt, weights, n, out, swap);
    weighColumns(FromMixedRow{v, first}, weights, x, n, out, swap);
}

__attribute__((target("avx2"))) void mixSourceAvx2(const uint8_t* top, const uint8_t* bottom, int f,
                                                   const int32_t* first, const uint32_t* weights, int n,
                                                   uint8_t* out, bool swap) {
    const __m256i w0 = _mm256_set1_epi16(short(kOne - f)), w1 = _mm256_set1_epi16(short(f));
    auto pairsAt = [&](int k) __attribute__((target("avx2"))) {
        auto load = [&](const uint8_t* row) __attribute__((target("avx2"))) {
            const __m128i lo = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + size_t(first[k]) * 4));
            const __m128d both = _mm_loadh_pd(_mm_castsi128_pd(lo),
                                              reinterpret_cast<const double*>(row + size_t(first[k + 1]) * 4));
            return _mm256_cvtepu8_epi16(_mm_castpd_si128(both));
        };
        return _mm256_add_epi16(_mm256_mullo_epi16(load(top), w0), _mm256_mullo_epi16(load(bottom), w1));
    };
    const int x = weighColumnsAvx2(pairsAt, weights, n, out, swap);
    weighColumns(FromSourceRows{top, bottom, first, _mm_set1_epi16(short(kOne - f)), _mm_set1_epi16(short(f))},
                 weights, x, n, out, swap);
}

bool hasAvx2() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}
#endif

std::atomic<bool> avx2Allowed{true};

}  // namespace

bool allowStretchAvx2(bool allowed) { return avx2Allowed.exchange(allowed); }

void stretchLinearRows(const SDL_Surface* src, SDL_Rect from, uint8_t* dst, int dstPitch, int w, int h, int y0,
                       int y1, bool swapRedAndBlue) {
    if (!src || !src->pixels || !dst || src->format->BytesPerPixel != 4) return;
    if (from.w <= 0 || from.h <= 0 || from.x < 0 || from.y < 0 || from.x + from.w > src->w ||
        from.y + from.h > src->h)
        return;
    if (w <= 0 || h <= 0 || w > 0xFFFF || h > 0xFFFF || from.w > 0xFFFF || from.h > 0xFFFF) return;
    if (dstPitch < w * 4) return;
    y0 = std::max(y0, 0);
    y1 = std::min(y1, h);
    if (y0 >= y1) return;

    const int srcW = from.w, srcH = from.h;
    const uint8_t* origin =
        static_cast<const uint8_t*>(src->pixels) + size_t(from.y) * size_t(src->pitch) + size_t(from.x) * 4;
    const Axis across = axisOf(srcW, w), down = axisOf(srcH, h);

    std::vector<int32_t> first(static_cast<size_t>(w));
    std::vector<uint32_t> weights(size_t(w) * 4);
    for (int x = 0; x < w; ++x) {
        const Tap t = tapOf(across, srcW, w, x);
        first[size_t(x)] = t.index;
        const uint32_t pair = uint32_t(kOne - t.frac) | (uint32_t(t.frac) << 16);
        std::fill_n(weights.begin() + ptrdiff_t(x) * 4, 4, pair);
    }
#if defined(__SSE2__)
    // Drawn at less than two thirds of its width, a picture's pairs are mixed where they are
    // read (no slower there; the source then has two pixels at least, so no tap reaches past it).
    const bool fromSource = 2 * srcW > 3 * w;
#else
    const bool fromSource = false;
#endif
    // The mixed row has one pixel more than the source, so a pair may start at the last pixel
    // of a 1-pixel-wide source (its second pixel weighs nothing).
    std::vector<uint16_t> mixed(fromSource ? 0 : (size_t(srcW) + 1) * 4, 0);
#if defined(CB_STRETCH_AVX2)
    const bool avx2 = hasAvx2() && avx2Allowed.load(std::memory_order_relaxed);
#endif
    for (int y = y0; y < y1; ++y) {
        // The two source rows and the weight of the lower one; a padding row takes one row whole.
        int top = 0, bottom = 0, f = 0;
        if (y < down.leftPad) {
            top = bottom = 0;
        } else if (y > h - 1 - down.rightPad) {
            top = bottom = srcH - 1;
        } else {
            const Tap t = tapOf(down, srcH, h, y);
            top = t.index;
            bottom = std::min(t.index + 1, srcH - 1);
            f = t.frac;
        }
        const uint8_t* rowTop = origin + size_t(top) * size_t(src->pitch);
        const uint8_t* rowBottom = origin + size_t(bottom) * size_t(src->pitch);
        uint8_t* out = dst + size_t(y) * size_t(dstPitch);
#if defined(CB_STRETCH_AVX2)
        if (avx2 && fromSource) {
            mixSourceAvx2(rowTop, rowBottom, f, first.data(), weights.data(), w, out, swapRedAndBlue);
            continue;
        }
        if (avx2) {
            mixRowsAvx2(rowTop, rowBottom, srcW, f, mixed.data());
            mixColumnsAvx2(mixed.data(), first.data(), weights.data(), w, out, swapRedAndBlue);
            continue;
        }
#endif
#if defined(__SSE2__)
        if (fromSource) {
            const FromSourceRows pairs{rowTop, rowBottom, first.data(), _mm_set1_epi16(short(kOne - f)),
                                       _mm_set1_epi16(short(f))};
            weighColumns(pairs, weights.data(), 0, w, out, swapRedAndBlue);
            continue;
        }
        mixRows(rowTop, rowBottom, srcW, f, mixed.data());
        weighColumns(FromMixedRow{mixed.data(), first.data()}, weights.data(), 0, w, out, swapRedAndBlue);
#else
        mixRowsPlain(rowTop, rowBottom, srcW, f, mixed.data());
        mixColumnsPlain(mixed.data(), first.data(), weights.data(), 0, w, out, swapRedAndBlue);
#endif
    }
}

}  // namespace cb
