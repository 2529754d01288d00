#include "app/autoplay.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/audio/audio.h"
#include "engine/core/camera.h"
#include "engine/core/clickable.h"
#include "engine/core/engine.h"
#include "engine/core/input.h"
#include "engine/core/time.h"
#include "engine/gfx/sprite.h"
#include "engine/gfx/sprite_renderer.h"
#include "engine/log/log.h"
#include "engine/ui/selectable.h"
#include "engine/ui/graphic.h"
#include "game/core/scenes.h"
#include "game/menu/main_menu_script.h"
#include "sdk/backend.h"
#include "sdk/simulated_backend.h"
#include "game/washing/washing_scene_script.h"

namespace {
double Now() { return cw::Time::unscaledTimeAsDouble(); }
int SceneIndexNow(cw::Engine& e) {
  cw::Scene* s = e.scenes().activeScene();
  return s ? s->buildIndex() : -1;
}
// Looked up afresh on every call, so no pointer outlives its scene. Null is possible, and the
// callers check for it.
Washing_Scene_script* Controller() { return cw::GameObject::FindObjectOfType<Washing_Scene_script>(); }
// Where the sound device's stream is, so a captured stream can be lined up with the drag.
std::string AudioFrame() { return "audio frame " + std::to_string(cw::Audio::streamFrames()); }
}  // namespace

// Resets lastAction_ too, so the first press of a new phase also waits for the settling time.
void Autoplay::Enter(const std::string& phase, float seconds) {
  phase_ = phase;
  phaseStart_ = Now();
  limit_ = seconds;
  lastAction_ = Now();
  cw::Log::Info("autoplay: " + phase);
}

bool Autoplay::Expired() const { return Now() - phaseStart_ > limit_; }

// A button that is missing or not interactable gives false, and the caller leaves its step counter
// as it is.
bool Autoplay::Click(const std::string& objectName) {
  cw::GameObject* o = cw::GameObject::Find(objectName);
  if (!o) return false;
  for (const auto& c : o->components()) {
    if (auto* button = dynamic_cast<cw::Selectable*>(c.get()); button && !button->IsInteractable()) return false;
    if (auto* clickable = dynamic_cast<cw::Clickable*>(c.get())) return clickable->Click();
  }
  return false;
}

bool Autoplay::PressOnTool() {
  Washing_Scene_script* w = Controller();
  cw::Camera* cam = cw::Camera::main();
  if (!w || !cam) return false;
  cw::GameObject* tools[] = {w->Clean_obj.get(), w->Clean_obj2.get(), w->Clean_obj3.get()};
  // tool_ must be 0 to 2 here; Step() leaves the tool phases as soon as it reaches 3.
  cw::GameObject* tool = tools[tool_];
  if (!tool || !tool->activeInHierarchy()) return false;
  const cw::Vec3 screen = cam->WorldToScreenPoint(tool->transform().position());
  cw::Input::FeedPointer(true, screen.xy());
  return true;
}

void Autoplay::Scrub(float t) {
  Washing_Scene_script* w = Controller();
  cw::Camera* cam = cw::Camera::main();
  if (!w || !w->vehicle || !cam) return;
  // Sweep the tool's point (not the finger) row by row over the body, back and forth, as a careful
  // player would: the finger holds the tool, and the point sits at an offset from it.
  cw::GameObject* tools[] = {w->Clean_obj.get(), w->Clean_obj2.get(), w->Clean_obj3.get()};
  cw::GameObject* tool = tools[tool_];
  cw::GameObject* point = tool ? tool->FindChild("Point") : nullptr;
  const cw::Vec3 finger = cam->ScreenToWorldPoint(cw::Input::mousePosition());
  const cw::Vec3 offset = point ? point->transform().position() - finger : cw::Vec3{};
  // The box to sweep: every picture of the vehicle (body and layers) that is really there. A
  // placeholder (a picture that could not be read) is a small square, not the vehicle's size; the
  // layers to wash still have theirs, and with none at all a vehicle's usual size is swept.
  cw::Vec2 half{3.2f, 1.2f};
  cw::Vec3 c = w->vehicle->transform().position();
  float lo[2] = {1e9f, 1e9f}, hi[2] = {-1e9f, -1e9f};
  std::function<void(cw::GameObject&)> grow = [&](cw::GameObject& o) {
    if (!o.activeInHierarchy()) return;
    if (auto* r = o.GetComponent<cw::SpriteRenderer>(); r && r->sprite && r->sprite->texture &&
                                                         !r->sprite->texture->placeholder()) {
      const cw::Vec2 size = r->sprite->worldSize();
      const cw::Vec3 scale = o.transform().lossyScale(), at = o.transform().position();
      const float hx = size.x * std::fabs(scale.x) * 0.5f, hy = size.y * std::fabs(scale.y) * 0.5f;
      lo[0] = std::min(lo[0], at.x - hx), hi[0] = std::max(hi[0], at.x + hx);
      lo[1] = std::min(lo[1], at.y - hy), hi[1] = std::max(hi[1], at.y + hy);
    }
    for (const auto& child : o.children()) grow(*child);
  };
  grow(*w->vehicle);
  if (hi[0] > lo[0] && hi[1] > lo[1]) {
    half = {(hi[0] - lo[0]) * 0.5f, (hi[1] - lo[1]) * 0.5f};
    c = {(hi[0] + lo[0]) * 0.5f, (hi[1] + lo[1]) * 0.5f, c.z};
  }
  constexpr float kRow = 0.35f, kSpeed = 14.f;
  const int rows = std::max(2, static_cast<int>(std::ceil(2 * half.y / kRow)) + 1);
  const float width = 2 * half.x;
  const float along = std::fmod(t * kSpeed, width * rows);
  const int row = static_cast<int>(along / width);
  float x = std::fmod(along, width);
  if (row % 2) x = width - x;
  const cw::Vec3 target{c.x - half.x + x, c.y + half.y - row * (2 * half.y / (rows - 1)), 0};
  const cw::Vec3 screen = cam->WorldToScreenPoint(target - cw::Vec3{offset.x, offset.y, 0});
  cw::Input::FeedPointer(true, screen.xy());
}

// A tap takes two calls: one puts the pointer down on the X, the next lifts it.
bool Autoplay::CloseFullScreenAd() {
  // A player closes a full-screen ad with its X before anything else can be pressed.
  auto* simulated = dynamic_cast<cw::sdk::SimulatedBackend*>(&cw::sdk::CurrentBackend());
  // Comes before the look at the overlays, so the pointer is lifted even if the ad went away on
  // the press.
  if (tapping_) {
    cw::Input::FeedPointer(false, cw::Input::mousePosition().xy());
    tapping_ = false;
    return true;
  }
  if (!simulated || !simulated->fullScreenAdShowing()) return false;
  for (const auto& o : simulated->Overlays()) {
    if (!o.fullScreen || o.closeSize <= 0) continue;
    cw::Input::FeedPointer(true, {o.closeX + o.closeSize / 2, o.closeY + o.closeSize / 2});
    tapping_ = true;
    cw::Log::Info("autoplay: closing the ad \"" + o.label + "\"");
  }
  // Also true when no overlay has an X yet, which keeps Step() from pressing anything else while
  // the ad is up.
  return true;
}

Autoplay::Result Autoplay::PickVehicle() {
  cw::GameObject* container = cw::GameObject::Find("Container");
  auto* menu = cw::GameObject::FindObjectOfType<MainMenu_Script>();
  if (!container || !menu) return Result::kRunning;
  int wanted = vehicle_.empty() ? 0 : -1;
  for (int i = 0; wanted < 0 && i < container->childCount(); ++i) {
    auto* image = container->child(i)->GetComponent<cw::Image>();
    if (image && image->sprite && image->sprite->name == vehicle_) wanted = i;
  }
  if (wanted < 0) {
    cw::Log::Error("autoplay: the carousel has no vehicle \"" + cw::EscapeControls(vehicle_) + "\"");
    return Result::kStuck;
  }
  if (!carouselSeen_) {
    carouselSeen_ = true;
    const auto* image = container->child(wanted)->GetComponent<cw::Image>();
    cw::Log::Info("autoplay: the carousel holds " + std::to_string(container->childCount()) +
                  " vehicles; \"" + (image && image->sprite ? image->sprite->name : vehicle_) +
                  "\" is at " + std::to_string(wanted));
  }
  // Each move drives for 1.625 s with both arrows off; a press before they are back does nothing.
  if (menu->count < wanted) {
    if (Click("Right_Arrow")) lastAction_ = Now();
  } else if (menu->count == wanted && Now() - lastAction_ > 2.0 &&
             Click(container->child(wanted)->name())) {
    ++menuStep_;
    lastAction_ = Now();
  }
  return Result::kRunning;
}

Autoplay::Result Autoplay::Step(cw::Engine& engine) {
  if (phaseStart_ < 0) Enter("consent", 20);
  const int scene = SceneIndexNow(engine);
  if (!pressing_ && CloseFullScreenAd()) return Result::kRunning;
  if (Expired()) {
    cw::Log::Error("autoplay: stuck in \"" + phase_ + "\" for " + std::to_string(static_cast<int>(limit_)) + " s");
    return Result::kStuck;
  }
  const bool waited = Now() - lastAction_ > 0.6;  // let tweens and popups settle between presses
  if (phase_ == "consent") {
    if (scene == SceneIndex::kMainMenu) Enter("menu", 30);
    else if (waited && Click("Accept_btn")) lastAction_ = Now();
  } else if (phase_ == "menu") {
    if (scene == SceneIndex::kCut) return Enter("cut scene", 30), Result::kRunning;
    if (!waited) return Result::kRunning;
    // Play, then the vehicle asked for (the carousel's first by default).
    if (menuStep_ == 0 && Click("play button")) ++menuStep_, lastAction_ = Now();
    else if (menuStep_ == 1 && Now() - lastAction_ > 1.5) return PickVehicle();
  } else if (phase_ == "cut scene") {
    if (scene == SceneIndex::kWashing) Enter("washing: arrival", 20);
  } else if (phase_.rfind("washing", 0) == 0) {
    Washing_Scene_script* w = Controller();
    if (!w) return Result::kRunning;
    static const char* kButtons[] = {"spong", "Shower", "Brush"};
    const bool stageDone[] = {w->Msoap_helper, w->Mshower_helper, w->Mbrush_helper};
    if (phase_ == "washing: arrival") {
      if (waited && Now() - phaseStart_ > 5.5) Enter("washing: tool 1", 90), tool_ = 0;
    } else if (phase_.rfind("washing: tool", 0) == 0) {
      if (stageDone[tool_]) {
        cw::Input::FeedPointer(false, cw::Input::mousePosition().xy());
        if (pressing_) cw::Log::Info("autoplay: tool " + std::to_string(tool_ + 1) + " let go at " + AudioFrame());
        pressing_ = false;
        toolCalled_ = false;
        if (++tool_ == 3) return Enter("washing: rinse", 60), Result::kRunning;
        Enter("washing: tool " + std::to_string(tool_ + 1), 90);
      } else if (!toolCalled_) {
        if (waited && Click(kButtons[tool_])) {
          lastAction_ = Now();
          toolCalled_ = true;
        }
      } else if (!pressing_) {
        // Once the tool has slid in, put the finger on it.
        if (waited && PressOnTool()) {
          pressing_ = true;
          lastAction_ = Now();
          cw::Log::Info("autoplay: tool " + std::to_string(tool_ + 1) + " held at " + AudioFrame());
        }
      } else if (Now() - lastAction_ > 0.1) {
        Scrub(static_cast<float>(Now() - lastAction_));
      }
    } else if (phase_ == "washing: rinse") {
      // The first Next runs the machines; the second drives the clean vehicle out.
      if (waited && Now() - lastAction_ > 2 && Click("Next_btn")) {
        lastAction_ = Now();
        if (++nextPresses_ == 2) Enter("finish", 40);
      }
    }
    if (scene == SceneIndex::kFinish) Enter("finish", 40);
  } else if (phase_ == "finish") {
    if (scene == SceneIndex::kFinish) phase_ = "finish scene";
  } else if (phase_ == "finish scene") {
    // The step that swaps the scenes drew the finish scene's last frame; one more shows the menu,
    // so the play (and its screenshot) ends on what the player sees.
    if (scene == SceneIndex::kMainMenu) phase_ = "back at the menu";
  } else if (phase_ == "back at the menu") {
    cw::Log::Info("autoplay: the clean vehicle drove away and the menu is back");
    return Result::kDone;
  }
  return Result::kRunning;
}
