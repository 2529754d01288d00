#pragma once
// GuideHand: keeps a guidance hand on whichever of its targets has been brought on screen, so one
// hand ("hand (1)", which the tool buttons switch on) points at the sponge, the shower or the
// brush, each at its own resting place. The hand goes to the target's position plus `offset`.
// A target counts when it is within `onScreenX` of the camera's centre and not sliding away (a
// tool being swapped out); when several count, the one nearest the centre wins. With none, it
// waits where it is while a target is on its way in, and otherwise (every tool has left) goes
// with the nearest target, off the screen. It only moves the hand: the washing steps still
// switch it on and off.

#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace cw {
class Registry;
}

class GuideHand : public cw::Behaviour {
 public:
  std::vector<cw::Handle<cw::GameObject>> targets;
  cw::Vec2 offset{};       // hand position minus target position, world units
  float onScreenX = 8.5f;  // how far from the camera's centre a target still counts as shown

  // After the tweens of the frame, so the hand rides along with a tool sliding in.
  void LateUpdate() override;

 private:
  std::vector<float> lastX_;
  bool warned_ = false;
};

void RegisterGuideHand(cw::Registry& r);
