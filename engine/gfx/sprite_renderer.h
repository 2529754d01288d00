#pragma once
// Draws a sprite on its object: colour (tint and alpha, which sprite fades tween), sorting layer
// and order. The renderer reads these; enabled() switches it off.

#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/gfx/material.h"
#include "engine/gfx/sprite.h"

namespace cw {

class SpriteRenderer : public Component {
 public:
  Handle<Sprite> sprite;
  Color color{1, 1, 1, 1};
  std::string sortingLayerName = "Default";
  int sortingOrder = 0;
  // Optional material (a Painter shows its render texture through it); none: plain sprite drawing.
  Handle<Material> material;
};

}  // namespace cw
