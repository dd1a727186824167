#pragma once
#include <SDL.h>

#include <cstddef>
#include <cstdint>

namespace cb {

// The copy SDL's software renderer makes from src's part `from` to dst's part `to` (same
// size, inside both surfaces) with colour and alpha modulation and blending, where SDL takes
// its generic per-pixel loop: the same arithmetic, in vectors, so the pixels are the same.
// Each channel is modulated, the colours premultiplied by the modulated alpha a, then
// d = s + (255 - a) * d / 255, the alpha likewise. src is ARGB8888 or ABGR8888, dst ARGB8888.
// Threads may blend at once into disjoint rows of one target.
void blendModulated(const SDL_Surface* src, SDL_Rect from, SDL_Surface* dst, SDL_Rect to, SDL_Color mod);

// The same for plain blending of an ABGR8888 source (text runs) onto ARGB8888, where SDL takes
// its general per-pixel loop: d += (s - d) * a >> 8 for the colours, a + (d * (255 - a) >> 8)
// for the alpha; nothing where a is 0 and the source itself where it is 255.
void blendPlain(const SDL_Surface* src, SDL_Rect from, SDL_Surface* dst, SDL_Rect to);

// A new ARGB8888 surface of an RGBA32 (ABGR8888) one: R and B change places, the bytes of
// SDL_ConvertSurfaceFormat without its general per-pixel loop. Null when it cannot be made.
SDL_Surface* toArgb8888(const SDL_Surface* rgba);
// The same swap in place: RGBA32 pixels in a 32-bit surface become ARGB8888 ones.
void swapRedAndBlue(SDL_Surface* s);

// Rows [y0, y1) of the linear stretch of `from` (a part of src, 32-bit pixels) to a w x h
// picture: exactly the bytes SDL_SoftStretchLinear gives for the whole, written to dst rows
// y0..y1-1 (dst points at row 0 of a w x h buffer with dstPitch bytes a row), so the rows may be
// split between threads and any split gives the same bytes. With swapRedAndBlue the first and
// third byte of every pixel change places on the way (RGBA32 in, ARGB8888 out). Nothing is
// written when `from` is empty or not inside src, w or h is not positive, dstPitch is less
// than w * 4, or a size exceeds 65535 (where SDL refuses too); rows outside 0..h-1 are left out.
void stretchLinearRows(const SDL_Surface* src, SDL_Rect from, uint8_t* dst, int dstPitch, int w, int h, int y0,
                       int y1, bool swapRedAndBlue);

// Whether every pixel of `pixels` RGBA (or ARGB / ABGR in memory order with alpha last) pixels
// is opaque: every fourth byte, from byte 3 on, is 255. True for none; rgba need not be aligned.
bool allOpaque(const uint8_t* rgba, size_t pixels);

// SDL_FillRect's pixels for `to` (inside dst) of a 32-bit surface: every pixel `value`. With
// ordinary stores, kept in the cache for the drawing that follows, where SDL streams them.
void fillPixels(SDL_Surface* dst, SDL_Rect to, Uint32 value);

// Everything here uses AVX2 where the processor has it; false keeps it to SSE2 (the same
// bytes), so tests and benchmarks reach both. Returns the previous setting. Safe to call while
// other threads blend; a call already running keeps the path it took.
bool allowAvx2(bool allowed);

}  // namespace cb
