#pragma once
// Garage_keeper: in the finish scene, keeps the wash that has just ended in the player's garage
// (engine/settings/garage_table.h): the vehicle, the paint, sticker and rims laid on it, a small
// picture of it drawn alone on a plain backdrop for its card, the full photo as the camera takes
// it (Photo_camera), and where its wheels are on them, so the garage can turn them. Once per
// finish scene, as it starts.
//
// The wheels' text: one "<rim> <x> <y> <r>" per wheel (the rim's picture is "Rims/<rim>"), ';' between them, x and y the centre
// as fractions of the picture's width and height from its top left, r the radius as a fraction of
// its width (the card and the photo are framed alike, so it holds for both).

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
  int photoWidth = 1280;  // the camera's size
  int photoHeight = 720;
  cw::Color backdrop{0.93f, 0.95f, 0.98f, 1};

  void Start() override;
  // Stores `car` as it is now; false (with one error line) when nothing was stored.
  bool Keep(cw::GameObject& car);
};

void RegisterGarageKeeper(cw::Registry& r);
