#pragma once
// Where a UI object is drawn, as a rectangle on the logical screen, for tests that read its pixels.

#include <gtest/gtest.h>

#include <ostream>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/ui/rect_transform.h"

namespace washing_test {

// A rectangle in logical screen pixels, origin bottom left.
struct Box {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool Overlaps(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
  // A point of the screen, edges included.
  bool Contains(cw::Vec2 p) const { return p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1; }
  // A pixel, whose square lies within the box.
  bool Contains(int x, int y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
  bool Inside(const Box& o) const { return x0 >= o.x0 && x1 <= o.x1 && y0 >= o.y0 && y1 <= o.y1; }
};
inline std::ostream& operator<<(std::ostream& os, const Box& b) {
  return os << "[" << b.x0 << ", " << b.y0 << " .. " << b.x1 << ", " << b.y1 << "]";
}

// Where a UI object is drawn: its rect around its world position (the logical screen point).
inline Box UiBox(cw::GameObject* o) {
  auto* rt = o ? o->GetComponent<cw::RectTransform>() : nullptr;
  EXPECT_NE(rt, nullptr) << (o ? o->Path() : "none") << " has no RectTransform";
  if (!rt) return {};
  const cw::Vec3 p = o->transform().position();
  const cw::Vec3 s = o->transform().lossyScale();
  const cw::Rect r = rt->rect();
  return {p.x + r.x * s.x, p.y + r.y * s.y, p.x + (r.x + r.width) * s.x, p.y + (r.y + r.height) * s.y};
}

}  // namespace washing_test
