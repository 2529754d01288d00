#pragma once
// Immediate-mode drawing into render textures: our software rasteriser.
//
// One documented per-app context holds the active target and a projection stack. A projection is a
// pixel projection of size (w, h) with (0, 0) at the top left and (w, h) at the bottom right; it is
// stretched over the whole active target, so a projection of the target's own size maps one unit to
// one pixel. Pixels are covered when their centre lies inside the shape (top-left rule on edges).
// Shading and blending are those of the material's built-in shader (shader.h).

#include <cstdint>
#include <span>

#include "engine/core/math.h"
#include "engine/gfx/material.h"
#include "engine/gfx/render_texture.h"
#include "engine/gfx/texture.h"

namespace cw {

struct GfxVertex {
  Vec2 position;  // in projection units
  Vec2 uv{0.5f, 0.5f};
  Color color{1, 1, 1, 1};
};

namespace Graphics {

// The render texture that draws go to (nullptr: none; draws then write an error line).
void SetActive(RenderTexture* target);
RenderTexture* active();

// Save and restore the projection (and the active target, as the canvases expect).
void PushState();
void PopState();
// Pixel projection with (0, 0) top left and (width, height) bottom right.
void LoadPixelProjection(float width, float height);

// Draws `texture` stretched over `rect` (projection units; the texture's top row at the rect's top)
// through `material`. A null material draws the texture as is (blend one / zero).
void DrawTexture(const Rect& rect, const Texture* texture, const Material* material);
// A triangle strip / a list of quads (4 vertices each, split 0-1-2, 0-2-3) through the material's
// first pass. The vertex colour replaces the material colour.
void DrawTriangleStrip(std::span<const GfxVertex> vertices, const Material* material);
void DrawQuads(std::span<const GfxVertex> vertices, const Material* material);
// Triangles given as index triples into `vertices`, in order, as one draw (a texture that is the
// target is read as it was before the draw). An index past the vertices draws nothing and writes
// an error line.
void DrawTriangles(std::span<const GfxVertex> vertices, std::span<const uint32_t> indices,
                   const Material* material);
// Triangle lists of one colour and one texture coordinate are filled row by row in spans; off,
// every triangle is scanned over its bounding box alone. Both give the same pixels: the
// per-triangle fill stays as the reference that tests and benchmarks compare against.
void SetSpanFill(bool on);
// Draws that leave most of their target as it was write only what they change (on by default):
// a clear of a canvas that is mostly clear already, a picture drawn over itself through a
// scribble material where its paint is empty. Off, they write every pixel as a plain draw does;
// both give the same pixels, and the plain way stays as the reference that tests and benchmarks
// compare against.
void SetPartialDraws(bool on);
bool partialDraws();
// From now on the blends use the portable loop (what a build without x86 vector code runs), as
// CW_GFX_BLEND=generic would; for timing what an ARM phone gets.
void UsePortableLoops();
// Fills the whole active target with `color`.
void Clear(Color color);
// Copies `source` into the whole of `target` (nearest texel when the sizes differ); through
// `material` when given (the source is its "_MainTex").
void Blit(const Texture* source, RenderTexture* target, const Material* material = nullptr);

// The stamp blend loop in use: "avx2", "sse2" or "generic". The widest the CPU runs unless the
// environment's CW_GFX_BLEND names another (the tests run each loop on one machine).
const char* StampLoop();

}  // namespace Graphics
}  // namespace cw
