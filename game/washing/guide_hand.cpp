#include "game/washing/guide_hand.h"

#include <cmath>
#include <limits>

#include "engine/core/camera.h"
#include "engine/core/object.h"
#include "engine/core/reflect.h"
#include "engine/log/log.h"

void GuideHand::LateUpdate() {
  const cw::Camera* camera = cw::Camera::main();
  const float centre = camera ? camera->transform().position().x : 0.f;
  lastX_.resize(targets.size(), std::numeric_limits<float>::quiet_NaN());
  const cw::GameObject* best = nullptr;
  const cw::GameObject* nearest = nullptr;  // whether it counts or not
  float bestDistance = std::numeric_limits<float>::max();
  float nearestDistance = bestDistance;
  bool coming = false;
  for (size_t i = 0; i < targets.size(); ++i) {
    const cw::GameObject* t = targets[i].get();
    if (!t) {
      if (!warned_)
        cw::Log::Error("GuideHand on \"" + gameObject().Path() + "\": target " + std::to_string(i) +
                       " is not set; it is skipped");
      warned_ = true;
      continue;
    }
    const float x = t->transform().position().x;
    // A tool on its way out moves right; the one coming in moves left.
    const bool moved = !std::isnan(lastX_[i]);
    const bool leaving = moved && x > lastX_[i] + 1e-4f;
    const bool entering = moved && x < lastX_[i] - 1e-4f;
    lastX_[i] = x;
    if (!t->activeInHierarchy()) continue;
    coming = coming || entering;
    const float distance = std::fabs(x - centre);
    if (distance < nearestDistance) {
      nearestDistance = distance;
      nearest = t;
    }
    if (leaving || distance > onScreenX) continue;
    if (distance < bestDistance) {
      bestDistance = distance;
      best = t;
    }
  }
  // None on screen and none on its way in: the tools have all gone, and the hand goes with the
  // nearest rather than stay behind pointing at nothing (over the vehicle as it drives).
  if (!best && !coming) best = nearest;
  if (!best) return;
  const cw::Vec3 at = best->transform().position();
  transform().SetPosition({at.x + offset.x, at.y + offset.y, transform().position().z});
}

void RegisterGuideHand(cw::Registry& r) {
  r.Add<GuideHand>("GuideHand")
      .Field("targets", &GuideHand::targets)
      .Field("offset", &GuideHand::offset)
      .Field("onScreenX", &GuideHand::onScreenX);
}
