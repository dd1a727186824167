#include "platform/backends/desktop/SoftwareBlend.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace cb {
namespace {

SDL_Surface* noise(int w, int h, Uint32 format, std::mt19937& rng) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, format);
    auto* p = static_cast<uint8_t*>(s->pixels);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w * 4; ++x) {
            uint8_t v = uint8_t(rng());
            // Runs of transparent and of opaque pixels, as text runs and pictures have, between
            // runs where the alphas next to 0 and 255 come up too.
            const int px = x / 4, run = (px / 11 + y) % 4;
            const uint8_t mixed[] = {0, 1, 254, 255, v, v};
            if (x % 4 == 3) v = run == 0 ? 0 : run == 1 ? 255 : mixed[px % 6];
            p[y * s->pitch + x] = v;
        }
    return s;
}

// Restores the vector path chosen by the processor when a test ends.
struct KeepAvx2 {
    ~KeepAvx2() { allowAvx2(true); }
};

struct BlendCase {
    int srcW, srcH;
    SDL_Rect from;  // the part of the source blended
    int dstW, dstH;
    SDL_Point to;  // where it lands on the target
};

std::string describe(const BlendCase& c) {
    return std::to_string(c.from.w) + "x" + std::to_string(c.from.h) + " from " + std::to_string(c.from.x) + "," +
           std::to_string(c.from.y) + " of " + std::to_string(c.srcW) + "x" + std::to_string(c.srcH) + " to " +
           std::to_string(c.to.x) + "," + std::to_string(c.to.y) + " of " + std::to_string(c.dstW) + "x" +
           std::to_string(c.dstH);
}

// Widths 1..9 (less than one vector, one, one and a bit) at odd places, and wide parts whose
// rows end beside the vector loops.
std::vector<BlendCase> blendCases() {
    std::vector<BlendCase> cases = {
        {21, 7, {2, 1, 17, 5}, 30, 12, {9, 4}},
        {21, 7, {1, 0, 19, 7}, 30, 12, {5, 3}},
        {64, 3, {0, 0, 64, 3}, 64, 3, {0, 0}},
        {120, 4, {3, 1, 101, 3}, 130, 5, {7, 1}},
        {300, 2, {1, 0, 299, 2}, 310, 3, {9, 0}},
    };
    for (int w = 1; w <= 9; ++w) cases.push_back({w + 4, 4, {w % 2 ? 3 : 1, 1, w, 3}, w + 8, 5, {w % 3 + 1, 2}});
    return cases;
}

// Blends c with `blend` into a copy of a target and with SDL's own blit (source set up by
// `setUp`) into another, with AVX2 (where there is) and with SSE2 alone; the targets are the same.
template <class SetUp, class Blend>
void expectSdlsPixels(const BlendCase& c, Uint32 format, std::mt19937& rng, SetUp setUp, Blend blend) {
    SCOPED_TRACE(describe(c));
    SDL_Surface* src = noise(c.srcW, c.srcH, format, rng);
    SDL_Surface* start = noise(c.dstW, c.dstH, SDL_PIXELFORMAT_ARGB8888, rng);
    SDL_Surface* sdls = SDL_ConvertSurfaceFormat(start, SDL_PIXELFORMAT_ARGB8888, 0);
    ASSERT_TRUE(src && start && sdls);
    setUp(src);
    SDL_Rect from = c.from, at{c.to.x, c.to.y, c.from.w, c.from.h};
    ASSERT_EQ(SDL_BlitSurface(src, &from, sdls, &at), 0) << SDL_GetError();
    const size_t bytes = size_t(sdls->pitch) * size_t(c.dstH);
    for (const bool avx2 : {true, false}) {
        SCOPED_TRACE(avx2 ? "avx2 where there is" : "sse2");
        allowAvx2(avx2);
        SDL_Surface* mine = SDL_ConvertSurfaceFormat(start, SDL_PIXELFORMAT_ARGB8888, 0);
        ASSERT_TRUE(mine);
        blend(src, c.from, mine, SDL_Rect{c.to.x, c.to.y, c.from.w, c.from.h});
        const auto* a = static_cast<const uint8_t*>(mine->pixels);
        const auto* b = static_cast<const uint8_t*>(sdls->pixels);
        size_t differing = 0, firstAt = bytes;
        for (size_t i = 0; i < bytes; ++i)
            if (a[i] != b[i]) {
                ++differing;
                firstAt = std::min(firstAt, i);
            }
        EXPECT_EQ(differing, 0u) << "first at byte " << firstAt;
        SDL_FreeSurface(mine);
    }
    SDL_FreeSurface(src);
    SDL_FreeSurface(start);
    SDL_FreeSurface(sdls);
}

// The blend gives, byte for byte, what SDL's own blit with the same colour and alpha
// modulation and blending gives: for text runs (ABGR) and pictures (ARGB) on the ARGB target,
// with colours and alphas at and next to both ends.
TEST(SoftwareBlendTest, GivesSdlsPixelsForModulatedBlending) {
    KeepAvx2 keep;
    std::mt19937 rng(7);
    const SDL_Color mods[] = {{30, 30, 30, 255},  {255, 255, 255, 128}, {200, 100, 50, 77}, {255, 255, 255, 1},
                              {0, 0, 0, 255},     {255, 0, 255, 254},   {255, 255, 255, 0}, {1, 254, 0, 1},
                              {254, 1, 255, 255}, {0, 255, 1, 254},     {9, 99, 199, 0}};
    for (const Uint32 format : {SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_ABGR8888}) {
        for (const SDL_Color& mod : mods) {
            SCOPED_TRACE(std::string(SDL_GetPixelFormatName(format)) + " mod " + std::to_string(mod.r) + "," +
                         std::to_string(mod.g) + "," + std::to_string(mod.b) + "," + std::to_string(mod.a));
            for (const BlendCase& c : blendCases())
                expectSdlsPixels(
                    c, format, rng,
                    [&](SDL_Surface* src) {
                        SDL_SetSurfaceColorMod(src, mod.r, mod.g, mod.b);
                        SDL_SetSurfaceAlphaMod(src, mod.a);
                        SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_BLEND);
                    },
                    [&](SDL_Surface* src, SDL_Rect from, SDL_Surface* dst, SDL_Rect to) {
                        blendModulated(src, from, dst, to, mod);
                    });
        }
    }
}

// Pictures become the target's format by a swap of red and blue: SDL's conversion, byte for byte.
TEST(SoftwareBlendTest, ArgbCopyOfAPictureIsSdlsConversion) {
    std::mt19937 rng(3);
    SDL_Surface* rgba = noise(37, 5, SDL_PIXELFORMAT_RGBA32, rng);
    SDL_Surface* mine = toArgb8888(rgba);
    SDL_Surface* sdls = SDL_ConvertSurfaceFormat(rgba, SDL_PIXELFORMAT_ARGB8888, 0);
    ASSERT_TRUE(mine && sdls);
    ASSERT_EQ(mine->pitch, sdls->pitch);
    EXPECT_EQ(std::memcmp(mine->pixels, sdls->pixels, size_t(mine->pitch) * 5), 0);
    // In place, as a kept copy is made.
    SDL_Surface* inPlace = SDL_CreateRGBSurfaceWithFormat(0, 37, 5, 32, SDL_PIXELFORMAT_ARGB8888);
    for (int y = 0; y < 5; ++y)
        std::memcpy(static_cast<uint8_t*>(inPlace->pixels) + y * inPlace->pitch,
                    static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch, 37 * 4);
    swapRedAndBlue(inPlace);
    EXPECT_EQ(std::memcmp(inPlace->pixels, sdls->pixels, size_t(sdls->pitch) * 5), 0);
    SDL_FreeSurface(inPlace);
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(mine);
    SDL_FreeSurface(sdls);
}

// Plain blending of a text run (ABGR) onto the ARGB target: SDL's own blit, byte for byte,
// through runs of transparent and of opaque pixels and the alphas between.
TEST(SoftwareBlendTest, GivesSdlsPixelsForPlainBlendingOfTextRuns) {
    KeepAvx2 keep;
    std::mt19937 rng(11);
    for (const BlendCase& c : blendCases())
        expectSdlsPixels(
            c, SDL_PIXELFORMAT_ABGR8888, rng,
            [](SDL_Surface* src) { SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_BLEND); },
            [](SDL_Surface* src, SDL_Rect from, SDL_Surface* dst, SDL_Rect to) { blendPlain(src, from, dst, to); });
}

// An opacity scan is true exactly when no alpha byte is below 255: for every count up to 70
// pixels, at every start byte of a word, with one pixel less than opaque at each place (its
// alpha 0, 1, 127 or 254) or none; colour bytes never count.
TEST(SoftwareBlendTest, AllOpaqueFindsAnyPixelThatIsNot) {
    KeepAvx2 keep;
    std::mt19937 rng(13);
    const uint8_t notOpaque[] = {0, 1, 127, 254};
    for (const bool avx2 : {true, false}) {
        allowAvx2(avx2);
        for (const size_t offset : {0, 1, 2, 3}) {
            for (const size_t n : {size_t(1000), size_t(1800) * 3 + 5}) {
                std::vector<uint8_t> opaque(n * 4 + offset);
                for (uint8_t& b : opaque) b = uint8_t(rng() & 0x7F);  // colours without 255
                for (size_t i = 0; i < n; ++i) opaque[offset + i * 4 + 3] = 255;
                EXPECT_TRUE(allOpaque(opaque.data() + offset, n)) << n << " pixels at +" << offset;
                for (const size_t at : {size_t(0), size_t(31), size_t(32), n / 2, n - 33, n - 1}) {
                    opaque[offset + at * 4 + 3] = 254;
                    EXPECT_FALSE(allOpaque(opaque.data() + offset, n)) << n << " pixels, pixel " << at;
                    opaque[offset + at * 4 + 3] = 255;
                }
            }
            for (size_t n = 0; n <= 70; ++n) {
                std::vector<uint8_t> pixels(n * 4 + offset + 4);
                for (uint8_t& b : pixels) b = uint8_t(rng());
                for (size_t i = 0; i < n; ++i) pixels[offset + i * 4 + 3] = 255;
                // Past the last pixel lies a transparent one that is not counted.
                pixels[offset + n * 4 + 3] = 0;
                SCOPED_TRACE(std::string(avx2 ? "avx2 where there is, " : "sse2, ") + std::to_string(n) +
                             " pixels at +" + std::to_string(offset));
                EXPECT_TRUE(allOpaque(pixels.data() + offset, n));
                for (size_t at = 0; at < n; ++at) {
                    pixels[offset + at * 4 + 3] = notOpaque[at % 4];
                    EXPECT_FALSE(allOpaque(pixels.data() + offset, n)) << "pixel " << at;
                    pixels[offset + at * 4 + 3] = 255;
                }
            }
        }
    }
}

// Bands of rows blended on threads at once, as the renderer does, leave the pixels one call
// leaves; scans run beside them and still answer right.
// A fill gives SDL_FillRect's bytes inside the rectangle and leaves every other byte, for
// widths around the vector sizes at odd places, on both vector paths.
TEST(SoftwareBlendTest, FillIsSdlsFillRect) {
    KeepAvx2 keep;
    std::mt19937 rng(7);
    const SDL_Rect cases[] = {{0, 0, 37, 9}, {1, 2, 1, 1}, {3, 1, 3, 4}, {5, 0, 4, 2}, {2, 3, 7, 5},
                              {7, 4, 8, 3}, {9, 2, 9, 6}, {1, 1, 16, 2}, {4, 5, 33, 4}, {0, 8, 37, 1}};
    for (bool avx2 : {true, false}) {
        allowAvx2(avx2);
        for (const SDL_Rect& r : cases) {
            SDL_Surface* ours = noise(37, 9, SDL_PIXELFORMAT_ARGB8888, rng);
            SDL_Surface* sdl = SDL_ConvertSurfaceFormat(ours, SDL_PIXELFORMAT_ARGB8888, 0);
            const Uint32 value = SDL_MapRGBA(ours->format, 200, 10, 77, 255);
            SDL_FillRect(sdl, &r, value);
            fillPixels(ours, r, value);
            EXPECT_EQ(std::memcmp(ours->pixels, sdl->pixels, size_t(ours->pitch) * 9), 0)
                << r.w << "x" << r.h << " at " << r.x << "," << r.y << (avx2 ? " (AVX2)" : " (SSE2)");
            SDL_FreeSurface(sdl);
            SDL_FreeSurface(ours);
        }
    }
}

TEST(SoftwareBlendTest, BandsBlendedOnThreadsAtOnceAreOneBlend) {
    std::mt19937 rng(17);
    SDL_Surface* picture = noise(203, 64, SDL_PIXELFORMAT_ARGB8888, rng);
    SDL_Surface* text = noise(203, 64, SDL_PIXELFORMAT_ABGR8888, rng);
    SDL_Surface* start = noise(210, 70, SDL_PIXELFORMAT_ARGB8888, rng);
    std::vector<uint8_t> opaque(4000 * 4, 255);
    const SDL_Color mod{200, 100, 50, 77};
    auto both = [&](SDL_Surface* dst, int y0, int y1) {
        const SDL_Rect from{0, y0, 203, y1 - y0}, to{5, 3 + y0, 203, y1 - y0};
        blendModulated(picture, from, dst, to, mod);
        blendPlain(text, from, dst, to);
    };
    SDL_Surface* whole = SDL_ConvertSurfaceFormat(start, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_Surface* banded = SDL_ConvertSurfaceFormat(start, SDL_PIXELFORMAT_ARGB8888, 0);
    ASSERT_TRUE(whole && banded);
    both(whole, 0, 64);
    std::atomic<int> wrongScans{0};
    std::vector<std::thread> threads;
    for (int b = 0; b < 4; ++b)
        threads.emplace_back([&, b] {
            both(banded, b * 16, b * 16 + 16);
            if (!allOpaque(opaque.data(), 4000)) ++wrongScans;
        });
    for (std::thread& th : threads) th.join();
    EXPECT_EQ(wrongScans.load(), 0);
    EXPECT_EQ(std::memcmp(whole->pixels, banded->pixels, size_t(whole->pitch) * 70), 0);
    for (SDL_Surface* s : {picture, text, start, whole, banded}) SDL_FreeSurface(s);
}

struct StretchCase {
    int srcW, srcH;  // the whole source picture
    SDL_Rect from;   // the part stretched
    int w, h;        // the stretched size
    int pitchExtra;  // bytes after each source row, odd ones included
};

std::string describe(const StretchCase& c) {
    return std::to_string(c.srcW) + "x" + std::to_string(c.srcH) + " part " + std::to_string(c.from.x) + "," +
           std::to_string(c.from.y) + " " + std::to_string(c.from.w) + "x" + std::to_string(c.from.h) + " -> " +
           std::to_string(c.w) + "x" + std::to_string(c.h) + " pitch+" + std::to_string(c.pitchExtra);
}

std::vector<StretchCase> stretchCases() {
    auto whole = [](int sw, int sh, int w, int h, int extra = 0) {
        return StretchCase{sw, sh, {0, 0, sw, sh}, w, h, extra};
    };
    std::vector<StretchCase> cases = {
        whole(1800, 450, 1584, 396),  // a wide picture drawn smaller at 1920 x 1080
        whole(240, 240, 163, 163),
        whole(640, 480, 720, 540, 3),
        whole(4, 4, 1000, 3),
        whole(1, 1, 1, 1),
        whole(1, 1, 5, 7),
        whole(7, 5, 1, 1),
        whole(1, 9, 4, 1, 1),
        whole(9, 1, 1, 4),
        whole(2, 3, 3, 2),
        whole(3, 1, 2, 3),
        whole(2, 2, 1, 3, 5),
        whole(3, 3, 2, 2),
        whole(3, 2, 1, 2),
        whole(3, 2, 3, 2),
        whole(37, 11, 37, 11),
        whole(100, 60, 50, 30),
        whole(50, 30, 100, 60),
        whole(640, 480, 17, 9),  // many source pixels to one
        whole(1000, 3, 3, 1000),
        {300, 200, {17, 9, 250, 170}, 199, 141, 7},
        {64, 64, {63, 0, 1, 64}, 13, 5, 0},
        {64, 64, {5, 63, 40, 1}, 33, 3, 2},
        {20, 20, {3, 4, 2, 2}, 9, 11, 1},
    };
    std::mt19937 rng(20261224);
    for (int i = 0; i < 24; ++i) {
        const int sw = 1 + int(rng() % 300), sh = 1 + int(rng() % 200);
        const int fw = 1 + int(rng() % unsigned(sw)), fh = 1 + int(rng() % unsigned(sh));
        const int fx = int(rng() % unsigned(sw - fw + 1)), fy = int(rng() % unsigned(sh - fh + 1));
        cases.push_back({sw, sh, {fx, fy, fw, fh}, 1 + int(rng() % 400), 1 + int(rng() % 250), int(rng() % 9)});
    }
    return cases;
}

// Each size pair stretched in one, two and three bands of rows, with and without the red and
// blue swap, with AVX2 (where the processor has it) and with SSE2 alone, gives byte for byte
// what SDL_SoftStretchLinear gives for the whole picture, and writes nothing beside its rows.
TEST(SoftwareBlendTest, StretchedRowsAreSdlsLinearStretch) {
    KeepAvx2 keep;
    std::mt19937 rng(5);
    constexpr uint8_t kUntouched = 0xA5;
    for (const StretchCase& c : stretchCases()) {
        SCOPED_TRACE(describe(c));
        const int pitch = c.srcW * 4 + c.pitchExtra;
        std::vector<uint8_t> pixels(size_t(pitch) * size_t(c.srcH));
        for (uint8_t& b : pixels) b = uint8_t(rng());
        SDL_Surface* src =
            SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), c.srcW, c.srcH, 32, pitch, SDL_PIXELFORMAT_RGBA32);
        SDL_Surface* sdls = SDL_CreateRGBSurfaceWithFormat(0, c.w, c.h, 32, SDL_PIXELFORMAT_RGBA32);
        ASSERT_TRUE(src && sdls);
        SDL_Rect from = c.from;
        ASSERT_EQ(SDL_SoftStretchLinear(src, &from, sdls, nullptr), 0) << SDL_GetError();

        const int rowBytes = c.w * 4, dstPitch = rowBytes + 3;  // a pitch that is no multiple of 4
        for (const bool swap : {false, true}) {
            std::vector<uint8_t> want(size_t(rowBytes) * size_t(c.h));
            for (int y = 0; y < c.h; ++y) {
                const auto* row = static_cast<const uint8_t*>(sdls->pixels) + size_t(y) * size_t(sdls->pitch);
                uint8_t* to = &want[size_t(y) * size_t(rowBytes)];
                std::memcpy(to, row, size_t(rowBytes));
                if (swap)
                    for (int x = 0; x < c.w; ++x) std::swap(to[x * 4], to[x * 4 + 2]);
            }
            for (const bool avx2 : {true, false}) {
                allowAvx2(avx2);
                for (const int bands : {1, 2, 3}) {
                    SCOPED_TRACE(std::string(avx2 ? "" : "sse2, ") + (swap ? "swapped, " : "") +
                                 std::to_string(bands) + " bands");
                    std::vector<uint8_t> mine(size_t(dstPitch) * size_t(c.h), kUntouched);
                    for (int b = 0; b < bands; ++b) {
                        const int y0 = c.h * b / bands, y1 = c.h * (b + 1) / bands;
                        stretchLinearRows(src, c.from, mine.data(), dstPitch, c.w, c.h, y0, y1, swap);
                        int written = 0;
                        for (size_t i = size_t(y1) * size_t(dstPitch); i < mine.size(); ++i)
                            written += mine[i] != kUntouched;
                        ASSERT_EQ(written, 0) << "past row " << y1;
                    }
                    int differing = 0, padding = 0;
                    for (int y = 0; y < c.h; ++y) {
                        const uint8_t* row = &mine[size_t(y) * size_t(dstPitch)];
                        differing += std::memcmp(row, &want[size_t(y) * size_t(rowBytes)], size_t(rowBytes)) != 0;
                        for (int i = rowBytes; i < dstPitch; ++i) padding += row[i] != kUntouched;
                    }
                    EXPECT_EQ(differing, 0) << "rows differ";
                    EXPECT_EQ(padding, 0) << "bytes past the rows written";
                }
            }
        }
        SDL_FreeSurface(src);
        SDL_FreeSurface(sdls);
    }
}

// Parts outside the picture, empty or oversized sizes, a pitch shorter than a row and bands
// outside the rows write nothing; a band reaching past both ends is the whole picture.
TEST(SoftwareBlendTest, StretchWritesNothingWhereThereIsNothingToStretch) {
    std::mt19937 rng(9);
    SDL_Surface* src = noise(10, 8, SDL_PIXELFORMAT_RGBA32, rng);
    struct Refused {
        const char* what;
        SDL_Rect from;
        int w, h, pitch, y0, y1;
    };
    const Refused refused[] = {
        {"part past the right edge", {3, 0, 8, 8}, 5, 4, 20, 0, 4},
        {"part above the picture", {0, -1, 10, 8}, 5, 4, 20, 0, 4},
        {"empty part", {2, 2, 0, 3}, 5, 4, 20, 0, 4},
        {"no width", {0, 0, 10, 8}, 0, 4, 20, 0, 4},
        {"negative height", {0, 0, 10, 8}, 5, -4, 20, 0, 4},
        {"wider than SDL stretches", {0, 0, 10, 8}, 65536, 1, 65536 * 4, 0, 1},
        {"pitch shorter than a row", {0, 0, 10, 8}, 5, 4, 19, 0, 4},
        {"band before the rows", {0, 0, 10, 8}, 5, 4, 20, -3, 0},
        {"band after the rows", {0, 0, 10, 8}, 5, 4, 20, 4, 9},
        {"empty band", {0, 0, 10, 8}, 5, 4, 20, 2, 2},
    };
    for (const Refused& r : refused) {
        SCOPED_TRACE(r.what);
        std::vector<uint8_t> out(size_t(std::max(r.pitch, 20)) * size_t(std::max(r.h, 4)), 0xA5);
        stretchLinearRows(src, r.from, out.data(), r.pitch, r.w, r.h, r.y0, r.y1, true);
        EXPECT_EQ(std::count(out.begin(), out.end(), uint8_t(0xA5)), ptrdiff_t(out.size()));
    }
    std::vector<uint8_t> whole(5 * 4 * 4, 0), wide(5 * 4 * 4, 0);
    stretchLinearRows(src, {1, 1, 9, 7}, whole.data(), 20, 5, 4, 0, 4, false);
    stretchLinearRows(src, {1, 1, 9, 7}, wide.data(), 20, 5, 4, -3, 9, false);
    EXPECT_EQ(wide, whole);
    EXPECT_NE(std::count(whole.begin(), whole.end(), uint8_t(0)), ptrdiff_t(whole.size()));
    SDL_FreeSurface(src);
}

}  // namespace
}  // namespace cb
