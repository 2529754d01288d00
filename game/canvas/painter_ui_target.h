#pragma once
// What a Painter on a UI object needs of its UI image: the rectangle's size and pivot (local units
// are UI pixels) and a way to show the render texture. The UI raw image implements this beside its
// Component base; Painter finds it with GetComponent.

#include "engine/core/math.h"
#include "engine/gfx/texture.h"

class PainterUiTarget {
 public:
  virtual ~PainterUiTarget() = default;
  virtual cw::Vec2 painterRectSize() const = 0;
  virtual cw::Vec2 painterRectPivot() const = 0;  // fraction of the rect, (0.5, 0.5) centre
  virtual void ShowPainterTexture(cw::Texture* texture) = 0;
};
