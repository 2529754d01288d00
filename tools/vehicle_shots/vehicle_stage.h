// Puts one vehicle on a stage the way the washing controller dresses it: the body sprite with its
// children in the game's order (0, 1 wheels, 2 third wheel, 3 dirt layer, 4 overlay), the soap
// canvas' layer and the face, all placed from assets/art/vehicles.json. Used by vehicle_shots and
// by the screenshot test, so both look at exactly the same scene.
#pragma once

#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/math.h"
#include "engine/core/scene.h"
#include "engine/gfx/sprite.h"
#include "engine/gfx/texture.h"

namespace cw::vehicle_shots {

// What the shot shows over body and wheels.
enum class Look {
  kDirty,  // dirt layer (child 3) and the sad face, as in the cut scene
  kSoapy,  // soap layer (child 0 of the soap canvas) and the crying face
  kClean,  // the happy face only
};
const char* LookName(Look look);  // "dirty", "soapy", "clean"

// The stage's backdrop: a pale bay blue no layer or body uses.
inline constexpr Color32 kBackground{214, 230, 240, 255};

// Sorting orders on the stage, back to front.
inline constexpr int kBodyOrder = 0, kWheelOrder = 1, kDirtOrder = 2, kSoapOrder = 3,
                     kFaceOrder = 4;

// One vehicle's entry of vehicles.json with the file's placement defaults filled in.
struct VehicleData {
  std::string name;
  nlohmann::json placement;
  std::string wheelSprite;
  float thirdWheelScale = 0.6f;
};

// Finds `name` in the parsed vehicles.json; false with `error` set when it is missing or its
// placement lacks a key the stage needs.
bool FindVehicle(const nlohmann::json& vehicles, const std::string& name, VehicleData& out,
                 std::string& error);

// A main camera at (0, 0, -10) showing 19.2 x 10.8 units around the origin (100 px per unit on a
// 1920 x 1080 output) over kBackground.
void AddCamera(Scene& scene);

// Whole-picture sprites for resource paths. Renderers hold weak handles, so the shelf must outlive
// the scenes staged with it.
class SpriteShelf {
 public:
  // The sprite over the picture at `resource` (loaded through Resources, whose texture loader must
  // be registered), or nullptr with `error` set.
  Sprite* For(const std::string& resource, std::string& error);

 private:
  std::map<std::string, std::shared_ptr<Sprite>> sprites_;
};

// Builds the vehicle at the origin. Returns the vehicle object, or nullptr with `error` naming the
// missing picture.
GameObject* StageVehicle(Scene& scene, const VehicleData& vehicle, Look look, SpriteShelf& shelf,
                         std::string& error);

}  // namespace cw::vehicle_shots
