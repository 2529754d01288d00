/*
 * Turns anchors, pivot, sizeDelta and the anchored position into a pivot-relative rect and a local
 * position, both derived from the parent's rect. Sizes are worked out on demand by climbing to the
 * root canvas; positions are stored in the transform and refreshed by LayoutIn. Before a position
 * is read or written, Adopt compares the transform with the last one written here and folds a move
 * from elsewhere into the anchored position.
 */
#include "engine/ui/rect_transform.h"

#include "engine/core/object.h"
#include "engine/ui/canvas.h"

namespace cw {

// Without a parent, or with one that has no RectTransform, the rect is empty: anchors then add
// nothing and the size is sizeDelta alone.
Rect RectTransform::ParentRect() const {
  GameObject* parent = gameObject().parent();
  if (!parent) return {};
  if (auto* prt = parent->GetComponent<RectTransform>()) return prt->rect();
  return {};
}

Rect RectTransform::rect() const {
  // Ends the climb through the parents: a root canvas takes its size from the canvas, not from its
  // anchors.
  if (auto* canvas = gameObject().GetComponent<Canvas>(); canvas && canvas->isRootCanvas()) {
    const Vec2 s = canvas->canvasSize();
    return {-pivot.x * s.x, -pivot.y * s.y, s.x, s.y};
  }
  return RectIn(ParentRect());
}

Rect RectTransform::RectIn(const Rect& pr) const {
  // With a parent 800 wide, anchors 0.25 to 0.75 and sizeDelta 20, the width is 800 * 0.5 + 20 =
  // 420; pivot 0.5 then puts the left edge at -210.
  const Vec2 s{pr.width * (anchorMax.x - anchorMin.x) + sizeDelta.x,
               pr.height * (anchorMax.y - anchorMin.y) + sizeDelta.y};
  return {-pivot.x * s.x, -pivot.y * s.y, s.x, s.y};
}

Vec2 RectTransform::ReferencePoint(const Rect& pr) const {
  const float ax = anchorMin.x + (anchorMax.x - anchorMin.x) * pivot.x;
  const float ay = anchorMin.y + (anchorMax.y - anchorMin.y) * pivot.y;
  return {pr.x + pr.width * ax, pr.y + pr.height * ay};
}

void RectTransform::Adopt(const Rect& parentRect) const {
  const Vec2 local = transform().localPosition().xy();
  if (!synced_ || !(local == written_)) {
    anchored_ = local - ReferencePoint(parentRect);
    written_ = local;
    synced_ = true;
  }
}

Vec2 RectTransform::anchoredPosition() const {
  Adopt();
  return anchored_;
}

void RectTransform::SetAnchoredPosition(Vec2 p) {
  anchored_ = p;
  synced_ = true;
  Layout();
}

void RectTransform::Layout() {
  if (auto* canvas = gameObject().GetComponent<Canvas>(); canvas && canvas->isRootCanvas()) return;
  LayoutIn(ParentRect());
}

void RectTransform::LayoutIn(const Rect& parentRect) {
  Adopt(parentRect);
  const Vec2 want = ReferencePoint(parentRect) + anchored_;
  Vec3 lp = transform().localPosition();
  // z is carried over, since layout decides only x and y.
  if (!(lp.xy() == want)) transform().SetLocalPosition({want.x, want.y, lp.z});
  written_ = want;
}

void RectTransform::SetWidth(float w) {
  sizeDelta.x = w - ParentRect().width * (anchorMax.x - anchorMin.x);
}
void RectTransform::SetHeight(float h) {
  sizeDelta.y = h - ParentRect().height * (anchorMax.y - anchorMin.y);
}

Vec2 RectTransform::ScreenToLocal(Vec2 screen) const {
  return transform().LocalToWorld().Inverse().Apply(screen);
}

bool RectTransform::ContainsScreenPoint(Vec2 screen) const {
  const Vec2 l = ScreenToLocal(screen);
  const Rect r = rect();
  return l.x >= r.x && l.x <= r.x + r.width && l.y >= r.y && l.y <= r.y + r.height;
}

bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vec2 screen, Vec2& local) {
  local = rect.ScreenToLocal(screen);
  return rect.ContainsScreenPoint(screen);
}

}  // namespace cw
