/*
 * Turns one entry of the parsed vehicle data into a scene ready to render. FindVehicle merges and
 * checks the placement, AddCamera frames the origin, and StageVehicle builds the objects with
 * pictures from a SpriteShelf. FindVehicle must have succeeded before StageVehicle runs, because
 * the staging code indexes the placement without checking it again. Failures come back as false or
 * null with the reason in `error`, and the shelf can serve many scenes so that a sprite is made
 * once per picture.
 */
#include "tools/vehicle_shots/vehicle_stage.h"

#include <memory>

#include "engine/core/assets.h"
#include "engine/core/camera.h"
#include "engine/core/object.h"
#include "engine/gfx/sprite.h"
#include "engine/gfx/sprite_renderer.h"

namespace cw::vehicle_shots {

namespace {

using nlohmann::json;

}  // namespace

// Only successes are stored, so a picture that failed is looked up again on the next call.
Sprite* SpriteShelf::For(const std::string& resource, std::string& error) {
  if (auto it = sprites_.find(resource); it != sprites_.end()) return it->second.get();
  Texture* tex = Resources::Load<Texture>(resource);
  // A texture marked as a placeholder counts as a missing picture, so the shot fails with a
  // message instead of showing it.
  if (!tex || tex->placeholder()) {
    error = "no picture \"" + resource + "\"";
    return nullptr;
  }
  // The map's shared_ptr keeps the sprite alive, and entries are never removed, so the raw pointer
  // lasts as long as the shelf.
  return (sprites_[resource] = Sprite::FromTexture(tex)).get();
}

namespace {

// The key must exist and hold two numbers. `z` stays 0 for positions; scales pass 1 so that depth
// isn't flattened.
Vec3 Pair(const json& p, const char* key, float z = 0) {
  return {p[key][0].get<float>(), p[key][1].get<float>(), z};
}

// With an empty `resource` the child gets a renderer without a sprite and the call can't return
// null, which is why the dirt, overlay and soap results are used unchecked.
GameObject* Child(GameObject& parent, const std::string& name, const std::string& resource,
                  int order, SpriteShelf& shelf, std::string& error) {
  GameObject* o = parent.CreateChild(name);
  auto* r = o->AddComponent<SpriteRenderer>();
  r->sortingOrder = order;
  if (!resource.empty()) {
    r->sprite = shelf.For(resource, error);
    if (!r->sprite) return nullptr;
  }
  return o;
}

}  // namespace

const char* LookName(Look look) {
  switch (look) {
    case Look::kDirty:
      return "dirty";
    case Look::kSoapy:
      return "soapy";
    case Look::kClean:
      return "clean";
  }
  return "?";
}

bool FindVehicle(const json& vehicles, const std::string& name, VehicleData& out,
                 std::string& error) {
  if (!vehicles.is_object() || !vehicles.contains("vehicles") || !vehicles["vehicles"].is_array()) {
    error = "vehicles.json has no \"vehicles\" list";
    return false;
  }
  // The first entry with the name wins. Entries that aren't objects are passed over.
  for (const auto& v : vehicles["vehicles"]) {
    if (!v.is_object() || v.value("name", std::string()) != name) continue;
    out.name = name;
    // Defaults go in first, then the vehicle's own keys replace them. The checks below look at the
    // merged result, so a required key may come from either place.
    out.placement = vehicles.value("placement_defaults", json::object());
    out.placement.update(v.value("placement", json::object()));
    out.wheelSprite = vehicles.value("wheel_sprite", std::string("Rims/rim_1"));
    out.thirdWheelScale = vehicles.value("third_wheel_scale", 0.6f);
    for (const char* k :
         {"Wheel1_pos", "Wheel2_pos", "VDirt_pos", "VSoap_pos", "face_pos", "face_scale"}) {
      // A missing key reads as null and fails the array test, so absent and malformed values share
      // one message. [1.2] fails on its size.
      const auto& p = out.placement.value(k, json());
      if (!p.is_array() || p.size() != 2 || !p[0].is_number() || !p[1].is_number()) {
        error = "\"" + name + "\": placement \"" + k + "\" must be [x, y]";
        return false;
      }
    }
    // The third wheel is optional, so its position is checked only when there is one.
    if (out.placement.contains("Wheel3_pos") &&
        !(out.placement["Wheel3_pos"].is_array() && out.placement["Wheel3_pos"].size() == 2)) {
      error = "\"" + name + "\": placement \"Wheel3_pos\" must be [x, y]";
      return false;
    }
    return true;
  }
  error = "no vehicle \"" + name + "\" in vehicles.json";
  return false;
}

void AddCamera(Scene& scene) {
  GameObject* cam = scene.CreateObject("Main Camera");
  cam->transform().SetPosition({0, 0, -10});
  auto* c = cam->AddComponent<Camera>();
  // This is half the visible height: 2 * 5.4 = 10.8 units, and 1080 / 10.8 gives the 100 px per
  // unit.
  c->orthographicSize = 5.4f;
  c->backgroundColor = ToColor(kBackground);
}

GameObject* StageVehicle(Scene& scene, const VehicleData& v, Look look, SpriteShelf& shelf,
                         std::string& error) {
  const json& p = v.placement;
  // The object is in the scene before any picture is loaded, so a null return leaves a partly
  // built vehicle behind. The caller should not take a shot of that scene.
  GameObject* vehicle = scene.CreateObject("Vehicle");
  auto* body = vehicle->AddComponent<SpriteRenderer>();
  body->sortingOrder = kBodyOrder;
  body->sprite = shelf.For("Vehicles/" + v.name, error);
  if (!body->sprite) return nullptr;

  // Children in the controller's order: the index is the contract with the scene files.
  GameObject* w1 = Child(*vehicle, "Wheel1", v.wheelSprite, kWheelOrder, shelf, error);
  GameObject* w2 = Child(*vehicle, "Wheel2", v.wheelSprite, kWheelOrder, shelf, error);
  GameObject* w3 = Child(*vehicle, "Wheel3", v.wheelSprite, kWheelOrder, shelf, error);
  if (!w1 || !w2 || !w3) return nullptr;
  w1->transform().SetLocalPosition(Pair(p, "Wheel1_pos"));
  w2->transform().SetLocalPosition(Pair(p, "Wheel2_pos"));
  // The third wheel exists even for vehicles without one, with its renderer switched off. Leaving
  // it out would move the dirt layer from child 3 to child 2.
  const bool third = p.contains("Wheel3_pos");
  w3->GetComponent<SpriteRenderer>()->SetEnabled(third);
  if (third) {
    w3->transform().SetLocalPosition(Pair(p, "Wheel3_pos"));
    w3->transform().SetLocalScale({v.thirdWheelScale, v.thirdWheelScale, 1});
  }

  GameObject* dirt = Child(*vehicle, "Dirt", "", kDirtOrder, shelf, error);
  dirt->transform().SetLocalPosition(Pair(p, "VDirt_pos"));
  // Holds the place of child 4 and shows nothing.
  GameObject* overlay = Child(*vehicle, "Overlay", "", kDirtOrder, shelf, error);
  overlay->GetComponent<SpriteRenderer>()->SetEnabled(false);

  // The soap canvas sits on the body's centre; its child 0 carries the layer, scaled per vehicle.
  GameObject* soapCanvas = vehicle->CreateChild("Soap_Canvas");
  GameObject* soap = Child(*soapCanvas, "Soap", "", kSoapOrder, shelf, error);
  // Despite the key's name, the pair is used as a scale: [1.1, 0.9] makes the layer a tenth wider
  // and a tenth lower. Its position stays at the canvas' centre.
  const Vec3 soapScale = Pair(p, "VSoap_pos", 1);
  soap->transform().SetLocalScale(soapScale);

  // A layer gets its sprite only for its own look. For the clean look both stay without one and
  // the face is unchanged.
  std::string face = "Faces/happy";
  if (look == Look::kDirty) {
    auto* r = dirt->GetComponent<SpriteRenderer>();
    r->sprite = shelf.For("Layers/" + v.name + " dirt", error);
    if (!r->sprite) return nullptr;
    face = "Faces/sad";
  } else if (look == Look::kSoapy) {
    auto* r = soap->GetComponent<SpriteRenderer>();
    r->sprite = shelf.For("Layers/" + v.name + " soap", error);
    if (!r->sprite) return nullptr;
    face = "Faces/cry";
  }
  // Created after the look has settled which face to load, and after the numbered children so
  // their indexes don't shift.
  GameObject* f = Child(*vehicle, "Face", face, kFaceOrder, shelf, error);
  if (!f) return nullptr;
  f->transform().SetLocalPosition(Pair(p, "face_pos"));
  f->transform().SetLocalScale(Pair(p, "face_scale", 1));
  return vehicle;
}

}  // namespace cw::vehicle_shots
