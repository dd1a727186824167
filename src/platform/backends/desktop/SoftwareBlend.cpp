/*
 * Blends and converts 32-bit SDL surfaces on the CPU, writing straight into their pixel memory.
 * One blend tints the source by a colour and divides exactly by 255; the other has no tint and
 * uses a cheaper shift by 8, so their rounding can differ. Two further routines exchange red and
 * blue, one in place and one into a new surface. Nothing here clips, scales, locks or checks
 * formats beyond one test for the source's channel order, so callers must pass accessible 32-bit
 * pixels and rectangles that lie inside both surfaces.
 */
#include "platform/backends/desktop/SoftwareBlend.h"

#include <cstddef>
#include <cstdint>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace cb {

// Source-over blend with straight source alpha. The size comes from to alone; from supplies just
// its corner.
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
    // The largest product, 65025, gives 65025 + 1 + 254 = 65280, which still fits an unsigned
    // 16-bit lane, and shifts down to 255.
    auto div = [&](__m128i v) { return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(v, one), _mm_srli_epi16(v, 8)), 8); };
    auto two = [&](__m128i sp, __m128i dp) {
        if (swap) {
            // Exchanges lanes 0 and 2 of each pixel, so the source matches the order of mods and
            // the target.
            sp = _mm_shufflelo_epi16(sp, _MM_SHUFFLE(3, 0, 1, 2));
            sp = _mm_shufflehi_epi16(sp, _MM_SHUFFLE(3, 0, 1, 2));
        }
        sp = div(_mm_mullo_epi16(sp, mods));
        __m128i a = _mm_shufflelo_epi16(sp, _MM_SHUFFLE(3, 3, 3, 3));
        a = _mm_shufflehi_epi16(a, _MM_SHUFFLE(3, 3, 3, 3));
        // At a = 255 the premultiplied colour is the colour itself.
        const __m128i pre = div(_mm_mullo_epi16(sp, a));
        // Alpha comes from sp because the premultiplied lane holds a * a / 255.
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
        // Finishes the pixels left over from the groups of four, or the whole row without SSE2.
        // Both paths truncate at the same steps, so a pixel's result doesn't depend on its column.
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
            // With blue 200, alpha 255, mb and ma 128 and target 100: blue becomes 100, alpha 128,
            // premultiplied blue 50, and the result 50 + 49 = 99. The sum can't pass 255, since
            // premultiplied colour is at most a.
            dp[0] = uint8_t(cb + (255 - a) * dp[0] / 255);
            dp[1] = uint8_t(cg + (255 - a) * dp[1] / 255);
            dp[2] = uint8_t(cr + (255 - a) * dp[2] / 255);
            dp[3] = uint8_t(a + (255 - a) * dp[3] / 255);
        }
    }
}

// Works in place and is its own inverse: 0x11223344 becomes 0x11443322, and a second call restores
// it.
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
    for (int y = 0; y < to.h; ++y) {
        const uint8_t* s =
            static_cast<const uint8_t*>(src->pixels) + size_t(from.y + y) * size_t(src->pitch) + size_t(from.x) * 4;
        uint8_t* d = static_cast<uint8_t*>(dst->pixels) + size_t(to.y + y) * size_t(dst->pitch) + size_t(to.x) * 4;
        for (int x = 0; x < to.w; ++x, s += 4, d += 4) {
            const int a = s[3];
            if (a == 0) continue;
            // Copied directly because the shift would lose a step: 255 over 0 would give 255 * 255
            // >> 8 = 254.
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

}  // namespace cb
