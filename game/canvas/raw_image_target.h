#pragma once
// The UI raw image as a Painter's canvas: the rectangle of its RectTransform, and the raw image shows
// the painter's render texture. A Painter with isUGUI adds one to its object when it finds a raw image
// there, so scene files need only the RawImage.

#include "engine/core/behaviour.h"
#include "game/canvas/painter_ui_target.h"

namespace cw {
class GameObject;
}

class RawImagePainterTarget : public cw::Component, public PainterUiTarget {
 public:
  cw::Vec2 painterRectSize() const override;
  cw::Vec2 painterRectPivot() const override;
  void ShowPainterTexture(cw::Texture* texture) override;

  // The object's UI target: one already there, or one made for its raw image; nullptr otherwise.
  static PainterUiTarget* For(cw::GameObject& object);
};
