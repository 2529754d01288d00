/*
 * Keeps a pointing hand on the first target in the list that is still, visible and on the screen.
 * Each LateUpdate picks that target, searches its picture for an opaque point, then turns and
 * places this object so that its fingertip lands there. The lists targets, entries and turns run
 * in parallel by index, and last_ carries each target's position to the next frame. If no target
 * qualifies, the hand stays where it was.
 */
#include "game/menu/menu_hand.h"

#include <cmath>
#include <limits>
#include <string>

#include "engine/core/camera.h"
#include "engine/core/object.h"
#include "engine/core/reflect.h"
#include "engine/gfx/sprite.h"
#include "engine/log/log.h"
#include "engine/render/renderer.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace {

// Positive degrees turn counter-clockwise with y up: (1, 0) turned by 90 becomes (0, 1).
cw::Vec2 Turned(cw::Vec2 v, float degrees) {
  const float a = degrees * 3.14159265f / 180.f;
  return {v.x * std::cos(a) - v.y * std::sin(a), v.x * std::sin(a) + v.y * std::cos(a)};
}

// Whether the image's picture is opaque at (fx, fy), fractions of its rect. An image without a
// picture is a plain colour over all of its rect.
bool Opaque(const cw::Image& image, float fx, float fy) {
  // The upper bounds are excluded because a fraction of 1 would read the pixel just past the
  // sprite's rect.
  if (fx < 0 || fx >= 1 || fy < 0 || fy >= 1) return false;
  const cw::Sprite* s = image.sprite.get();
  const cw::Texture* t = s ? s->texture.get() : nullptr;
  if (!t) return true;
  const int x = static_cast<int>(s->rect.x + fx * s->rect.width);
  const int y = static_cast<int>(s->rect.y + fy * s->rect.height);
  return t->GetPixel(x, y).a >= 128;
}

}  // namespace

void MenuHand::LateUpdate() {
  constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
  // Only new slots get NaN, which marks a target with no earlier position; known positions
  // survive.
  last_.resize(targets.size(), cw::Vec3{kNaN, kNaN, 0});
  int chosen = -1;
  // Runs on after a target is chosen, because every set target's last position must be refreshed
  // for the next frame's comparison.
  for (size_t i = 0; i < targets.size(); ++i) {
    const cw::GameObject* t = targets[i].get();
    if (!t) {
      if (!warnedTarget_)
        cw::Log::Error("MenuHand on \"" + gameObject().Path() + "\": target " + std::to_string(i) +
                       " is not set; it is skipped");
      warnedTarget_ = true;
      continue;
    }
    // UI objects sit at their point on the logical screen.
    const cw::Vec3 p = t->transform().position();
    // A first sighting counts as still. After that the limit is per frame and axis: a shift of 0.3
    // is still, 0.6 is moving.
    const bool still = std::isnan(last_[i].x) ||
                       (std::fabs(p.x - last_[i].x) < 0.5f && std::fabs(p.y - last_[i].y) < 0.5f);
    last_[i] = p;
    if (chosen >= 0 || !still || !t->activeInHierarchy()) continue;
    const auto* image = t->GetComponent<cw::Image>();
    if (!image || !image->enabled() || !t->GetComponent<cw::RectTransform>()) continue;
    if (p.x < 0 || p.x > cw::kLogicalWidth || p.y < 0 || p.y > cw::kLogicalHeight) continue;
    chosen = static_cast<int>(i);
  }
  if (chosen < 0) return;
  const size_t i = static_cast<size_t>(chosen);
  if ((i >= entries.size() || i >= turns.size()) && !warnedEntry_) {
    cw::Log::Error("MenuHand on \"" + gameObject().Path() + "\": no entry or turn for target " +
                   std::to_string(i) + "; it is pointed at from its centre, unturned");
    warnedEntry_ = true;
  }
  const cw::Vec2 entry = i < entries.size() ? entries[i] : cw::Vec2{0.5f, 0.5f};
  const float turn = i < turns.size() ? turns[i] : 0.f;

  const cw::GameObject* t = targets[i].get();
  const auto& image = *t->GetComponent<cw::Image>();
  const cw::Rect r = t->GetComponent<cw::RectTransform>()->rect();
  const cw::Vec3 p = t->transform().position(), s = t->transform().lossyScale();
  // The rect is scaled about the object's position: p.x = 300, r.x = -50 and scale 2 give x0 =
  // 200.
  const float x0 = p.x + r.x * s.x, y0 = p.y + r.y * s.y, w = r.width * s.x, h = r.height * s.y;
  // Rejects empty and mirrored rects before the divisions by w and h below.
  if (!(w > 0 && h > 0)) return;
  const cw::Vec2 finger = Turned(tip, turn);
  const float length = std::hypot(finger.x, finger.y);
  // A tip at the origin has no direction, so straight up is used.
  const cw::Vec2 dir = length > 0 ? cw::Vec2{finger.x / length, finger.y / length} : cw::Vec2{0, 1};
  // From the entry on in the finger's direction, across the rect at most.
  cw::Vec2 at{x0 + entry.x * w, y0 + entry.y * h};
  const float across = std::hypot(w, h);
  // Walks in steps of 2 to the first opaque pixel, then goes reach further: a hit at d = 6 with
  // reach 4 ends 10 from the entry. Without a hit, the entry itself is used.
  for (float d = 0; d <= across; d += 2) {
    const cw::Vec2 q{at.x + dir.x * d, at.y + dir.y * d};
    if (Opaque(image, (q.x - x0) / w, (q.y - y0) / h)) {
      at = {q.x + dir.x * reach, q.y + dir.y * reach};
      break;
    }
  }
  const cw::Camera* camera = cw::Camera::main();
  if (!camera) return;
  const cw::Vec3 world = camera->ScreenToWorldPoint({at.x, at.y, 0});
  // The object's origin lies one turned tip vector behind the fingertip, so that vector is
  // subtracted; z is kept.
  transform().SetPosition({world.x - finger.x, world.y - finger.y, transform().position().z});
  transform().SetEulerAngles({0, 0, turn});
}

void RegisterMenuHand(cw::Registry& r) {
  r.Add<MenuHand>("MenuHand")
      .Field("targets", &MenuHand::targets)
      .Field("entries", &MenuHand::entries)
      .Field("turns", &MenuHand::turns)
      .Field("tip", &MenuHand::tip)
      .Field("reach", &MenuHand::reach);
}
