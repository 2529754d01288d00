#pragma once
// The renderer's own triangle rasteriser: draws straight into an ARGB8888 pixel buffer (the
// offscreen SDL_Surface, or a software window's frame), one horizontal span per row. SDL's
// software triangle path reads every texel through its generic per-pixel blitter, is several
// times too slow for a full frame and breaks on big quads, so headless frames and windows on
// SDL's software renderer are drawn here; GPU windows keep SDL_RenderGeometry.
//
// Rules, chosen so the picture matches what SDL and a GPU draw:
//   - coverage: pixel centres, top-left fill rule, so quads split in two triangles and
//     neighbouring quads share edges without gaps or double blending;
//   - sampling: nearest texel at the pixel centre, u * width (u = 1 is the far edge of the last
//     texel), clamped to the texture;
//   - colour: texel times vertex colour (interpolated when the vertices differ), then straight
//     alpha "over" the target with SDL's integer blend (dst = src * a + dst * (1 - a),
//     dst alpha = a + dst alpha * (1 - a));
//   - clipping to a rectangle of the target.
// On x86-64 the span loops blend 4 (SSE2) or 8 (AVX2) pixels at once in 16-bit lanes, on AArch64
// 4 (NEON), and the portable level byte loops the compiler vectorises, all with the same integer
// steps as the one-pixel loop, so every level draws the same bits.

#include <cstdint>
#include <span>

#include "engine/gfx/texture.h"
#include "engine/render/raster_pool.h"

namespace cw {

// A pixel buffer to draw into: 0xAARRGGBB words, `stride` words per row, row 0 at the top.
struct RasterTarget {
  uint32_t* pixels = nullptr;
  int stride = 0;
  int width = 0, height = 0;
  // Pixels outside [clipX0, clipX1) x [clipY0, clipY1) are never written.
  int clipX0 = 0, clipY0 = 0, clipX1 = 0, clipY1 = 0;
};

// A texture to sample: 0xAARRGGBB words, `width` per row; row 0 is sampled at v = 0.
struct RasterTexture {
  const uint32_t* pixels = nullptr;
  int width = 0, height = 0;
  // Optional: for each row, the first and last column that may hold a texel that is not fully
  // transparent (first > last: none), two words a row. Pixels that would read only columns
  // outside are left alone without reading them (a transparent texel changes nothing).
  const int32_t* rowSpans = nullptr;
};

// x, y in target pixels (y down; a pixel's centre is at +0.5); u, v over 0..1 of the texture.
struct RasterVertex {
  float x = 0, y = 0;
  float u = 0, v = 0;
  Color32 color{255, 255, 255, 255};
};

// The 0xAARRGGBB word of a colour.
constexpr uint32_t PackArgb(Color32 c) {
  return static_cast<uint32_t>(c.a) << 24 | static_cast<uint32_t>(c.r) << 16 |
         static_cast<uint32_t>(c.g) << 8 | c.b;
}

// `src` (straight alpha) over `dst`, with SDL's integer arithmetic.
uint32_t BlendOver(uint32_t dst, uint32_t src);

// Draws one triangle; `texture` nullptr draws the vertex colours alone. Degenerate, non-finite
// or fully clipped triangles draw nothing. Vertices further than about a million pixels from
// the target are pulled in to that distance (nothing that large is on any screen).
void RasterTriangle(const RasterTarget& target, const RasterTexture* texture, const RasterVertex& a,
                    const RasterVertex& b, const RasterVertex& c);

// One triangle of a frame: its texture (pixels nullptr for none) and corners.
struct RasterItem {
  RasterTexture texture;
  RasterVertex corners[3];
};

// Draws `items` in order. The target's clip rectangle is cut into horizontal bands drawn on up to
// `threads` threads at once; every pixel still sees the triangles in order, so the picture is the
// same for any thread count.
// Bands run on `pool`'s threads (at most one band per thread).
void RasterItems(const RasterTarget& target, std::span<const RasterItem> items, RasterPool& pool);
// The same on a pool made for this call alone.
void RasterItems(const RasterTarget& target, std::span<const RasterItem> items, int threads);

// A rectangle of target pixels, half open.
struct RasterArea {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};
// Draws `items` in order inside each of `areas` (each also cut to the target's clip rectangle),
// as RasterItems would with the clip set to each in turn, but with one round of bands for all of
// them and each area visiting only the triangles that reach it. Areas should not overlap (an
// overlap is blended twice).
void RasterItemsIn(const RasterTarget& target, std::span<const RasterItem> items,
                   std::span<const RasterArea> areas, RasterPool& pool);

// How many pixels the span loops blend at once. kScalar is the plain one-pixel loop, the reference
// every other level matches bit for bit. kPortable is plain C++ in chunks of bytes that the
// compiler vectorises for whatever CPU it builds for (what a build without hand-written vector
// code, an ARM phone's "portable" path, gets); the hand-written ones are kSse2 and kAvx2 on
// x86-64, kNeon on AArch64. The chunked levels also take shortcuts that give the same bits
// (opaque runs stored straight, unscaled rows read straight from the texture).
enum class RasterSimd { kScalar, kSse2, kAvx2, kNeon, kPortable };
// The level in use: the widest this CPU runs, unless SetRasterSimd chose another.
RasterSimd CurrentRasterSimd();
// Chooses a level for every later span (tests compare them); false, changing nothing, when the
// CPU cannot run it. Not to be called while a frame is being drawn.
bool SetRasterSimd(RasterSimd level);

}  // namespace cw
