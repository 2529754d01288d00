/*
 * Gathers one garage entry from the vehicle as it stands in the scene and adds it to the store.
 * Start finds the vehicle and Keep does the rest in a single call: names and layers first, then
 * the rims, the two drawn pictures with the wheel positions, and the stars. A picture that cannot
 * be drawn is logged and left empty while the entry still goes to the garage; a missing store ends
 * Keep before anything is drawn.
 */
#include "game/washing/garage_keeper.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/core/object.h"
#include "engine/core/reflect.h"
#include "engine/gfx/render_texture.h"
#include "engine/gfx/sprite_renderer.h"
#include "engine/log/log.h"
#include "engine/render/renderer.h"
#include "engine/settings/garage_table.h"
#include "engine/settings/settings_store.h"
#include "game/canvas/render_texture_painter.h"
#include "game/core/collection.h"
#include "game/core/game_manager.h"
#include "game/washing/photo_camera.h"

using cw::GameObject;

namespace {
void Fail(const std::string& message) { cw::Log::Error("Garage_keeper: " + message); }

// The picture a layer lays down, when the player laid any of it on the vehicle ("" otherwise:
// a canvas that was opened and closed again chose nothing).
std::string Laid(GameObject& car, const std::string& layer) {
  GameObject* o = car.FindChild(layer);
  auto* painter = o ? o->GetComponent<RenderTexturePainter>() : nullptr;
  const cw::RenderTexture* rt = painter ? painter->renderTexture() : nullptr;
  const cw::Texture* source = painter ? painter->sourceTexture() : nullptr;
  if (!rt || !source || !o->activeInHierarchy()) return "";
  // Testing every second pixel both ways is a quarter of the work, and a solid mark of 2 by 2
  // pixels or more still covers a tested one. The first pixel with alpha above 0 ends the search.
  for (int y = 0; y < rt->height(); y += 2)
    for (int x = 0; x < rt->width(); x += 2)
      if (rt->GetPixel(x, y).a > 0) return source->name();
  return "";
}

// Where the vehicle's drawn wheels (children 0 to 2) are in a picture framed as `frame`.
std::string Wheels(GameObject& car, const cw::Renderer::PictureFrame& frame) {
  std::string out;
  // A wheel that is missing, hidden or without a sprite is left out, so an entry's place in the
  // text need not match its child number. The frame test also keeps the divisions below from zero.
  for (int i = 0; i < 3 && frame.width > 0 && frame.height > 0; ++i) {
    GameObject* w = car.child(i);
    auto* r = w ? w->GetComponent<cw::SpriteRenderer>() : nullptr;
    if (!r || !r->enabled() || !w->activeInHierarchy() || !r->sprite) continue;
    const cw::Vec3 c = w->transform().position();
    const cw::Vec2 p = frame.ToPixel({c.x, c.y});
    // The scale is taken without its sign, since a mirrored vehicle has a negative one. A sprite 2
    // units wide at scale 0.5 and 100 pixels a unit gives 50, stored as 0.03906 of a 1280 width.
    const float radius = r->sprite->worldSize().x / 2 * std::abs(w->transform().lossyScale().x) * frame.scale;
    char text[64];
    std::snprintf(text, sizeof text, " %.5f %.5f %.5f", p.x / frame.width, p.y / frame.height,
                  radius / frame.width);
    out += (out.empty() ? "" : ";") + r->sprite->name + text;
  }
  return out;
}

// Alpha is always 255, whatever c.a holds. Adding 0.5 rounds to the nearest: 0.98 gives 249.9,
// then 250.4, kept as 250.
cw::Color32 ToBytes(cw::Color c) {
  auto b = [](float v) { return static_cast<uint8_t>(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f); };
  return {b(c.r), b(c.g), b(c.b), 255};
}
}  // namespace

void Garage_keeper::Start() {
  // Without the vehicle Finish_script has already said so; there is simply nothing to keep.
  if (GameObject* car = GameObject::Find("Car_obj")) Keep(*car);
}

bool Garage_keeper::Keep(GameObject& car) {
  cw::SettingsStore* store = cw::SettingsStore::Current();
  if (!store) {
    Fail("no settings store; the wash is not kept");
    return false;
  }
  cw::GarageEntry entry;
  entry.vehicle =
      GameManager::Instance().Car_Name.empty() ? car.name() : GameManager::Instance().Car_Name;
  entry.paint = Laid(car, "Paint_canvas/Paint_layer");
  entry.sticker = Laid(car, "Sticker_canvas/Sticker_layer");
  // The rim chosen is on the wheels only when this wash chose it (the record outlives the wash).
  const std::string& rim = GameManager::Instance().Wheel_Name;
  GameObject* wheel = car.child(0);
  auto* wr = wheel ? wheel->GetComponent<cw::SpriteRenderer>() : nullptr;
  if (!rim.empty() && wr && wr->sprite && wr->sprite->name == rim) entry.rims = rim;

  auto shot = cw::Renderer::CreateHeadless(pictureWidth, pictureHeight);
  if (shot && shot->RenderObject(car, ToBytes(backdrop))) entry.picture = shot->PngBytes();
  if (entry.picture.empty()) Fail("no picture of the " + entry.vehicle + "; kept without one");
  cw::Renderer::PictureFrame frame;
  // The wheels are measured in the photo's frame alone. Their fractions fit the card as long as
  // both sizes keep one shape, 16:9 by default: x 640 of 1280 and 160 of 320 are both 0.5.
  if (auto photo = DrawVehiclePhoto(car, photoWidth, photoHeight, backdrop, &frame)) {
    entry.photo = photo->PngBytes();
    entry.wheels = Wheels(car, frame);
  }
  if (entry.photo.empty()) Fail("no photo of the " + entry.vehicle + "; kept with its card picture only");
  entry.stars = StarsFor(WashRecord::Current());
  return cw::Garage::Add(*store, std::move(entry));
}

void RegisterGarageKeeper(cw::Registry& r) {
  r.Add<Garage_keeper>("Garage_keeper")
      .Field("pictureWidth", &Garage_keeper::pictureWidth)
      .Field("pictureHeight", &Garage_keeper::pictureHeight)
      .Field("photoWidth", &Garage_keeper::photoWidth)
      .Field("photoHeight", &Garage_keeper::photoHeight)
      .Field("backdrop", &Garage_keeper::backdrop);
}
