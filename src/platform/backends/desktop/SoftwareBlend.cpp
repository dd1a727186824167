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
// The AVX2 paths finish their rows with the SSE2 ones.
#if (defined(__x86_64__) || defined(__i386__)) && defined(__SSE2__)
#include <immintrin.h>
#define CB_AVX2 1
#endif

namespace cb {

namespace {

#if defined(CB_AVX2)
bool hasAvx2() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}
#endif

std::atomic<bool> avx2Allowed{true};

bool useAvx2() {
#if defined(CB_AVX2)
    return hasAvx2() && avx2Allowed.load(std::memory_order_relaxed);
#else
    return false;
#endif
}

const uint8_t* rowOf(const SDL_Surface* s, SDL_Rect r, int y) {
    return static_cast<const uint8_t*>(s->pixels) + size_t(r.y + y) * size_t(s->pitch) + size_t(r.x) * 4;
}
uint8_t* rowOf(SDL_Surface* s, SDL_Rect r, int y) {
    return static_cast<uint8_t*>(s->pixels) + size_t(r.y + y) * size_t(s->pitch) + size_t(r.x) * 4;
}

struct Modulation {
    int r, g, b, a;
    bool swap;  // the source is ABGR: R and B change places
};

// Pixels [x, n) of a row, one at a time.
void modulatedPixels(const uint8_t* s, uint8_t* d, int x, int n, const Modulation& m) {
    for (; x < n; ++x) {
        const uint8_t* sp = s + size_t(x) * 4;
        uint8_t* dp = d + size_t(x) * 4;
        int cb = m.swap ? sp[2] : sp[0], cg = sp[1], cr = m.swap ? sp[0] : sp[2], a = sp[3];
        cb = cb * m.b / 255;
        cg = cg * m.g / 255;
        cr = cr * m.r / 255;
        a = a * m.a / 255;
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

// Pixels [x, n) of a row plainly blended, one at a time.
void plainPixels(const uint8_t* s, uint8_t* d, int x, int n) {
    for (s += size_t(x) * 4, d += size_t(x) * 4; x < n; ++x, s += 4, d += 4) {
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

// In 16-bit lanes x / 255 for x <= 65535 is exactly the high half of x * 0x8081 shifted by 7;
// d + ((s - d) * a >> 8) (shifted as a signed value) is exactly (d * (256 - a) + s * a) >> 8,
// whose terms stay within 16 bits unsigned.
#if defined(__SSE2__)
void modulatedSse2(const SDL_Surface* src, SDL_Rect from, SDL_Surface* dst, SDL_Rect to, const Modulation& m) {
    // Lanes in the target's byte order: B, G, R, A.
    const __m128i zero = _mm_setzero_si128();
    const __m128i mods = _mm_setr_epi16(short(m.b), short(m.g), short(m.r), short(m.a), short(m.b), short(m.g),
                                        short(m.r), short(m.a));
    const __m128i magic = _mm_set1_epi16(short(0x8081)), full = _mm_set1_epi16(255);
    const __m128i alphaLane = _mm_setr_epi16(0, 0, 0, -1, 0, 0, 0, -1);
    auto div = [&](__m128i v) { return _mm_srli_epi16(_mm_mulhi_epu16(v, magic), 7); };
    auto two = [&](__m128i sp, __m128i dp) {
        if (m.swap) {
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
    for (int y = 0; y < to.h; ++y) {
        const uint8_t* s = rowOf(src, from, y);
        uint8_t* d = rowOf(dst, to, y);
        int x = 0;
        for (; x + 4 <= to.w; x += 4) {
            const __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + size_t(x) * 4));
            const __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + size_t(x) * 4));
            const __m128i lo = two(_mm_unpacklo_epi8(sv, zero), _mm_unpacklo_epi8(dv, zero));
            const __m128i hi = two(_mm_unpackhi_epi8(sv, zero), _mm_unpackhi_epi8(dv, zero));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + size_t(x) * 4), _mm_packus_epi16(lo, hi));
        }
        modulatedPixels(s, d, x, to.w, m);
    }
}

void plainSse2(const SDL_Surface* src, SDL_Rect from, SDL_Surface* dst, SDL_Rect to) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i alphaBytes = _mm_set1_epi32(int(0xFF000000u));
    const __m128i alphaLane = _mm_setr_epi16(0, 0, 0, -1, 0, 0, 0, -1);
    // 256 - a for the colours, 255 - a for the alpha.
    const __m128i base = _mm_setr_epi16(256, 256, 256, 255, 256, 256, 256, 255);
    auto two = [&](__m128i sp, __m128i dp) {
        __m128i a = _mm_shufflelo_epi16(sp, _MM_SHUFFLE(3, 3, 3, 3));
        a = _mm_shufflehi_epi16(a, _MM_SHUFFLE(3, 3, 3, 3));
        const __m128i mixed = _mm_add_epi16(_mm_mullo_epi16(dp, _mm_sub_epi16(base, a)),
                                            _mm_mullo_epi16(sp, _mm_andnot_si128(alphaLane, a)));
        return _mm_add_epi16(_mm_srli_epi16(mixed, 8), _mm_and_si128(alphaLane, a));
    };
    for (int y = 0; y < to.h; ++y) {
        const uint8_t* s = rowOf(src, from, y);
        uint8_t* d = rowOf(dst, to, y);
        int x = 0;
        for (; x + 4 <= to.w; x += 4) {
            const __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + size_t(x) * 4));
            const __m128i alpha = _mm_and_si128(sv, alphaBytes);
            const __m128i none = _mm_cmpeq_epi32(alpha, zero);
            if (_mm_movemask_epi8(none) == 0xFFFF) continue;  // nothing to see here
            const __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + size_t(x) * 4));
            __m128i slo = _mm_unpacklo_epi8(sv, zero), shi = _mm_unpackhi_epi8(sv, zero);
            slo = _mm_shufflehi_epi16(_mm_shufflelo_epi16(slo, _MM_SHUFFLE(3, 0, 1, 2)), _MM_SHUFFLE(3, 0, 1, 2));
            shi = _mm_shufflehi_epi16(_mm_shufflelo_epi16(shi, _MM_SHUFFLE(3, 0, 1, 2)), _MM_SHUFFLE(3, 0, 1, 2));
            const __m128i blended = _mm_packus_epi16(two(slo, _mm_unpacklo_epi8(dv, zero)),
                                                     two(shi, _mm_unpackhi_epi8(dv, zero)));
            // Where a is 0 the target stays, where it is 255 the source is taken.
            const __m128i whole = _mm_cmpeq_epi32(alpha, alphaBytes);
            const __m128i swapped = _mm_packus_epi16(slo, shi);
            __m128i out = _mm_or_si128(_mm_and_si128(none, dv), _mm_andnot_si128(none, blended));
            out = _mm_or_si128(_mm_and_si128(whole, swapped), _mm_andnot_si128(whole, out));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + size_t(x) * 4), out);
        }
        plainPixels(s, d, x, to.w);
    }
}
#endif

#if defined(CB_AVX2)
// Eight pixels a step, four in each 16-bit register; the unpacking and packing stay inside
// each half, so the pixels come back in their order.
__attribute__((target("avx2"))) void modulatedAvx2(const SDL_Surface* src, SDL_Rect from, SDL_Surface* dst,
                                                   SDL_Rect to, const Modulation& m) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i mods = _mm256_setr_epi16(short(m.b), short(m.g), short(m.r), short(m.a), short(m.b), short(m.g),
                                           short(m.r), short(m.a), short(m.b), short(m.g), short(m.r), short(m.a),
                                           short(m.b), short(m.g), short(m.r), short(m.a));
    const __m256i magic = _mm256_set1_epi16(short(0x8081)), full = _mm256_set1_epi16(255);
    const __m256i order = m.swap ? _mm256_setr_epi8(2, 1, 0, 3, 6, 5, 4, 7, 10, 9, 8, 11, 14, 13, 12, 15, 2, 1, 0,
                                                    3, 6, 5, 4, 7, 10, 9, 8, 11, 14, 13, 12, 15)
                                 : _mm256_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 0, 1, 2,
                                                    3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    const __m256i alphaWord = _mm256_setr_epi8(6, 7, 6, 7, 6, 7, 6, 7, 14, 15, 14, 15, 14, 15, 14, 15, 6, 7, 6, 7,
                                               6, 7, 6, 7, 14, 15, 14, 15, 14, 15, 14, 15);
    auto div = [&](__m256i v) __attribute__((target("avx2"))) {
        return _mm256_srli_epi16(_mm256_mulhi_epu16(v, magic), 7);
    };
    auto four = [&](__m256i sp, __m256i dp) __attribute__((target("avx2"))) {
        const __m256i c = div(_mm256_mullo_epi16(sp, mods));
        const __m256i a = _mm256_shuffle_epi8(c, alphaWord);
        const __m256i p = _mm256_blend_epi16(div(_mm256_mullo_epi16(c, a)), c, 0x88);
        return _mm256_add_epi16(p, div(_mm256_mullo_epi16(_mm256_sub_epi16(full, a), dp)));
    };
    for (int y = 0; y < to.h; ++y) {
        const uint8_t* s = rowOf(src, from, y);
        uint8_t* d = rowOf(dst, to, y);
        int x = 0;
        for (; x + 8 <= to.w; x += 8) {
            const __m256i sv = _mm256_shuffle_epi8(
                _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + size_t(x) * 4)), order);
            const __m256i dv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + size_t(x) * 4));
            const __m256i lo = four(_mm256_unpacklo_epi8(sv, zero), _mm256_unpacklo_epi8(dv, zero));
            const __m256i hi = four(_mm256_unpackhi_epi8(sv, zero), _mm256_unpackhi_epi8(dv, zero));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + size_t(x) * 4), _mm256_packus_epi16(lo, hi));
        }
        // Clean upper halves before the SSE code that may follow (see weighColumnsAvx2).
        _mm256_zeroupper();
        modulatedPixels(s, d, x, to.w, m);
    }
}

__attribute__((target("avx2"))) void plainAvx2(const SDL_Surface* src, SDL_Rect from, SDL_Surface* dst,
                                               SDL_Rect to) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i alphaBytes = _mm256_set1_epi32(int(0xFF000000u));
    const __m256i order = _mm256_setr_epi8(2, 1, 0, 3, 6, 5, 4, 7, 10, 9, 8, 11, 14, 13, 12, 15, 2, 1, 0, 3, 6, 5,
                                           4, 7, 10, 9, 8, 11, 14, 13, 12, 15);
    // a in the three colour words of a pixel, nothing in its alpha word; a in the alpha word alone.
    const __m256i colourAlpha = _mm256_setr_epi8(6, 7, 6, 7, 6, 7, -1, -1, 14, 15, 14, 15, 14, 15, -1, -1, 6, 7, 6,
                                                 7, 6, 7, -1, -1, 14, 15, 14, 15, 14, 15, -1, -1);
    const __m256i alphaOnly = _mm256_setr_epi8(-1, -1, -1, -1, -1, -1, 6, 7, -1, -1, -1, -1, -1, -1, 14, 15, -1,
                                               -1, -1, -1, -1, -1, 6, 7, -1, -1, -1, -1, -1, -1, 14, 15);
    const __m256i base = _mm256_setr_epi16(256, 256, 256, 255, 256, 256, 256, 255, 256, 256, 256, 255, 256, 256,
                                           256, 255);
    auto four = [&](__m256i sp, __m256i dp) __attribute__((target("avx2"))) {
        const __m256i ac = _mm256_shuffle_epi8(sp, colourAlpha), aa = _mm256_shuffle_epi8(sp, alphaOnly);
        const __m256i weight = _mm256_sub_epi16(base, _mm256_or_si256(ac, aa));
        const __m256i mixed = _mm256_add_epi16(_mm256_mullo_epi16(dp, weight), _mm256_mullo_epi16(sp, ac));
        return _mm256_add_epi16(_mm256_srli_epi16(mixed, 8), aa);
    };
    for (int y = 0; y < to.h; ++y) {
        const uint8_t* s = rowOf(src, from, y);
        uint8_t* d = rowOf(dst, to, y);
        int x = 0;
        for (; x + 8 <= to.w; x += 8) {
            const __m256i raw = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + size_t(x) * 4));
            const __m256i alpha = _mm256_and_si256(raw, alphaBytes);
            if (_mm256_testz_si256(alpha, alpha)) continue;  // nothing to see here
            const __m256i sv = _mm256_shuffle_epi8(raw, order);
            const __m256i dv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + size_t(x) * 4));
            __m256i out = _mm256_packus_epi16(four(_mm256_unpacklo_epi8(sv, zero), _mm256_unpacklo_epi8(dv, zero)),
                                              four(_mm256_unpackhi_epi8(sv, zero), _mm256_unpackhi_epi8(dv, zero)));
            // Where a is 0 the target stays, where it is 255 the source is taken.
            out = _mm256_blendv_epi8(out, dv, _mm256_cmpeq_epi32(alpha, zero));
            out = _mm256_blendv_epi8(out, sv, _mm256_cmpeq_epi32(alpha, alphaBytes));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + size_t(x) * 4), out);
        }
        _mm256_zeroupper();
        plainPixels(s, d, x, to.w);
    }
}
#endif

}  // namespace

bool allowAvx2(bool allowed) { return avx2Allowed.exchange(allowed); }

void blendModulated(const SDL_Surface* src, SDL_Rect from, SDL_Surface* dst, SDL_Rect to, SDL_Color mod) {
    const Modulation m{mod.r, mod.g, mod.b, mod.a, src->format->format == SDL_PIXELFORMAT_ABGR8888};
#if defined(CB_AVX2)
    if (useAvx2()) return modulatedAvx2(src, from, dst, to, m);
#endif
#if defined(__SSE2__)
    modulatedSse2(src, from, dst, to, m);
#else
    for (int y = 0; y < to.h; ++y) modulatedPixels(rowOf(src, from, y), rowOf(dst, to, y), 0, to.w, m);
#endif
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

// The caller owns the returned surface and must free it; null means that it could not be created.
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
#if defined(CB_AVX2)
    if (useAvx2()) return plainAvx2(src, from, dst, to);
#endif
#if defined(__SSE2__)
    plainSse2(src, from, dst, to);
#else
    for (int y = 0; y < to.h; ++y) plainPixels(rowOf(src, from, y), rowOf(dst, to, y), 0, to.w);
#endif
}

namespace {

bool allOpaquePlain(const uint8_t* rgba, size_t pixels) {
    for (size_t i = 0; i < pixels; ++i)
        if (rgba[i * 4 + 3] != 255) return false;
    return true;
}

#if defined(__SSE2__)
bool allOpaqueSse2(const uint8_t* rgba, size_t pixels) {
    const __m128i alpha = _mm_set1_epi32(int(0xFF000000u));
    auto at = [rgba](size_t pixel) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(rgba + pixel * 4)); };
    auto whole = [&](__m128i v) {
        return _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(v, alpha), alpha)) == 0xFFFF;
    };
    size_t i = 0;
    // The AND of 16 pixels has alpha 255 only where every one of them has.
    for (; i + 16 <= pixels; i += 16)
        if (!whole(_mm_and_si128(_mm_and_si128(at(i), at(i + 4)), _mm_and_si128(at(i + 8), at(i + 12)))))
            return false;
    for (; i + 4 <= pixels; i += 4)
        if (!whole(at(i))) return false;
    return allOpaquePlain(rgba + i * 4, pixels - i);
}
#endif

#if defined(CB_AVX2)
__attribute__((target("avx2"))) bool allOpaqueAvx2(const uint8_t* rgba, size_t pixels) {
    const __m256i alpha = _mm256_set1_epi32(int(0xFF000000u));
    auto at = [rgba](size_t pixel) __attribute__((target("avx2"))) {
        return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(rgba + pixel * 4));
    };
    size_t i = 0;
    bool opaque = true;
    // testc: every alpha bit set in the AND of 32 pixels.
    for (; opaque && i + 32 <= pixels; i += 32)
        opaque = _mm256_testc_si256(
            _mm256_and_si256(_mm256_and_si256(at(i), at(i + 8)), _mm256_and_si256(at(i + 16), at(i + 24))), alpha);
    for (; opaque && i + 8 <= pixels; i += 8) opaque = _mm256_testc_si256(at(i), alpha);
    _mm256_zeroupper();
    return opaque && allOpaquePlain(rgba + i * 4, pixels - i);
}
#endif

}  // namespace

bool allOpaque(const uint8_t* rgba, size_t pixels) {
#if defined(CB_AVX2)
    if (useAvx2()) return allOpaqueAvx2(rgba, pixels);
#endif
#if defined(__SSE2__)
    return allOpaqueSse2(rgba, pixels);
#else
    return allOpaquePlain(rgba, pixels);
#endif
}

namespace {

#if defined(CB_AVX2)
__attribute__((target("avx2"))) void fillRowAvx2(uint32_t* row, int n, Uint32 value) {
    const __m256i v = _mm256_set1_epi32(int(value));
    int x = 0;
    for (; x + 8 <= n; x += 8) _mm256_storeu_si256(reinterpret_cast<__m256i*>(row + x), v);
    _mm256_zeroupper();
    for (; x < n; ++x) row[x] = value;
}
#endif

void fillRow(uint32_t* row, int n, Uint32 value) {
    int x = 0;
#if defined(__SSE2__)
    const __m128i v = _mm_set1_epi32(int(value));
    for (; x + 4 <= n; x += 4) _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x), v);
#endif
    for (; x < n; ++x) row[x] = value;
}

}  // namespace

void fillPixels(SDL_Surface* dst, SDL_Rect to, Uint32 value) {
#if defined(CB_AVX2)
    auto* fill = useAvx2() ? fillRowAvx2 : fillRow;
#else
    auto* fill = fillRow;
#endif
    for (int y = 0; y < to.h; ++y) fill(reinterpret_cast<uint32_t*>(rowOf(dst, to, y)), to.w, value);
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

#if defined(CB_AVX2)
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

#endif

}  // namespace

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
#if defined(CB_AVX2)
    const bool avx2 = useAvx2();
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
#if defined(CB_AVX2)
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
