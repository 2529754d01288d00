/*
 * Draws one stroke segment at a time with immediate calls to cw::Graphics, keeping nothing between
 * calls: the caller supplies both end points and all settings. Both drawing functions turn away a
 * segment of no length before doing other work. SetPenBlend changes a material, so it has to run
 * before the draws that should use the new blend.
 */
#include "game/canvas/brush_stroke.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/gfx/graphics.h"
#include "engine/log/log.h"

namespace brush {

int LerpDraw(cw::Vec3 current, cw::Vec3 prev, const StampRow& row, const char* owner) {
  const float dx = current.x - prev.x, dy = current.y - prev.y;
  const float d = std::sqrt(dx * dx + dy * dy);
  // Written as a negated comparison so that a NaN distance is rejected too. It comes before the
  // pen check, so a resting pointer logs no error.
  if (!(d > 0)) return 0;
  if (!row.pen) {
    cw::Log::Error(std::string(owner) + ": no pen texture to stamp");
    return -1;
  }
  const float w = row.brushScale * static_cast<float>(row.pen->width());
  const float h = row.brushScale * static_cast<float>(row.pen->height());
  // The shorter side sets the spacing, so stamps stay equally dense in every direction for a long,
  // narrow pen. A 100 x 50 pen at scale 1 with damp 0.5 gives a step of 25.
  const float step = std::min(w, h) * row.drawLerpDamp;
  if (!(step > 0)) {
    cw::Log::Error(std::string(owner) + ": stamp step is 0 (brushScale " +
                   std::to_string(row.brushScale) + ", drawLerpDamp " +
                   std::to_string(row.drawLerpDamp) + "); nothing drawn");
    return -1;
  }
  int stamps = 0;
  // With a step of 25 and a distance of 60, stamps fall at 0, 25 and 50. The point at 60 is left
  // out because the next segment starts there, and stamping it twice would darken a translucent
  // stroke.
  for (float t = 0; t < d; t += step) {
    const float k = t / d;
    const float qx = prev.x + dx * k, qy = prev.y + dy * k;
    const cw::Rect r{qx - w * 0.5f, qy - h * 0.5f, w, h};
    // Stamps wholly outside the canvas are skipped and not counted, so a result of 0 can also mean
    // that the segment lay off the canvas.
    if (row.drawOutside || Intersect(r, row.bounds)) {
      cw::Graphics::DrawTexture(r, row.pen, row.material);
      ++stamps;
    }
  }
  return stamps;
}

bool VectorGraphicDraw(cw::Vec3 current, cw::Vec3 prev, const Band& band) {
  const cw::Vec3 delta = current - prev;
  const float d = delta.Length();
  if (!(d > 0)) return false;
  const float r =
      band.pen ? band.brushScale * static_cast<float>(band.pen->width()) * 0.5f : band.brushScale;
  if (!band.drawOutside && !Intersect({current.x - r, current.y - r, r, r}, band.bounds))
    return false;
  const cw::Vec2 p = prev.xy(), c = current.xy();
  auto vert = [&](cw::Vec2 pos) { return cw::GfxVertex{pos, {0.5f, 0.5f}, band.color}; };
  // The strip of round caps and sides, then the straight middle as one quad: one draw, so the
  // whole band is filled in one pass of spans.
  std::vector<cw::GfxVertex> verts;
  verts.reserve(200);
  // Runs 32 times, from -0.2 to 6.2 radians, slightly more than a full turn, so the circle closes
  // without a gap. At six vertices a turn that makes 192, plus four for the middle, within the 200
  // reserved.
  for (float a = -0.2f; a + 0.2f < 6.28318f; a += 0.2f) {
    const cw::Vec2 e0{std::sin(a), std::cos(a)}, e1{std::sin(a + 0.2f), std::cos(a + 0.2f)};
    verts.push_back(vert(p));
    verts.push_back(vert(p + e0 * r));
    verts.push_back(vert(p + e1 * r));
    verts.push_back(vert(c));
    verts.push_back(vert(c + e0 * r));
    verts.push_back(vert(c + e1 * r));
  }
  const uint32_t strip = static_cast<uint32_t>(verts.size());
  // Measured without z, unlike d above. A move in z alone gives 0 here, and the zero normal avoids
  // a division by zero: the middle quad collapses and the caps still draw a disc.
  const float len = std::sqrt(delta.x * delta.x + delta.y * delta.y);
  const cw::Vec2 n = len > 0 ? cw::Vec2{delta.x / len, delta.y / len} : cw::Vec2{0, 0};
  // The corners lie r to either side of the line. For direction (1, 0) and r = 10 they are 10
  // above and below each end.
  verts.push_back(vert(p + cw::Vec2{-r * n.y, r * n.x}));
  verts.push_back(vert(p + cw::Vec2{r * n.y, -r * n.x}));
  verts.push_back(vert(c + cw::Vec2{r * n.y, -r * n.x}));
  verts.push_back(vert(c + cw::Vec2{-r * n.y, r * n.x}));
  std::vector<uint32_t> idx;
  idx.reserve(3 * strip);
  // Unrolls the strip into separate triangles so that it can share one index list with the quad:
  // 190 triangles and the quad's two fill exactly the 576 indices reserved.
  for (uint32_t i = 0; i + 2 < strip; ++i) idx.insert(idx.end(), {i, i + 1, i + 2});
  idx.insert(idx.end(), {strip, strip + 1, strip + 2, strip, strip + 2, strip + 3});
  cw::Graphics::DrawTriangles(verts, idx, band.material);
  return true;
}

void SetPenBlend(cw::Material& pen, bool erase, bool line, std::optional<int> paintDst) {
  using namespace cw;
  pen.SetFloat("_Cutoff", 0);
  if (erase) {
    pen.SetFloat("_BlendSrc", kBlendZero);
    pen.SetFloat("_BlendDst", kBlendOneMinusSrcAlpha);
    if (line) pen.SetFloat("_FactorA", 0);
    return;
  }
  pen.SetFloat("_BlendSrc", kBlendSrcAlpha);
  if (line) {
    // Both factors are written again here because erasing with the same material leaves _FactorA
    // at 0.
    pen.SetFloat("_BlendDst", kBlendOneMinusSrcAlpha);
    pen.SetFloat("_FactorA", 1);
  } else if (paintDst) {
    pen.SetFloat("_BlendDst", static_cast<float>(*paintDst));
  }
}

}  // namespace brush
