#pragma once
// Garage_keeper: in the finish scene, keeps the wash that has just ended in the player's garage
// (engine/settings/garage_table.h): the vehicle, the paint, sticker and rims laid on it, and a
// small picture of it drawn alone on a plain backdrop. Once per finish scene, as it starts.

#include "engine/core/behaviour.h"
#include "engine/core/math.h"

namespace cw {
class GameObject;
class Registry;
}  // namespace cw

class Garage_keeper : public cw::Behaviour {
 public:
  int pictureWidth = 320;
  int pictureHeight = 180;
  cw::Color backdrop{0.93f, 0.95f, 0.98f, 1};

  void Start() override;
  // Stores `car` as it is now; false (with one error line) when nothing was stored.
  bool Keep(cw::GameObject& car);
};

void RegisterGarageKeeper(cw::Registry& r);
