#pragma once
// MenuHand: keeps the main menu's guidance hand on what the player should press next: the first
// of its targets that is shown (active, its image on, its centre on the screen) and standing
// still. So the hand points at the play button while it is up, then at the vehicle resting in
// the carousel's centre; while the carousel moves it waits where it is.
//
// The fingertip comes into target i's rect at `entries[i]` (fractions of the rect from its lower
// left), turned by `turns[i]` degrees, and goes on in the finger's direction to the first pixel
// of the target's picture it meets, then `reach` pixels further (under the picture, so the finger
// seems to press its edge). This object is the hand's anchor: the hand below it keeps its own
// wiggle tween. It only moves the hand; the menu script still switches it off.

#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace cw {
class Registry;
}

class MenuHand : public cw::Behaviour {
 public:
  std::vector<cw::Handle<cw::GameObject>> targets;
  std::vector<cw::Vec2> entries;
  std::vector<float> turns;
  cw::Vec2 tip{};    // the fingertip from this object's origin, unturned, in world units
  float reach = 20;  // logical pixels past the picture's edge

  // After the tweens of the frame, so a target that has just stopped is seen at rest.
  void LateUpdate() override;

 private:
  std::vector<cw::Vec3> last_;
  bool warnedTarget_ = false;
  bool warnedEntry_ = false;
};

void RegisterMenuHand(cw::Registry& r);
