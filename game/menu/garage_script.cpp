#include "game/menu/garage_script.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_triggers.h"
#include "engine/core/assets.h"
#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/reflect.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/log/log.h"
#include "engine/platform/files.h"
#include "engine/platform/paths.h"
#include "engine/gfx/sprite.h"
#include "engine/gfx/sprite_renderer.h"
#include "engine/render/renderer.h"
#include "engine/settings/garage_table.h"
#include "engine/settings/settings_store.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/core/scenes.h"
#include "game/washing/photo_camera.h"

namespace {

void Fail(const std::string& message) { cw::Log::Error("Garage_script: " + message); }

template <class T>
T* On(cw::GameObject* o) {
  return o ? o->GetComponent<T>() : nullptr;
}

void Show(cw::GameObject* o, bool active, const char* field) {
  if (o)
    o->SetActive(active);
  else
    Fail(std::string("no ") + field + "; it cannot be " + (active ? "shown" : "hidden"));
}

cw::RectTransform* MakeRect(cw::GameObject& o, cw::Vec2 anchor, cw::Vec2 at, cw::Vec2 size) {
  auto* rt = o.GetComponent<cw::RectTransform>();
  if (!rt) rt = o.AddComponent<cw::RectTransform>();
  rt->anchorMin = rt->anchorMax = anchor;
  rt->sizeDelta = size;
  rt->SetAnchoredPosition(at);
  return rt;
}

constexpr cw::Color kInk{0.17f, 0.14f, 0.3f, 1};

}  // namespace

std::string GarageDate(const std::tm& t) {
  static const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                  "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const char* month = t.tm_mon >= 0 && t.tm_mon < 12 ? kMonths[t.tm_mon] : "???";
  char text[48];
  std::snprintf(text, sizeof text, "%d %s %04d, %02d:%02d", t.tm_mday, month, t.tm_year + 1900,
                t.tm_hour, t.tm_min);
  return text;
}

std::shared_ptr<cw::Texture> CutOutBackdrop(const cw::Texture& picture, int tolerance) {
  auto out = cw::Texture::Create(picture.name() + " cut out", picture.width(), picture.height());
  const cw::Color32 back = picture.GetPixel(0, 0);
  auto src = picture.rawData();
  auto dst = out->mutableRawData();
  for (size_t i = 0; i + 3 < src.size() && i + 3 < dst.size(); i += 4) {
    const int d = std::abs(src[i] - back.r) + std::abs(src[i + 1] - back.g) +
                  std::abs(src[i + 2] - back.b);
    for (int c = 0; c < 4; ++c) dst[i + c] = src[i + c];
    if (d <= tolerance) dst[i + 3] = 0;
  }
  return out;
}

void OpenGarage() {
  const std::string file = cw::Resources::Find("scenes/garage", {".json"});
  cw::Engine* engine = cw::Engine::TryGet();
  if (file.empty() || !engine) return Fail("no garage scene to open; the menu stays");
  engine->scenes().LoadSource({"Garage", file, nullptr});
}

// --- shelf ----------------------------------------------------------------------------------------

void Garage_script::Start() {
  BuildShelf();
  Show(Large_view.get(), false, "Large_view");
  Show(Parade_obj.get(), false, "Parade_obj");
  if (cw::GameObject* f = Flash.get()) f->SetActive(false);
}

cw::Texture* Garage_script::PictureOf(const Kept& k) const {
  return k.picture ? k.picture.get() : placeholder.get();
}

void Garage_script::BuildShelf() {
  entries_.clear();
  cw::SettingsStore* store = cw::SettingsStore::Current();
  if (!store) Fail("no settings store; the garage shows empty");
  std::vector<cw::GarageEntry> rows = store ? cw::Garage::List(*store) : std::vector<cw::GarageEntry>{};
  if (!placeholder) Fail("no placeholder picture; a kept wash without a picture shows a blank card");
  for (cw::GarageEntry& row : rows) {
    Kept k;
    k.id = row.id;
    k.vehicle = row.vehicle;
    const std::time_t when = static_cast<std::time_t>(row.savedAt);
    std::tm local{};
    localtime_r(&when, &local);
    k.date = GarageDate(local);
    k.png.assign(row.picture.begin(), row.picture.end());
    const std::string label = "garage/" + std::to_string(row.id) + "-" + row.vehicle + ".png";
    if (k.png.empty())
      Fail("the kept " + row.vehicle + " (" + std::to_string(row.id) +
           ") has no picture; it shows the placeholder");
    else
      k.picture = cw::Texture::DecodePng(k.png, label);  // a damaged one says why itself
    entries_.push_back(std::move(k));
  }

  const bool empty = entries_.empty();
  Show(Empty_text.get(), empty, "Empty_text");
  Show(Shelf.get(), !empty, "Shelf");
  Show(Parade_btn.get(), !empty, "Parade_btn");
  cw::GameObject* content = Content.get();
  if (!content) {
    if (!empty) Fail("no Content; the shelf shows no cards");
    return;
  }
  for (size_t i = 0; i < entries_.size(); ++i) {
    Kept& k = entries_[i];
    cw::GameObject* card = content->CreateChild("Card" + std::to_string(i + 1));
    MakeRect(*card, {0, 0.5f}, {}, {cardWidth, cardHeight});
    auto* frame = card->AddComponent<cw::Image>();
    frame->sprite = cardSprite.get();
    cw::GameObject* pic = card->CreateChild("Picture");
    // The picture fills the card's upper part at its own 16:9.
    const float pw = cardWidth - 48;
    MakeRect(*pic, {0.5f, 0.5f}, {0, cardHeight * 0.1f}, {pw, pw * 9 / 16});
    auto* raw = pic->AddComponent<cw::RawImage>();
    raw->texture = PictureOf(k);
    raw->raycastTarget = false;
    cw::GameObject* date = card->CreateChild("Date");
    MakeRect(*date, {0.5f, 0.5f}, {0, -cardHeight * 0.36f}, {cardWidth - 30, 50});
    auto* text = date->AddComponent<cw::Text>();
    text->text = k.date;
    text->fontSize = 30;
    text->alignment = cw::Text::Alignment::kMiddleCenter;
    text->color = kInk;
    text->raycastTarget = false;
    k.card = card;
  }
  offset_ = 0;
  PlaceCards();
}

float Garage_script::minOffset() const {
  auto* rt = On<cw::RectTransform>(Shelf.get());
  const float view = rt ? rt->size().x : 1920.f;
  const float n = static_cast<float>(entries_.size());
  const float row = 2 * edgeMargin + n * cardWidth + std::max(0.f, n - 1) * cardGap;
  return std::min(0.f, view - row);
}

void Garage_script::PlaceCards() {
  for (size_t i = 0; i < entries_.size(); ++i) {
    auto* rt = On<cw::RectTransform>(entries_[i].card.get());
    if (!rt) continue;
    rt->SetAnchoredPosition(
        {edgeMargin + cardWidth / 2 + static_cast<float>(i) * (cardWidth + cardGap) + offset_, 0});
  }
}

void Garage_script::Grab(cw::Vec2 screen) {
  if (parade_ || large_ >= 0) return;
  held_ = true;
  moved_ = false;
  pressAt_ = lastAt_ = screen;
  heldOffset_ = offset_;
  velocity_ = 0;
}

void Garage_script::Drag(cw::Vec2 screen) {
  if (!held_) return;
  if (std::abs(screen.x - pressAt_.x) > tapSlop) moved_ = true;
  // Past the ends the row stays put: it is clamped, not stretched.
  offset_ = std::clamp(heldOffset_ + (screen.x - pressAt_.x), minOffset(), 0.f);
  const float dt = cw::Time::deltaTime();
  if (dt > 0) velocity_ = 0.5f * velocity_ + 0.5f * (screen.x - lastAt_.x) / dt;
  lastAt_ = screen;
  PlaceCards();
}

void Garage_script::Let_go(cw::Vec2 screen) {
  if (!held_) return;
  Drag(screen);
  held_ = false;
  if (moved_) return;  // a swipe: Update lets it glide
  velocity_ = 0;
  for (size_t i = 0; i < entries_.size(); ++i)
    if (auto* rt = On<cw::RectTransform>(entries_[i].card.get()); rt && rt->ContainsScreenPoint(screen))
      return Open_large(static_cast<int>(i));
}

void Garage_script::Update() {
  const float dt = cw::Time::deltaTime();
  if (!held_ && velocity_ != 0) {
    offset_ += velocity_ * dt;
    velocity_ *= std::exp(-glideDecay * dt);
    if (std::abs(velocity_) < 5) velocity_ = 0;
    const float lo = minOffset();
    if (offset_ > 0 || offset_ < lo) {
      offset_ = std::clamp(offset_, lo, 0.f);
      velocity_ = 0;
    }
    PlaceCards();
  }

  if (parade_) {
    paradeTime_ += dt;
    auto* lane = On<cw::RectTransform>(Lane.get());
    const float road = lane ? lane->size().x : 1920.f;
    bool anyLeft = false;
    for (size_t i = 0; i < marchers_.size(); ++i) {
      auto* rt = On<cw::RectTransform>(marchers_[i].get());
      if (!rt) continue;
      const float t = paradeTime_ - i * paradeSpacing;
      const float x = -paradeWidth / 2 + paradeSpeed * t;
      // A little bounce on the road, each vehicle in its own step.
      rt->SetAnchoredPosition({x, paradeBounce * std::abs(std::sin(t * 9.f))});
      if (x < road + paradeWidth / 2) anyLeft = true;
    }
    if (!anyLeft) EndParade();
  }

  if (flashLeft_ > 0) {
    flashLeft_ -= cw::Time::unscaledDeltaTime();
    auto* image = On<cw::Image>(Flash.get());
    if (!image) {
      flashLeft_ = 0;
    } else if (flashLeft_ <= 0) {
      Flash->SetActive(false);
    } else {
      image->color.a = flashLeft_ / flashSeconds;
    }
  }
}

// --- large view -----------------------------------------------------------------------------------

void Garage_script::Open_large(int index) {
  if (index < 0 || index >= cards()) {
    return Fail("no kept wash " + std::to_string(index) + " to show large (there are " +
                std::to_string(cards()) + ")");
  }
  cw::GameObject* view = Large_view.get();
  if (!view) return Fail("no Large_view; the vehicle cannot be shown large");
  large_ = index;
  const Kept& k = entries_[index];
  if (auto* raw = On<cw::RawImage>(Large_picture.get()))
    raw->texture = PictureOf(k);
  else
    Fail("no RawImage on Large_picture; the large view shows no picture");
  if (auto* text = On<cw::Text>(Large_date.get()))
    text->text = k.date;
  else
    Fail("no Text on Large_date; the large view shows no date");
  view->SetActive(true);
}

void Garage_script::Close_large() {
  large_ = -1;
  if (Large_view) Large_view->SetActive(false);
}

void Garage_script::Photo_btn() {
  if (large_ < 0 || large_ >= cards()) return Fail("no vehicle shown large; no photo taken");
  const Kept& k = entries_[large_];
  if (k.png.empty() || !k.picture)
    return Fail("the " + k.vehicle + " has no picture to save; no photo taken");
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  const std::string base =
      PhotoFileName(k.vehicle, local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                    local.tm_hour, local.tm_min, local.tm_sec);
  const std::string dir = cw::PicturesDir().string();
  if (dir.empty() || !cw::Files::IsDirectory(dir)) return;  // the platform layer has said why
  std::string path = cw::Files::Join(dir, base);
  // Two photos in one second keep both.
  for (int n = 2; cw::Files::Exists(path) && n < 1000; ++n)
    path = cw::Files::Join(dir, base.substr(0, base.size() - 4) + "-" + std::to_string(n) + ".png");
  // Saved at the camera's size: the kept picture drawn alone, filling the frame (its own
  // backdrop is the backdrop the camera uses).
  auto shot = cw::Renderer::CreateHeadless(photoWidth, photoHeight);
  if (!shot) return Fail("no offscreen renderer; no photo taken");
  auto sprite = cw::Sprite::FromTexture(k.picture.get());
  cw::GameObject* stand = cw::GameObject::Create("Garage photo");
  stand->AddComponent<cw::SpriteRenderer>()->sprite = sprite.get();
  const bool drawn = shot->RenderObject(*stand, k.picture->GetPixel(0, 0), 0);
  stand->SetActive(false);  // it is gone at the end of the frame; the screen never shows it
  cw::GameObject::Destroy(stand);
  if (!drawn || !shot->SavePng(path)) return;  // the renderer said why
  lastPhoto_ = path;
  cw::Log::Info("Garage_script: saved \"" + path + "\"");
  cw::Files::OfferToPlayer(path);
  if (auto* audio = On<cw::AudioSource>(Shutter.get()))
    audio->Play();
  else
    Fail("no AudioSource on Shutter; the photo is taken silently");
  if (auto* image = On<cw::Image>(Flash.get())) {
    Flash->SetActive(true);
    image->color.a = 1;
    flashLeft_ = flashSeconds;
  }
}

// --- parade ---------------------------------------------------------------------------------------

void Garage_script::SetParadeMusic(cw::AudioClip* clip) {
  cw::MusicPlayer* player = nullptr;
  if (cw::Engine* e = cw::Engine::TryGet())
    for (const auto& root : e->scenes().persistentScene().roots())
      if (auto* m = root->GetComponentInChildren<cw::MusicPlayer>(true); m && !root->destroyPending())
        player = m;
  if (!player) player = cw::GameObject::FindObjectOfType<cw::MusicPlayer>();
  if (!player) return Fail("no music player; the parade goes on without music");
  player->Switch(clip);
}

void Garage_script::Parade_fun() {
  if (parade_) return;
  if (entries_.empty()) return Fail("nothing kept; there is no parade");
  cw::GameObject* lane = Lane.get();
  if (!lane || !Parade_obj) return Fail("no Lane or Parade_obj; there is no parade");
  Close_large();
  held_ = false;
  velocity_ = 0;
  parade_ = true;
  paradeTime_ = 0;
  Show(Garage_obj.get(), false, "Garage_obj");
  Parade_obj->SetActive(true);
  // Oldest first: the garage's first wash leads.
  for (int i = cards() - 1; i >= 0; --i) {
    Kept& k = entries_[i];
    if (k.picture && !k.cutout) k.cutout = CutOutBackdrop(*k.picture);  // made once, when first needed
    cw::Texture* tex = k.cutout ? k.cutout.get() : placeholder.get();
    const float aspect = tex && tex->width() > 0 ? static_cast<float>(tex->height()) / tex->width() : 0.5625f;
    cw::GameObject* m = lane->CreateChild("Marcher" + std::to_string(marchers_.size() + 1));
    auto* rt = MakeRect(*m, {0, 0}, {-paradeWidth, 0}, {paradeWidth, paradeWidth * aspect});
    rt->pivot = {0.5f, 0};
    auto* raw = m->AddComponent<cw::RawImage>();
    raw->texture = tex;
    raw->raycastTarget = false;
    marchers_.push_back(m);
  }
  SetParadeMusic(paradeTrack.get());
}

void Garage_script::EndParade() {
  parade_ = false;
  for (auto& m : marchers_)
    if (cw::GameObject* o = m.get()) cw::GameObject::Destroy(o);
  marchers_.clear();
  if (Parade_obj) Parade_obj->SetActive(false);
  Show(Garage_obj.get(), true, "Garage_obj");
  SetParadeMusic(garageTrack.get());
}

void Garage_script::Back_btn() {
  if (parade_) return EndParade();
  if (large_ >= 0) return Close_large();
  cw::Engine* engine = cw::Engine::TryGet();
  if (!engine) return Fail("no engine; the garage stays");
  engine->scenes().LoadScene(SceneIndex::kMainMenu);
}

// --- grip -----------------------------------------------------------------------------------------

Garage_shelf::Garage_shelf() { pressedColor = normalColor; }

void Garage_shelf::OnPointerDown(cw::Vec2 screen) {
  cw::Selectable::OnPointerDown(screen);
  if (auto* g = cw::GameObject::FindObjectOfType<Garage_script>()) g->Grab(screen);
}
void Garage_shelf::OnPointerDrag(cw::Vec2 screen) {
  cw::Selectable::OnPointerDrag(screen);
  if (auto* g = cw::GameObject::FindObjectOfType<Garage_script>()) g->Drag(screen);
}
void Garage_shelf::OnPointerUp(cw::Vec2 screen, bool overThis) {
  cw::Selectable::OnPointerUp(screen, overThis);
  if (auto* g = cw::GameObject::FindObjectOfType<Garage_script>()) g->Let_go(screen);
}

void RegisterGarage(cw::Registry& r) {
  r.Add<Garage_shelf>("Garage_shelf");
  r.Add<Garage_script>("Garage_script")
      .Field("Garage_obj", &Garage_script::Garage_obj)
      .Field("Shelf", &Garage_script::Shelf)
      .Field("Content", &Garage_script::Content)
      .Field("Empty_text", &Garage_script::Empty_text)
      .Field("Large_view", &Garage_script::Large_view)
      .Field("Large_picture", &Garage_script::Large_picture)
      .Field("Large_date", &Garage_script::Large_date)
      .Field("Parade_obj", &Garage_script::Parade_obj)
      .Field("Lane", &Garage_script::Lane)
      .Field("Parade_btn", &Garage_script::Parade_btn)
      .Field("Flash", &Garage_script::Flash)
      .Field("Shutter", &Garage_script::Shutter)
      .Field("cardSprite", &Garage_script::cardSprite)
      .Field("placeholder", &Garage_script::placeholder)
      .Field("paradeTrack", &Garage_script::paradeTrack)
      .Field("garageTrack", &Garage_script::garageTrack)
      .Field("cardWidth", &Garage_script::cardWidth)
      .Field("cardHeight", &Garage_script::cardHeight)
      .Field("cardGap", &Garage_script::cardGap)
      .Field("edgeMargin", &Garage_script::edgeMargin)
      .Field("tapSlop", &Garage_script::tapSlop)
      .Field("glideDecay", &Garage_script::glideDecay)
      .Field("paradeSpeed", &Garage_script::paradeSpeed)
      .Field("paradeSpacing", &Garage_script::paradeSpacing)
      .Field("paradeWidth", &Garage_script::paradeWidth)
      .Field("paradeBounce", &Garage_script::paradeBounce)
      .Field("flashSeconds", &Garage_script::flashSeconds)
      .Field("photoWidth", &Garage_script::photoWidth)
      .Field("photoHeight", &Garage_script::photoHeight)
      .Op("Back_btn", &Garage_script::Back_btn)
      .Op("Photo_btn", &Garage_script::Photo_btn)
      .Op("Parade_fun", &Garage_script::Parade_fun)
      .Op("Close_large", &Garage_script::Close_large)
      .Op("Open_large", &Garage_script::Open_large);
}
