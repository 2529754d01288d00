/*
 * Converts between screen pixels and world units for an orthographic view centred on the camera's
 * position, and finds the camera in use. Both conversions go through UnitsPerPixel, so each undoes
 * the other.
 */
#include "engine/core/camera.h"

#include "engine/core/input.h"

namespace cw {

Camera* Camera::main() {
  Camera* found = nullptr;
  detail::VisitActiveObjects([&](GameObject& o) {
    if (o.destroyPending()) return false;
    for (Camera* c : o.GetComponents<Camera>())
      if (c->enabled()) {
        found = c;
        return true;
      }
    return false;
  });
  return found;
}

float Camera::UnitsPerPixel() const {
  // Twice the size is the full view height: 5.4 on a screen 1080 pixels high gives 10.8 / 1080 =
  // 0.01 units per pixel.
  return 2.f * orthographicSize / static_cast<float>(Screen::height());
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
  const float upp = UnitsPerPixel();
  const Vec3 c = transform().position();
  return {c.x + (screen.x - Screen::width() * 0.5f) * upp,
          c.y + (screen.y - Screen::height() * 0.5f) * upp, c.z + screen.z};
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
  const float upp = UnitsPerPixel();
  const Vec3 c = transform().position();
  return {(world.x - c.x) / upp + Screen::width() * 0.5f, (world.y - c.y) / upp + Screen::height() * 0.5f,
          world.z - c.z};
}

Ray Camera::ScreenPointToRay(Vec3 screen) const {
  Vec3 p = ScreenToWorldPoint(screen);
  // The ray starts at the camera's own depth, whatever z the caller passed.
  p.z = transform().position().z;
  return {p, {0, 0, 1}};
}

}  // namespace cw
