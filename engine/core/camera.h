#pragma once
// Orthographic camera. The default size (half the view height in world units) of 5.4 gives 100 pixels
// per world unit on a 1080-pixel-high screen.

#include "engine/core/behaviour.h"
#include "engine/core/math.h"

namespace cw {

struct Ray {
  Vec3 origin;
  Vec3 direction{0, 0, 1};
};

class Camera : public Behaviour {
 public:
  float orthographicSize = 5.4f;
  Color backgroundColor{0.2f, 0.5f, 0.8f, 1};

  // The first enabled camera on an active object, or nullptr.
  static Camera* main();

  Vec3 ScreenToWorldPoint(Vec3 screen) const;
  Vec3 WorldToScreenPoint(Vec3 world) const;
  Ray ScreenPointToRay(Vec3 screen) const;
  // World units per screen pixel.
  float UnitsPerPixel() const;
};

}  // namespace cw
