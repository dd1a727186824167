#include "platform/backends/desktop/SoftwareBlend.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

namespace cb {
namespace {

SDL_Surface* noise(int w, int h, Uint32 format, std::mt19937& rng) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, format);
    auto* p = static_cast<uint8_t*>(s->pixels);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w * 4; ++x) {
            uint8_t v = uint8_t(rng());
            // Alphas of 0 and 255 are the common ones in text runs and pictures.
            if (x % 4 == 3 && (x / 4) % 3 == 0) v = (x / 4) % 2 ? 255 : 0;
            p[y * s->pitch + x] = v;
        }
    return s;
}

// The blend gives, byte for byte, what SDL's own blit with the same colour and alpha
// modulation and blending gives: for text runs (ABGR) and pictures (ARGB) on the ARGB target,
// at widths that leave pixels beside the vector loop.
TEST(SoftwareBlendTest, GivesSdlsPixelsForModulatedBlending) {
    std::mt19937 rng(7);
    const SDL_Color mods[] = {{30, 30, 30, 255}, {255, 255, 255, 128}, {200, 100, 50, 77},
                              {255, 255, 255, 1}, {0, 0, 0, 255},      {255, 0, 255, 254}};
    for (const Uint32 format : {SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_ABGR8888}) {
        for (const SDL_Color& mod : mods) {
            SCOPED_TRACE(std::string(SDL_GetPixelFormatName(format)) + " mod " + std::to_string(mod.r) + "," +
                         std::to_string(mod.g) + "," + std::to_string(mod.b) + "," + std::to_string(mod.a));
            SDL_Surface* src = noise(21, 7, format, rng);
            SDL_Surface* mine = noise(30, 12, SDL_PIXELFORMAT_ARGB8888, rng);
            SDL_Surface* sdls = SDL_CreateRGBSurfaceWithFormat(0, 30, 12, 32, SDL_PIXELFORMAT_ARGB8888);
            std::memcpy(sdls->pixels, mine->pixels, size_t(mine->pitch) * 12);
            SDL_Rect from{2, 1, 17, 5}, to{9, 4, 17, 5};
            SDL_SetSurfaceColorMod(src, mod.r, mod.g, mod.b);
            SDL_SetSurfaceAlphaMod(src, mod.a);
            SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_BLEND);
            SDL_Rect at = to;
            ASSERT_EQ(SDL_BlitSurface(src, &from, sdls, &at), 0) << SDL_GetError();
            blendModulated(src, from, mine, to, mod);
            const auto* a = static_cast<const uint8_t*>(mine->pixels);
            const auto* b = static_cast<const uint8_t*>(sdls->pixels);
            int differing = 0;
            for (int i = 0; i < mine->pitch * 12; ++i) differing += a[i] != b[i];
            EXPECT_EQ(differing, 0);
            SDL_FreeSurface(src);
            SDL_FreeSurface(mine);
            SDL_FreeSurface(sdls);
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

// Plain blending of a text run (ABGR) onto the ARGB target: SDL's own blit, byte for byte.
TEST(SoftwareBlendTest, GivesSdlsPixelsForPlainBlendingOfTextRuns) {
    std::mt19937 rng(11);
    SDL_Surface* src = noise(21, 7, SDL_PIXELFORMAT_ABGR8888, rng);
    SDL_Surface* mine = noise(30, 12, SDL_PIXELFORMAT_ARGB8888, rng);
    SDL_Surface* sdls = SDL_CreateRGBSurfaceWithFormat(0, 30, 12, 32, SDL_PIXELFORMAT_ARGB8888);
    std::memcpy(sdls->pixels, mine->pixels, size_t(mine->pitch) * 12);
    SDL_Rect from{1, 0, 19, 7}, to{5, 3, 19, 7};
    SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_BLEND);
    SDL_Rect at = to;
    ASSERT_EQ(SDL_BlitSurface(src, &from, sdls, &at), 0) << SDL_GetError();
    blendPlain(src, from, mine, to);
    const auto* a = static_cast<const uint8_t*>(mine->pixels);
    const auto* b = static_cast<const uint8_t*>(sdls->pixels);
    int differing = 0;
    for (int i = 0; i < mine->pitch * 12; ++i) differing += a[i] != b[i];
    EXPECT_EQ(differing, 0);
    SDL_FreeSurface(src);
    SDL_FreeSurface(mine);
    SDL_FreeSurface(sdls);
}

}  // namespace
}  // namespace cb
