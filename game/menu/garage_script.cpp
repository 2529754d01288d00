/*
 * Turns the stored washes into a scrolling row of cards, shows one of them large, saves its
 * picture and drives them all across a road. Start fills entries_ once, and the shelf, the large
 * view and the parade work from indices into it. Garage_shelf passes the pointer on as Grab, Drag
 * and Let_go, which ends in a tap that opens a card or a velocity that Update runs down. parade_
 * and large_ tell which layer is up. The textures made here are owned here, while the UI is handed
 * plain pointers.
 */
#include "game/menu/garage_script.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <sstream>

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_triggers.h"
#include "engine/core/assets.h"
#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/reflect.h"
#include "engine/core/scene.h"
#include "engine/core/input.h"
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

// A wheel named by a kept row: one of the rims' pictures ("Rims/<name>"), by a plain name.
bool RimName(const std::string& name) {
  // The name becomes part of a resource path, so a slash, a dot or a space makes it fail, as does
  // a length over 64. The cast matters: isalnum has no defined result for a negative char.
  if (name.empty() || name.size() > 64) return false;
  for (char c : name)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-') return false;
  return true;
}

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

// Each pixel is judged on its own by the sum of its red, green and blue differences from the pixel
// at (0, 0). With a backdrop of (200, 200, 200) and a tolerance of 12, (204, 197, 203) differs by
// 10 and turns transparent, while (206, 206, 206) differs by 18 and stays. Only the alpha is
// cleared; the colour is copied either way.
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

namespace {
// For each of `to` output pixels along one side: the source pixels it covers and how much of each
// (the overlap of [i, i + 1) * from / to with every source pixel).
struct Cover {
  int first = 0;
  std::vector<float> weights;
};
// Scaling 5 pixels to 2 gives a step of 2.5: output 0 covers [0, 2.5) with weights 0.4, 0.4, 0.2,
// and output 1 starts at pixel 2 with 0.2, 0.4, 0.4. Each list adds up to 1, so a flat colour
// keeps its value.
std::vector<Cover> Coverage(int from, int to) {
  std::vector<Cover> out(static_cast<size_t>(to));
  const double step = static_cast<double>(from) / to;
  for (int i = 0; i < to; ++i) {
    // b is capped at from, since rounding in (i + 1) * step could otherwise push the last span
    // past the edge and add a source pixel that does not exist.
    const double a = i * step, b = std::min<double>(from, (i + 1) * step);
    Cover& c = out[static_cast<size_t>(i)];
    c.first = static_cast<int>(a);
    for (int s = c.first; s < b; ++s) c.weights.push_back(static_cast<float>((std::min<double>(s + 1, b) - std::max<double>(s, a)) / step));
  }
  return out;
}
// `picture` averaged down to `px` (the size it is drawn at), or as it is when that size is unknown.
std::shared_ptr<cw::Texture> FitTo(const std::shared_ptr<cw::Texture>& picture, cw::Vec2 px) {
  if (!(px.x >= 2 && px.y >= 2)) return picture;
  return ScaleDown(*picture, static_cast<int>(std::lround(px.x)), static_cast<int>(std::lround(px.y)));
}
}  // namespace

// Works out column and row coverage once, then gives each output pixel the sum of its source
// pixels weighted by row share times column share. Width and height are clamped separately to
// between 1 and the picture's own size, so one side can shrink while the other stays, but neither
// grows.
std::shared_ptr<cw::Texture> ScaleDown(const cw::Texture& picture, int width, int height) {
  const int sw = picture.width(), sh = picture.height();
  width = std::clamp(width, 1, std::max(1, sw));
  height = std::clamp(height, 1, std::max(1, sh));
  auto out = cw::Texture::Create(picture.name() + " scaled", width, height);
  auto src = picture.rawData();
  auto dst = out->mutableRawData();
  if (src.size() < static_cast<size_t>(sw) * sh * 4 || dst.size() < static_cast<size_t>(width) * height * 4)
    return out;
  const std::vector<Cover> cols = Coverage(sw, width), rows = Coverage(sh, height);
  for (int y = 0; y < height; ++y) {
    const Cover& r = rows[static_cast<size_t>(y)];
    for (int x = 0; x < width; ++x) {
      const Cover& c = cols[static_cast<size_t>(x)];
      float sum[4] = {0, 0, 0, 0};
      for (size_t j = 0; j < r.weights.size(); ++j)
        for (size_t i = 0; i < c.weights.size(); ++i) {
          const float w = r.weights[j] * c.weights[i];
          const uint8_t* p = &src[((static_cast<size_t>(r.first) + j) * sw + c.first + i) * 4];
          for (int k = 0; k < 4; ++k) sum[k] += w * p[k];
        }
      uint8_t* d = &dst[(static_cast<size_t>(y) * width + x) * 4];
      for (int k = 0; k < 4; ++k) d[k] = static_cast<uint8_t>(std::clamp(sum[k] + 0.5f, 0.f, 255.f));
    }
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

// Works in two passes: each stored row becomes a Kept in entries_, then each entry gets its card
// under Content. Bad data costs a row its picture or its wheels, not its place in the list. Only
// entries_ is cleared, not the objects already under Content, so a second run would add a second
// set of cards.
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
    // A card picture is decoded only at about card size (the game keeps them 320 px wide): one
    // far larger, which fifty cards would multiply, is never decoded (its header says so).
    const auto side = [&](size_t at) {
      // A PNG keeps its width at byte 16 and its height at byte 20, high byte first: 0, 0, 1, 64
      // makes 320. Under 24 bytes the loop does not run and the size reads as 0, which passes the
      // limit and leaves the data to DecodePng.
      uint32_t v = 0;
      for (size_t i = 0; i < 4 && k.png.size() >= 24; ++i) v = v << 8 | static_cast<unsigned char>(k.png[at + i]);
      return v;
    };
    const uint32_t cardMax = static_cast<uint32_t>(std::max(1.f, 2 * cardWidth));
    if (k.png.empty())
      Fail("the kept " + row.vehicle + " (" + std::to_string(row.id) +
           ") has no picture; it shows the placeholder");
    else if (side(16) > cardMax || side(20) > cardMax)
      Fail("the kept " + row.vehicle + " (" + std::to_string(row.id) + ") has a picture of " +
           std::to_string(side(16)) + " x " + std::to_string(side(20)) + " pixels, far larger than a card (" +
           std::to_string(cardMax) + " at most); it shows the placeholder");
    else
      k.picture = cw::Texture::DecodePng(k.png, label);  // a damaged one says why itself
    k.photoFile = row.photoFile;
    k.stars = row.stars;
    // "<rim> <x> <y> <r>" per wheel, ";" between them (garage_keeper.h).
    std::stringstream wheels(row.wheels);
    std::string one;
    bool bad = false;
    // Anything left over after the name and three numbers, a value out of range or a fourth wheel
    // counts as bad, and one bad wheel drops them all. "rim_3 0.2 0.8 0.07;rim_3 0.78 0.8 0.07"
    // gives two wheels; an empty string gives none and is no error.
    while (std::getline(wheels, one, ';') && !bad) {
      std::istringstream in(one);
      Wheel w;
      std::string rest;
      bad = !(in >> w.sprite >> w.x >> w.y >> w.radius) || (in >> rest) || !RimName(w.sprite) ||
            !(w.x >= 0 && w.x <= 1 && w.y >= 0 && w.y <= 1 && w.radius > 0 && w.radius <= 0.5f) ||
            k.wheels.size() >= 3;
      if (!bad) k.wheels.push_back(w);
    }
    if (bad) {
      k.wheels.clear();
      Fail("the kept " + row.vehicle + " (" + std::to_string(row.id) + ") has wheels that cannot be read (\"" +
           cw::EscapeControls(row.wheels.substr(0, 80)) + "\"); they stay still in the parade");
    }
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
    // The wash's stars over the card's top edge, clear of the picture.
    for (int s = 0; s < 3 && k.stars > 0; ++s) {
      cw::GameObject* star = card->CreateChild("Star" + std::to_string(s + 1));
      MakeRect(*star, {0.5f, 0.5f}, {(s - 1) * 46.f, cardHeight * 0.5f + 6}, {52, 52});
      auto* image = star->AddComponent<cw::Image>();
      image->sprite = (s < k.stars ? starSprite : noStarSprite).get();
      image->raycastTarget = false;
    }
    k.card = card;
  }
  offset_ = 0;
  PlaceCards();
}

// How far left the row may go. With the default sizes and a 1920 wide shelf, five cards take 120 +
// 2000 + 160 = 2280, so the limit is -360; four take 1840, which fits, and give 0. The result must
// not rise above 0, because Drag and Update use it as the low bound of a clamp whose high bound is
// 0.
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

// Starts a press, unless the parade or the large view is up; without held_ the Drag and Let_go
// that follow do nothing. Clearing velocity_ stops a gliding shelf under the finger.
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
  // During a press moved_ goes only from false to true, so a finger that wanders off and comes
  // back to where it started is still no tap. Only sideways movement is measured.
  if (std::abs(screen.x - pressAt_.x) > tapSlop) moved_ = true;
  // Past the ends the row stays put: it is clamped, not stretched.
  offset_ = std::clamp(heldOffset_ + (screen.x - pressAt_.x), minOffset(), 0.f);
  const float dt = cw::Time::deltaTime();
  // Half the old speed and half the newest, so one jerky sample does not decide the glide: at 400
  // px/s, a sample of 800 gives 600. A frame time of 0 is skipped, as it would divide by zero.
  if (dt > 0) velocity_ = 0.5f * velocity_ + 0.5f * (screen.x - lastAt_.x) / dt;
  lastAt_ = screen;
  PlaceCards();
}

void Garage_script::Let_go(cw::Vec2 screen) {
  if (!held_) return;
  // The release point goes through Drag first, so the last bit of movement counts for the offset
  // and for telling a tap from a swipe.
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
    // The decay follows time and not the number of frames: at the default glideDecay of 4 the
    // speed halves about every 0.17 s. As it only creeps towards 0, it is cut off below 5 px/s.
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
      Marcher& m = marchers_[i];
      if (m.gone) continue;
      // All vehicles run off one clock, vehicle i setting off i * paradeSpacing seconds in, so by
      // default the third starts at 3.2 s. x is the vehicle's centre, going from half a width
      // before the road to half a width past it; on a 1920 wide road that takes (1920 + 560) /
      // 600, about 4.1 s.
      const float t = paradeTime_ - i * paradeSpacing;
      const float x = -paradeWidth / 2 + paradeSpeed * t;
      if (x >= road + paradeWidth / 2) {  // past the road's end: it is done
        if (cw::GameObject* o = m.object.get()) cw::GameObject::Destroy(o);
        // Resetting to a bare Marcher lets go of its photo and rim textures now instead of at the
        // parade's end; gone keeps it from being made again.
        m = Marcher{m.entry};
        m.gone = true;
        continue;
      }
      anyLeft = true;
      if (t < -0.1f) continue;  // not its turn yet (it sets off from beyond the left edge)
      if (!m.object) MakeMarcher(m);
      auto* rt = On<cw::RectTransform>(m.object.get());
      if (!rt) continue;
      // A little bounce on the road, each vehicle in its own step.
      rt->SetAnchoredPosition({x, paradeBounce * std::abs(std::sin(t * 9.f))});
      // The wheels roll: turned by the distance driven over their radius, clockwise going right.
      const float driven = paradeSpeed * t;
      // A full turn takes 2 * pi * radius of road, about 246 px for a radius of 39.2. The angle
      // comes from the total distance, not from added steps, so it cannot drift away from the
      // position.
      for (auto& [wheel, radius] : m.wheels)
        if (cw::GameObject* w = wheel.get(); w && radius > 0)
          w->transform().SetLocalEulerAngles({0, 0, -driven / radius * 180.f / 3.14159265f});
    }
    // Done after the loop, since EndParade empties marchers_.
    if (!anyLeft) EndParade();
  }

  // Counts in unscaled time, so the flash fades at the same pace whatever the game's time scale.
  // With flashSeconds at 0.4 the alpha is 0.75 after 0.1 s.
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
  // Set only once both the index and the view have passed, so a refused call leaves large_ as it
  // was.
  large_ = index;
  Kept& k = entries_[index];
  // The full photo averaged down to the size it is drawn at: sharp, where the card picture
  // would be blown up.
  largePhoto_ = LoadPhoto(k);
  largeShown_.reset();
  if (auto* raw = On<cw::RawImage>(Large_picture.get())) {
    if (largePhoto_.texture) largeShown_ = FitTo(largePhoto_.texture, PixelSize(*Large_picture));
    // The scaled photo is handed over as a plain pointer; largeShown_ holds it until the view
    // closes or another card opens.
    raw->texture = largeShown_ ? largeShown_.get() : PictureOf(k);
  } else {
    Fail("no RawImage on Large_picture; the large view shows no picture");
  }
  if (auto* text = On<cw::Text>(Large_date.get()))
    text->text = k.date;
  else
    Fail("no Text on Large_date; the large view shows no date");
  view->SetActive(true);
}

Garage_script::Photo Garage_script::LoadPhoto(Kept& k) {
  // An earlier failure ends here without a word, so the error is logged once although the large
  // view and the parade both ask for the photo.
  if (k.photoFile.empty() || k.photoFailed) return {};
  auto fail = [&](const std::string& why) {
    k.photoFailed = true;
    Fail("the photo of the kept " + k.vehicle + " (" + std::to_string(k.id) + ") " + why +
         "; its card picture shows instead");
    return Photo{};
  };
  const std::optional<uint64_t> size = cw::Files::Size(k.photoFile);
  if (!size) return fail("is missing (\"" + k.photoFile + "\")");
  if (*size > cw::Garage::kMaxPictureBytes) return fail("is " + std::to_string(*size) + " bytes, too large");
  std::string error;
  std::optional<std::string> bytes = cw::Files::Read(k.photoFile, &error);
  if (!bytes) return fail("cannot be read (" + error + ")");
  Photo p;
  p.texture = cw::Texture::DecodePng(
      std::span(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size()),
      "garage photo " + std::to_string(k.id), &error);
  if (!p.texture) return fail("is damaged (" + error + ")");
  // Moved only after decoding, as the span above points into these bytes. They are kept so that
  // Photo_btn can write the file out byte for byte.
  p.png = std::move(*bytes);
  return p;
}

cw::Vec2 Garage_script::PixelSize(cw::GameObject& o) const {
  auto* rt = o.GetComponent<cw::RectTransform>();
  if (!rt) return {};
  // A rect 800 wide under a scale of 0.5 is 400 logical px; on a 960 wide screen with a 1920 wide
  // output that makes 800 output px. Without a renderer the logical size is returned.
  const cw::Vec3 scale = o.transform().lossyScale();  // the canvas's, from the reference size
  cw::Vec2 px{rt->size().x * std::abs(scale.x), rt->size().y * std::abs(scale.y)};
  // The logical screen to the output's pixels (a phone draws more pixels than logical points).
  if (cw::Renderer* r = cw::Renderer::current(); r && cw::Screen::width() > 0 && cw::Screen::height() > 0) {
    px.x *= static_cast<float>(r->outputWidth()) / cw::Screen::width();
    px.y *= static_cast<float>(r->outputHeight()) / cw::Screen::height();
  }
  return px;
}

void Garage_script::Close_large() {
  large_ = -1;
  largePhoto_ = {};
  largeShown_.reset();
  if (Large_view) Large_view->SetActive(false);
}

void Garage_script::Photo_btn() {
  if (large_ < 0 || large_ >= cards()) return Fail("no vehicle shown large; no photo taken");
  const Kept& k = entries_[large_];
  // Either the full photo or a decoded card picture must be there; the placeholder is not saved as
  // a photo.
  if (!largePhoto_.texture && (k.png.empty() || !k.picture))
    return Fail("the " + k.vehicle + " has no picture to save; no photo taken");
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  const std::string base =
      PhotoFileName(k.vehicle, local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                    local.tm_hour, local.tm_min, local.tm_sec);
  const std::string dir = cw::PicturesDir().string();
  if (dir.empty() || !cw::Files::IsDirectory(dir)) return;  // the platform layer has said why
  // A taken name gets "-2", then "-3" and so on before its extension. The last four characters of
  // base are cut for this, so the code counts on PhotoFileName ending its names in ".png".
  std::string path = cw::Files::Join(dir, base);
  // Two photos in one second keep both.
  for (int n = 2; cw::Files::Exists(path) && n < 1000; ++n)
    path = cw::Files::Join(dir, base.substr(0, base.size() - 4) + "-" + std::to_string(n) + ".png");
  // The kept photo is the camera's own: saved as it is.
  if (largePhoto_.texture) {
    std::string error;
    if (!cw::Files::Write(path, largePhoto_.png, &error))
      return Fail("the photo could not be saved as \"" + path + "\" (" + error + ")");
    return Saved(path);
  }
  // Without one, the card picture at the camera's size: drawn alone, filling the frame (its own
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
  Saved(path);
}

void Garage_script::Saved(const std::string& path) {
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
  // Looks through the persistent scene's roots first, skipping those about to be destroyed, and
  // the last match wins; only when none is found there does it search more widely.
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
  // The checks come before the first change of state, so a refused parade leaves the garage as it
  // was.
  if (parade_) return;
  if (entries_.empty()) return Fail("nothing kept; there is no parade");
  cw::GameObject* lane = Lane.get();
  if (!lane || !Parade_obj) return Fail("no Lane or Parade_obj; there is no parade");
  Close_large();
  // Ends a press or glide still under way, which would otherwise go on moving the hidden shelf.
  held_ = false;
  velocity_ = 0;
  parade_ = true;
  paradeTime_ = 0;
  Show(Garage_obj.get(), false, "Garage_obj");
  Parade_obj->SetActive(true);
  // Oldest first: the garage's first wash leads. Each is made as its turn comes (its photo read
  // then), so the press does not wait for every photo, and dropped once past.
  marchers_.clear();
  // entries_ holds the newest first, so it is walked backwards: three cards give entries 2, 1, 0.
  // Each Marcher is only an index until Update has it made.
  for (int i = cards() - 1; i >= 0; --i) marchers_.push_back(Marcher{i});
  SetParadeMusic(paradeTrack.get());
}

void Garage_script::MakeMarcher(Marcher& m) {
  cw::GameObject* lane = Lane.get();
  if (!lane || m.entry < 0 || m.entry >= cards()) return;
  Kept& k = entries_[m.entry];
  // The number comes from m's place in marchers_, so m must be an element of that vector, and the
  // vector must not grow while m is in use.
  cw::GameObject* o = lane->CreateChild("Marcher" + std::to_string(&m - marchers_.data() + 1));
  m.object = o;
  // The photo scaled to the road's size, else the card picture; either without its backdrop.
  const Photo photo = LoadPhoto(k);
  const cw::Texture* source = photo.texture ? photo.texture.get() : k.picture.get();
  // Height over width, from the photo, the card picture or the placeholder, whichever comes first,
  // else 9 / 16. A 16:9 picture at the default paradeWidth of 560 stands 315 high.
  const float aspect = source && source->width() > 0
                           ? static_cast<float>(source->height()) / source->width()
                           : (placeholder && placeholder->width() > 0
                                  ? static_cast<float>(placeholder->height()) / placeholder->width()
                                  : 0.5625f);
  const cw::Vec2 size{paradeWidth, paradeWidth * aspect};
  auto* rt = MakeRect(*o, {0, 0}, {-paradeWidth, 0}, size);
  rt->pivot = {0.5f, 0};
  cw::Texture* body = placeholder.get();
  // Scaled first and cut out after, so the backdrop test sees the pixels that will be drawn and
  // averaging does not soften the cut edge. This copy goes when the marcher does, while k.cutout
  // stays with the entry for the next parade.
  if (photo.texture) {
    m.body = CutOutBackdrop(*FitTo(photo.texture, PixelSize(*o)));
    body = m.body.get();
  } else if (k.picture) {
    if (!k.cutout) k.cutout = CutOutBackdrop(*k.picture);  // made once, when first needed
    body = k.cutout.get();
  }
  auto* raw = o->AddComponent<cw::RawImage>();
  raw->texture = body;
  raw->raycastTarget = false;
  if (!source) return;  // the placeholder has no wheels to turn
  // Each wheel drawn over the one in the picture, the same size at the same place, so it turns.
  for (size_t j = 0; j < k.wheels.size(); ++j) {
    const Wheel& w = k.wheels[j];
    // A rim the art does not have (a row from another version): that wheel stays as pictured.
    cw::Sprite* sprite = cw::Resources::Find("Rims/" + w.sprite, {".png"}).empty()
                             ? nullptr
                             : cw::Resources::Load<cw::Sprite>("Rims/" + w.sprite);
    if (!sprite) {
      Fail("no rim \"" + w.sprite + "\" for the kept " + k.vehicle + " (" + std::to_string(k.id) +
           "); that wheel stays still");
      continue;
    }
    cw::GameObject* wheel = o->CreateChild("Wheel" + std::to_string(j + 1));
    // The radius is a fraction of the picture's width: 0.07 of 560 gives d = 78.4, drawn at 82.3.
    // w.y counts down from the top, so it is flipped below for an anchor at the bottom left.
    const float d = 2 * w.radius * size.x;
    // A shade larger than the wheel in the picture, whose soft edge on the backdrop would
    // otherwise show round it as a pale ring.
    MakeRect(*wheel, {0, 0}, {w.x * size.x, (1 - w.y) * size.y}, {d * 1.05f, d * 1.05f});
    // The rim's picture averaged down to the size it turns at: picked pixel by pixel from the
    // full-size art, its spokes would flicker as it turns.
    cw::Texture* art = sprite->texture.get();
    // ScaleDown works on a whole texture, so a sprite that is only a part of one would bring its
    // neighbours along; such a sprite is drawn as an ordinary Image.
    const bool whole = art && sprite->rect.x == 0 && sprite->rect.y == 0 &&
                       sprite->rect.width == art->width() && sprite->rect.height == art->height();
    if (whole) {
      m.art.push_back(ScaleDown(*art, static_cast<int>(std::lround(std::max(1.f, PixelSize(*wheel).x))),
                                static_cast<int>(std::lround(std::max(1.f, PixelSize(*wheel).y)))));
      auto* image = wheel->AddComponent<cw::RawImage>();
      image->texture = m.art.back().get();
      image->raycastTarget = false;
    } else {
      auto* image = wheel->AddComponent<cw::Image>();
      image->sprite = sprite;
      image->raycastTarget = false;
    }
    // Keeps the radius without the extra 5 percent, so the roll matches the wheel in the picture.
    m.wheels.emplace_back(wheel, d / 2);
  }
}

void Garage_script::EndParade() {
  // Reached when the last vehicle is past and also when Back_btn cuts the parade short, so there
  // may still be vehicles on the road to destroy.
  parade_ = false;
  for (auto& m : marchers_)
    if (cw::GameObject* o = m.object.get()) cw::GameObject::Destroy(o);
  marchers_.clear();
  if (Parade_obj) Parade_obj->SetActive(false);
  Show(Garage_obj.get(), true, "Garage_obj");
  SetParadeMusic(garageTrack.get());
}

void Garage_script::Back_btn() {
  // Each case returns, so one press leaves one layer: during the parade the first press brings the
  // shelf back and a second goes to the menu.
  if (parade_) return EndParade();
  if (large_ >= 0) return Close_large();
  cw::Engine* engine = cw::Engine::TryGet();
  if (!engine) return Fail("no engine; the garage stays");
  engine->scenes().LoadScene(SceneIndex::kMainMenu);
}

// --- grip -----------------------------------------------------------------------------------------

Garage_shelf::Garage_shelf() { pressedColor = normalColor; }

// The base class handles the event first, then the point goes to the Garage_script, looked up anew
// at each event; with none in the scene nothing more happens.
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

// Ties string names to members, so a new scene field or button operation must be added here too
// before the registry can know it by name.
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
      .Field("starSprite", &Garage_script::starSprite)
      .Field("noStarSprite", &Garage_script::noStarSprite)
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
