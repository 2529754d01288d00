/*
 * Turns images into quads or triangle fans in the renderer's draw list. The event system's overlay
 * pass lays out the canvases first and then calls Populate with the graphic's state tint, so the
 * rect and transform read here are already placed. Image maps its sprite to texture coordinates
 * and cuts position and texture by the same fill fraction, so a partial fill crops the picture
 * instead of squeezing it. RawImage draws its whole rect with its own uvRect.
 */
#include "engine/ui/graphic.h"

#include <algorithm>
#include <cmath>

#include "engine/core/object.h"
#include "engine/ui/rect_transform.h"

namespace cw {

RectTransform* Graphic::rectTransform() const { return gameObject().GetComponent<RectTransform>(); }

void Image::SetFillAmount(float amount) {
  // NaN would pass through clamp and then fail both fill range tests in Populate, reaching the
  // geometry.
  fillAmount_ = std::isnan(amount) ? 0.f : std::clamp(amount, 0.f, 1.f);
}

namespace {
// The sprite's rect as texture coordinates.
Rect SpriteUv(const Sprite* s, const Texture** texture) {
  *texture = nullptr;
  if (!s) return {0, 0, 1, 1};
  const Texture* t = s->texture.get();
  *texture = t;
  if (!t || t->width() < 1 || t->height() < 1) return {0, 0, 1, 1};
  const float w = static_cast<float>(t->width()), h = static_cast<float>(t->height());
  return {s->rect.x / w, s->rect.y / h, s->rect.width / w, s->rect.height / h};
}

// Point on the square [-1, 1]^2 boundary in direction `a` (radians).
Vec2 SquarePoint(float a) {
  const float c = std::cos(a), s = std::sin(a);
  // The larger of the two is at least about 0.707, so the division is never by zero.
  const float m = std::max(std::fabs(c), std::fabs(s));
  return {c / m, s / m};
}
}  // namespace

void Image::Populate(DrawList& list, Color tint) {
  RectTransform* rt = rectTransform();
  if (!rt) return;
  const Affine2 m = transform().LocalToWorld();
  const Rect r = rt->rect();
  const Texture* tex = nullptr;
  const Sprite* sp = sprite.get();
  const Rect uv = SpriteUv(sp, &tex);
  if (sp && !tex) return;  // the sprite's texture is gone: nothing to show
  const Color c = Multiply(color, tint);
  if (type == Type::kSimple || fillAmount_ >= 1.f) {
    list.AddQuad(tex, m, r, uv, c);
    return;
  }
  if (fillAmount_ <= 0.f) return;
  const float f = fillAmount_;
  if (fillMethod == FillMethod::kHorizontal) {
    // With x 0, width 200 and fill 0.25 from the right, the quad starts at 150 and is 50 wide.
    const bool fromRight = fillOrigin == 1;
    const float w = r.width * f, uw = uv.width * f;
    list.AddQuad(tex, m, {fromRight ? r.x + r.width - w : r.x, r.y, w, r.height},
                 {fromRight ? uv.x + uv.width - uw : uv.x, uv.y, uw, uv.height}, c);
    return;
  }
  if (fillMethod == FillMethod::kVertical) {
    const bool fromTop = fillOrigin == 1;
    const float h = r.height * f, uh = uv.height * f;
    list.AddQuad(tex, m, {r.x, fromTop ? r.y + r.height - h : r.y, r.width, h},
                 {uv.x, fromTop ? uv.y + uv.height - uh : uv.y, uv.width, uh}, c);
    return;
  }
  // Radial: a fan from the centre over the swept part of the rect; corners inside the sweep are
  // vertices, so the outline is exact.
  constexpr float kPi = 3.14159265358979f;
  const float starts[4] = {-kPi / 2, 0, kPi / 2, kPi};
  // Origins 0 to 3 start at the bottom, right, top and left edge centres.
  const float start = starts[std::clamp(fillOrigin, 0, 3)];
  const float dir = fillClockwise ? -1.f : 1.f;
  const float sweep = f * 2 * kPi;
  std::vector<float> angles{0};
  for (int k = 0; k < 4; ++k) {
    const float corner = kPi / 4 + k * kPi / 2;
    // Distance along the sweep direction from the start to this corner.
    float d = dir > 0 ? corner - start : start - corner;
    // Adding two turns keeps fmod's operand positive, so d lands in [0, 2 pi).
    d = std::fmod(d + 4 * kPi, 2 * kPi);
    // At fill 0.125 a corner coincides with the sweep's end and would add an empty triangle.
    if (d > 1e-5f && d < sweep - 1e-5f) angles.push_back(d);
  }
  angles.push_back(sweep);
  // Corners were found in counter-clockwise order from pi/4, but the fan needs them by distance
  // along the sweep. Origin 2, clockwise, fill 0.25 gives 0, pi/4, pi/2: top centre, top right
  // corner, right centre.
  std::sort(angles.begin(), angles.end());
  const Color32 c32 = ToColor32(c);
  std::vector<DrawVertex> v;
  std::vector<int> idx;
  auto vertexAt = [&](Vec2 n) {  // n in [-1, 1]^2
    // Angles are measured on the square and then stretched, so a fill of 0.125 ends on a corner at
    // any aspect ratio.
    const float fx = (n.x + 1) * 0.5f, fy = (n.y + 1) * 0.5f;
    return DrawVertex{m.Apply({r.x + fx * r.width, r.y + fy * r.height}),
                      {uv.x + fx * uv.width, uv.y + fy * uv.height},
                      c32};
  };
  v.push_back(vertexAt({0, 0}));
  for (float a : angles) v.push_back(vertexAt(SquarePoint(start + dir * a)));
  for (int i = 1; i + 1 < static_cast<int>(v.size()); ++i) idx.insert(idx.end(), {0, i, i + 1});
  list.AddTriangles(tex, v, idx);
}

void RawImage::Populate(DrawList& list, Color tint) {
  RectTransform* rt = rectTransform();
  if (!rt) return;
  const Texture* tex = texture.get();
  list.AddQuad(tex, transform().LocalToWorld(), rt->rect(), uvRect, Multiply(color, tint));
}

}  // namespace cw
