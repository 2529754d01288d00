/*
 * Reads the size and pivot from the object's RectTransform at each call, shows the painter's
 * texture on its raw image, and finds or adds the target itself.
 */
#include "game/canvas/raw_image_target.h"

#include "engine/core/object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

cw::Vec2 RawImagePainterTarget::painterRectSize() const {
  auto* rt = gameObject().GetComponent<cw::RectTransform>();
  // A zero size makes Painter::MapPoint reject the point instead of dividing by it.
  return rt ? rt->size() : cw::Vec2{};
}

cw::Vec2 RawImagePainterTarget::painterRectPivot() const {
  auto* rt = gameObject().GetComponent<cw::RectTransform>();
  return rt ? rt->pivot : cw::Vec2{0.5f, 0.5f};
}

void RawImagePainterTarget::ShowPainterTexture(cw::Texture* texture) {
  if (auto* image = gameObject().GetComponent<cw::RawImage>()) image->texture = texture;
}

PainterUiTarget* RawImagePainterTarget::For(cw::GameObject& object) {
  // Any live component with the interface wins, so repeated calls do not add a second target.
  for (const auto& c : object.components())
    if (auto* ui = dynamic_cast<PainterUiTarget*>(c.get()); ui && c->alive()) return ui;
  if (!object.GetComponent<cw::RawImage>()) return nullptr;
  return object.AddComponent<RawImagePainterTarget>();
}
