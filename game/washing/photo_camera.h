#pragma once
// Photo_camera: the camera button of the customisation bar and of the finish scene. A press takes
// a picture of the vehicle as it is (paint, stickers, rims, face) on a plain backdrop, drawn
// offscreen by the real renderer from the vehicle's own objects alone, saves it as PNG in the
// player's pictures folder ("carwash-2026-12-24-103000-taxi.png"), plays the shutter and flashes
// the screen white.

#include <memory>
#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"

#include "engine/render/renderer.h"

namespace cw {
class Registry;
}

class Photo_camera : public cw::Behaviour {
 public:
  cw::Handle<cw::GameObject> vehicle;  // none: the scene object "Car_obj"
  cw::Handle<cw::GameObject> Flash;    // a white UI image over the screen, inactive at rest
  cw::Handle<cw::GameObject> Shutter;  // its AudioSource plays the shutter
  int photoWidth = 1280;
  int photoHeight = 720;
  cw::Color backdrop{0.93f, 0.95f, 0.98f, 1};
  float flashSeconds = 0.4f;

  // Button operation.
  void Take_photo();
  void Update() override;

  // The file the last press wrote (empty when none was written).
  const std::string& lastPhoto() const { return lastPhoto_; }

 private:
  std::string lastPhoto_;
  float flashLeft_ = 0;
};

// The photo as the camera takes it: `car` drawn alone on `backdrop`, `width` x `height`, offscreen.
// nullptr (the renderer has said why) when it cannot be drawn. `frame` gets where the car went.
std::unique_ptr<cw::Renderer> DrawVehiclePhoto(cw::GameObject& car, int width, int height,
                                               cw::Color backdrop,
                                               cw::Renderer::PictureFrame* frame = nullptr);

// "carwash-YYYY-MM-DD-HHMMSS-<vehicle>.png" for a local time; the vehicle's name is lower-cased,
// with every run of other characters than letters and digits made one '-'.
std::string PhotoFileName(const std::string& vehicle, int year, int month, int day, int hour,
                          int minute, int second);

void RegisterPhotoCamera(cw::Registry& r);
