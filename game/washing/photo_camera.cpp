/*
 * Takes a picture of the vehicle and answers the press with a shutter sound and a white flash.
 * Take_photo finds the vehicle, has DrawVehiclePhoto render it offscreen, names the picture after
 * the vehicle and the local time and saves it; sound and flash follow a successful save. The flash
 * then lives in flashLeft_, which Update counts down frame by frame to fade the image and finally
 * hide it.
 */
#include "game/washing/photo_camera.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <ctime>
#include <memory>

#include "engine/audio/audio_source.h"
#include "engine/core/object.h"
#include "engine/core/reflect.h"
#include "engine/core/time.h"
#include "engine/log/log.h"
#include "engine/platform/files.h"
#include "engine/platform/paths.h"
#include "engine/render/renderer.h"
#include "engine/ui/graphic.h"
#include "game/core/game_manager.h"


namespace {
void Fail(const std::string& message) { cw::Log::Error("Photo_camera: " + message); }

cw::Color32 ToBytes(cw::Color c) {
  // Clamping comes first because a float outside the byte's range has no defined conversion.
  // Adding 0.5 rounds to nearest: 0.98 gives 249.9, then 250.4, stored as 250.
  auto b = [](float v) { return static_cast<uint8_t>(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f); };
  return {b(c.r), b(c.g), b(c.b), 255};
}
}  // namespace

// The caller owns the returned renderer, which holds the picture until it is saved.
std::unique_ptr<cw::Renderer> DrawVehiclePhoto(cw::GameObject& car, int width, int height,
                                               cw::Color backdrop, cw::Renderer::PictureFrame* frame) {
  auto shot = cw::Renderer::CreateHeadless(width, height);
  if (!shot) {
    Fail("no offscreen renderer; no photo of the " + car.name());
    return nullptr;
  }
  if (!shot->RenderObject(car, ToBytes(backdrop), 0.08f, frame)) return nullptr;
  return shot;
}

std::string PhotoFileName(const std::string& vehicle, int year, int month, int day, int hour,
                          int minute, int second) {
  std::string name;
  // A dash is added only after a kept character and not after another dash, and a trailing one is
  // trimmed: "Fire  Truck!" becomes "fire-truck".
  for (char c : vehicle) {
    // std::isalnum is undefined for negative values, which a plain char can hold for bytes above
    // 127.
    const auto u = static_cast<unsigned char>(c);
    if (std::isalnum(u))
      name += static_cast<char>(std::tolower(u));
    else if (!name.empty() && name.back() != '-')
      name += '-';
  }
  while (!name.empty() && name.back() == '-') name.pop_back();
  if (name.empty()) name = "vehicle";
  char stamp[40];
  std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d-%02d%02d%02d", year, month, day, hour, minute,
                second);
  return "carwash-" + std::string(stamp) + "-" + name + ".png";
}

void Photo_camera::Take_photo() {
  cw::GameObject* car = vehicle.get();
  if (!car) car = cw::GameObject::Find("Car_obj");
  if (!car) {
    Fail("no vehicle (field \"vehicle\" unset and no scene object \"Car_obj\"); no photo taken");
    return;
  }
  auto shot = DrawVehiclePhoto(*car, photoWidth, photoHeight, backdrop);
  if (!shot) return;  // the renderer said why

  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  const std::string& carName = GameManager::Instance().Car_Name;
  // tm_year counts from 1900 and tm_mon from 0, so 126 and 11 stand for 2026 and 12.
  const std::string base =
      PhotoFileName(carName.empty() ? car->name() : carName, local.tm_year + 1900, local.tm_mon + 1,
                    local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
  const std::string dir = cw::PicturesDir().string();
  if (!cw::Files::IsDirectory(dir)) return;  // the platform layer has said why
  // Two photos in one second keep both.
  std::string path = cw::Files::Join(dir, base);
  // The 4 characters cut off are ".png": a second photo within the same second ends in "-2.png".
  for (int k = 2; cw::Files::Exists(path) && k < 1000; ++k)
    path = cw::Files::Join(dir, base.substr(0, base.size() - 4) + "-" + std::to_string(k) + ".png");
  if (!shot->SavePng(path)) return;  // the renderer logged the failure
  lastPhoto_ = path;
  cw::Log::Info("Photo_camera: saved \"" + lastPhoto_ + "\"");
  cw::Files::OfferToPlayer(path);

  if (auto* audio = Shutter.get() ? Shutter->GetComponent<cw::AudioSource>() : nullptr)
    audio->Play();
  else
    Fail("no AudioSource on \"Shutter\"; the photo is taken silently");
  if (cw::GameObject* f = Flash.get(); f && f->GetComponent<cw::Image>()) {
    f->SetActive(true);
    f->GetComponent<cw::Image>()->color.a = 1;
    // A press during a flash starts it again at full white.
    flashLeft_ = flashSeconds;
  } else {
    Fail("no Image on \"Flash\"; the photo is taken without a flash");
  }
}

void Photo_camera::Update() {
  if (flashLeft_ <= 0) return;
  // Unscaled time, so the flash fades even when game time is slowed or stopped.
  flashLeft_ -= cw::Time::unscaledDeltaTime();
  cw::GameObject* f = Flash.get();
  auto* image = f ? f->GetComponent<cw::Image>() : nullptr;
  if (!image) {
    flashLeft_ = 0;
    return;
  }
  if (flashLeft_ <= 0) {
    f->SetActive(false);
    return;
  }
  // With 0.3 s of 0.4 s left the alpha is 0.75.
  image->color.a = flashLeft_ / flashSeconds;
}

void RegisterPhotoCamera(cw::Registry& r) {
  r.Add<Photo_camera>("Photo_camera")
      .Field("vehicle", &Photo_camera::vehicle)
      .Field("Flash", &Photo_camera::Flash)
      .Field("Shutter", &Photo_camera::Shutter)
      .Field("photoWidth", &Photo_camera::photoWidth)
      .Field("photoHeight", &Photo_camera::photoHeight)
      .Field("backdrop", &Photo_camera::backdrop)
      .Field("flashSeconds", &Photo_camera::flashSeconds)
      .Op("Take_photo", &Photo_camera::Take_photo);
}
