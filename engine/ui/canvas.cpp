#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/input.h"
#include "engine/core/object.h"
#include "engine/ui/rect_transform.h"

namespace cw {

float CanvasScaler::ComputeScale(float w, float h) const {
  if (uiScaleMode == ScaleMode::kConstantPixelSize) return scaleFactor > 0 ? scaleFactor : 1.f;
  if (!(referenceResolution.x > 0) || !(referenceResolution.y > 0) || !(w > 0) || !(h > 0))
    return 1.f;
  const float m = std::clamp(matchWidthOrHeight, 0.f, 1.f);
  const float lw = std::log2(w / referenceResolution.x), lh = std::log2(h / referenceResolution.y);
  return std::pow(2.f, lw + (lh - lw) * m);
}

bool Canvas::isRootCanvas() const {
  for (GameObject* p = gameObject().parent(); p; p = p->parent())
    if (p->GetComponent<Canvas>()) return false;
  return true;
}

float Canvas::scaleFactor() const {
  auto* scaler = gameObject().GetComponent<CanvasScaler>();
  return scaler ? scaler->ComputeScale(static_cast<float>(Screen::width()),
                                       static_cast<float>(Screen::height()))
                : 1.f;
}

Vec2 Canvas::canvasSize() const {
  const float s = scaleFactor();
  return {Screen::width() / s, Screen::height() / s};
}

namespace {
// Below a root canvas no object is a root canvas: each is placed in its parent's rect, which is
// handed down (an object without a RectTransform gives its children the empty rect).
void LayoutTree(GameObject& o, const Rect& parentRect) {
  Rect mine{};
  if (auto* rt = o.GetComponent<RectTransform>()) {
    rt->LayoutIn(parentRect);
    mine = rt->RectIn(parentRect);
  }
  for (const auto& c : o.children()) LayoutTree(*c, mine);
}
}  // namespace

void Canvas::UpdateLayout() {
  if (!isRootCanvas()) return;
  const float s = scaleFactor();
  // Root canvases are screen-space: their parent (if any) is ignored on purpose.
  transform().SetLocalPosition({Screen::width() * 0.5f, Screen::height() * 0.5f, 0});
  transform().SetLocalEulerAngles({});
  transform().SetLocalScale({s, s, 1});
  Rect mine{};
  if (auto* rt = gameObject().GetComponent<RectTransform>()) {
    rt->pivot = {0.5f, 0.5f};
    mine = rt->rect();
  }
  for (const auto& c : gameObject().children()) LayoutTree(*c, mine);
}

}  // namespace cw
