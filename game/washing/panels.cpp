/*
 * Opens and closes the customisation panels by tweening their scale, and carries out their
 * buttons. An opening button first closes whatever was open, looks up its panel (by the current
 * vehicle's index for paint and stickers, by WheelPanel for rims), dims the screen, parks tools
 * out of sight and disables the bar, so the panel's own buttons are the way on. The close buttons
 * and a rim choice undo the dimming and the lock, and the kHand preference decides which guidance
 * hand is switched. Lookups go through the controller helpers of scene_steps.h, which log what is
 * missing and let the later steps run.
 */
#include "game/washing/panels.h"

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/assets.h"
#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/physics.h"
#include "engine/core/tween.h"
#include "engine/gfx/sprite.h"
#include "engine/gfx/sprite_renderer.h"
#include "engine/log/log.h"
#include "engine/particles/particle_system.h"
#include "engine/settings/player_prefs.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "game/analytics/firebase_manager.h"
#include "game/core/game_manager.h"
#include "game/core/scenes.h"
#include "game/core/vehicle_catalog.h"
#include "game/washing/scene_steps.h"
#include "game/washing/washing_scene_script.h"

using cw::GameObject;
using cw::Vec2;
using cw::Vec3;

namespace panels {

// Opening is scale alone: the panel object is not activated here, and Close does not deactivate
// it. The button handlers call CloseAll first, so the growth starts from a closed panel.
void Open(GameObject* panel) {
  if (!panel) return;
  cw::Tweens::Scale(panel, kOpenScale, kOpenSeconds).SetEase(cw::Ease::kInOutBounce);
}

void Close(GameObject* panel) {
  if (!panel) return;
  cw::Engine::Get().tweens().KillTarget(panel);
  cw::Tweens::Scale(panel, {0, 0, 0}, 0);
}

// One panel at a time: whatever was open, every panel ends closed. A none entry is a slot the scene
// leaves empty (10, between the paint panels and the wheel panel): nothing to close.
void CloseAll(const Washing_Scene_script& w) {
  // The wheel panel sits in Panel_Array too, so these two arrays cover the three kinds of panel.
  for (const auto* array : {&w.Panel_Array, &w.Sticker_PArray})
    for (const auto& p : *array) Close(p.get());
}

int WheelPanel(const Washing_Scene_script& w) {
  // Without a catalog an array of 12 entries gives 11. An empty array gives -1, which ObjectAt
  // turns into an error line and nullptr instead of an out-of-range read.
  if (const VehicleCatalog* catalog = VehicleCatalog::Get()) return catalog->wheelPanel;
  return static_cast<int>(w.Panel_Array.size()) - 1;
}

}  // namespace panels

namespace {

using namespace washing::controller;

void SetActive(const cw::Handle<GameObject>& h, const char* field, bool on) {
  // `on` also words the error, as in "Dark_screen is not set; hiding it skipped".
  if (GameObject* o = Field(h, field, on ? "showing it" : "hiding it")) o->SetActive(on);
}

void SetButtonEnabled(GameObject* o, bool on) {
  // A null object needs no check here: ComponentOf returns nullptr for it without logging, so the
  // lookup that failed leaves a single error line.
  if (auto* b = ComponentOf<cw::Button>(o, "Button", "switching its button")) b->SetEnabled(on);
}

// The three buttons of the customisation bar, Next, and (unless `back` is false) Back.
void SetBarButtons(bool on, bool back = true) {
  // Next and Back are looked up by their own names, so they are still switched when the bar is
  // missing.
  GameObject* bar = Named("TobBar2", "switching the customisation buttons");
  for (int c = 0; bar && c < 3; ++c) {
    GameObject* child = bar->child(c);
    if (!child)
      Fail("\"TobBar2\" has no child " + std::to_string(c) + "; its button is not switched");
    SetButtonEnabled(child, on);
  }
  SetButtonEnabled(Named("Next_btn", "switching the Next button"), on);
  if (back) SetButtonEnabled(Named("Back_btn", "switching the Back button"), on);
}

void SetHand(const char* hand, bool on) {
  if (auto* r = ComponentOf<cw::SpriteRenderer>(Named(hand, "a guidance hand"), "SpriteRenderer",
                                                "a guidance hand"))
    r->SetEnabled(on);
}

// A player with no stored value gets the same hands as one with a stored 0.
int Hand() { return cw::PlayerPrefs::GetInt(PrefKey::kHand, 0); }

// The other panel's tool goes out of sight; with `collider` its box moves off the tool too.
void Park(const char* tool, bool collider) {
  GameObject* t = Named(tool, "parking a tool");
  if (!t) return;
  cw::Tweens::LocalMove(t, panels::kParked, 0);
  // Wheel_panel stops here for both tools, leaving their colliders' centres alone; the paint and
  // sticker panels pass true.
  if (!collider) return;
  if (auto* box = ComponentOf<cw::BoxCollider>(t, "BoxCollider", "moving the tool's collider"))
    box->center = panels::kParkedColliderCentre;
}

void ScaleChildren(GameObject* parent, const char* name, const std::vector<Vec2>& array, int i,
                   const char* field) {
  if (!parent) return;
  // One entry serves both children, and z becomes 0: {1.2, 0.9} scales child 0 and child 1 to
  // {1.2, 0.9, 0}.
  const Vec2* s = At(array, i, field);
  if (!s) return;
  for (int c = 0; c < 2; ++c) {
    if (GameObject* child = parent->child(c))
      cw::Tweens::Scale(child, {s->x, s->y, 0}, 0);
    else
      Fail(std::string(name) + " has no child " + std::to_string(c) + "; its scale is skipped");
  }
}

void LogWashing(const char* event) {
  FirebaseManager::Instance()->LogFirebaseEvent("Washingcar_", event, 0);
}

// The name of the sprite on the image of the rim button just pressed, or empty with an error.
std::string PressedRimName() {
  // Wheel_selection takes no argument, so the rim is identified by the UI selection. That lets one
  // operation serve a whole row of rim buttons, provided each image's sprite bears the name of its
  // picture under "Rims/".
  cw::EventSystem* ui = cw::EventSystem::current();
  GameObject* pressed = ui ? ui->currentSelectedGameObject() : nullptr;
  if (!pressed) {
    Fail("Wheel_selection: no button is selected; the rim is not changed");
    return {};
  }
  auto* image = pressed->GetComponent<cw::Image>();
  const cw::Sprite* sprite = image ? image->sprite.get() : nullptr;
  if (!sprite || sprite->name.empty()) {
    Fail("Wheel_selection: \"" + pressed->Path() +
         "\" has no image with a sprite; the rim is not "
         "changed");
    return {};
  }
  return sprite->name;
}

// What the three close buttons share: the screen lights up and the bar, Next and Back work again.
void ClosePanels(const Washing_Scene_script& w) {
  SetActive(w.Dark_screen, "Dark_screen", false);
  panels::CloseAll(w);
  // Back is enabled here as well, so closing a panel after a rim choice brings back the Back
  // button that the choice left off.
  SetBarButtons(true);
}

}  // namespace

void Washing_Scene_script::Panelopen_fun() {
  // Closing comes before the vehicle lookup, so a vehicle with no match still ends with no panel
  // open.
  panels::CloseAll(*this);
  // The index found in Vehcicle_Array also picks the panel and the canvas scale, so these arrays
  // must keep the same vehicle order.
  for (int i : VehicleMatches(Vehcicle_Array, GameManager::Instance().Car_Name)) {
    // Without its panel the dim screen and the disabled bar would leave nothing to press.
    GameObject* panel = ObjectAt(Panel_Array, i, "Panel_Array");
    if (!panel) continue;
    SetActive(Dark_screen, "Dark_screen", true);
    panels::Open(panel);
    if (GameObject* canvas = Field(Paint_canvas, "Paint_canvas", "the paint canvas set-up")) {
      canvas->SetActive(true);
      // VPaint_pos holds scales here, despite its name.
      ScaleChildren(canvas, "Paint_canvas", VPaint_pos, i, "VPaint_pos");
    }
    Park("Sticker star", true);
    SetBarButtons(false);
    // kHand2 is read for this log line alone and steers nothing in this operation.
    cw::Log::Info("Hand2 Pref Value " +
                  std::to_string(cw::PlayerPrefs::GetInt(PrefKey::kHand2, 0)));
  }
  // Outside the loop: the press is counted even when no panel could be opened.
  LogWashing("PaintButton_");
}

void Washing_Scene_script::Sticker_Panel() {
  panels::CloseAll(*this);
  for (int i : VehicleMatches(Vehcicle_Array, GameManager::Instance().Car_Name)) {
    GameObject* panel = ObjectAt(Sticker_PArray, i, "Sticker_PArray");
    if (!panel) continue;
    SetActive(Dark_screen, "Dark_screen", true);
    panels::Open(panel);
    if (GameObject* canvas = Field(Sticker_canvas, "Sticker_canvas", "the sticker canvas set-up")) {
      // Position and scale come from separate arrays, so a short one skips its own step and leaves
      // the other in force.
      if (const Vec2* p = At(Spaint_pos, i, "Spaint_pos"))
        cw::Tweens::LocalMove(canvas, {p->x, p->y, 0}, 0);
      ScaleChildren(canvas, "Sticker_canvas", Spaint_scale, i, "Spaint_scale");
    }
    Park("Paint brush", true);
    SetActive(Sticker_canvas, "Sticker_canvas", true);
    SetBarButtons(false);
  }
  LogWashing("StickerButton_");
}

void Washing_Scene_script::Wheel_panel() {
  panels::CloseAll(*this);
  // Both tools go, since neither belongs to the rim choice, and they go even if the wheel panel
  // turns out to be missing.
  Park("Paint brush", false);
  Park("Sticker star", false);
  // One wheel panel serves the whole catalog, so there is no vehicle match here.
  if (GameObject* panel = ObjectAt(Panel_Array, panels::WheelPanel(*this), "Panel_Array")) {
    SetActive(Dark_screen, "Dark_screen", true);
    panels::Open(panel);
    SetBarButtons(false);
  }
  // The wheel button reports itself as the sticker button.
  LogWashing("StickerButton_");
}

void Washing_Scene_script::Wheel_selection() {
  // Empty when the pressed button gave no name. The wheels and Wheel_Name then stay as they were,
  // but the panel still closes and the burst still plays.
  const std::string rim = PressedRimName();
  GameManager& game = GameManager::Instance();
  // The index is not needed; the loop merely makes the change depend on the current car being
  // found in Vehcicle_Array.
  for (int i : VehicleMatches(Vehcicle_Array, game.Car_Name)) {
    (void)i;
    GameObject* v = Field(vehicle, "vehicle", "the rim change");
    const bool third = game.Car_Name == "firetruck" || game.Car_Name == "truck";
    if (v && !rim.empty()) {
      // Loaded at every press; a name with no picture leaves the wheels with none.
      cw::Sprite* sprite = cw::Resources::Load<cw::Sprite>("Rims/" + rim);
      // The wheels are the vehicle's first children: 0 and 1, plus 2 on the firetruck and the
      // truck. Other vehicles' child 2 is left untouched.
      for (int w = 0; w < (third ? 3 : 2); ++w) {
        GameObject* wheel = v->child(w);
        auto* r = wheel ? wheel->GetComponent<cw::SpriteRenderer>() : nullptr;
        if (!r) {
          Fail("the vehicle has no wheel " + std::to_string(w) +
               " with a sprite renderer; its "
               "rim is not changed");
          continue;
        }
        r->sprite = sprite;
        // The third wheel is drawn smaller: wheels 0 and 1 get {1, 1, 0}, wheel 2 gets {0.6, 0.6,
        // 0}.
        const float s = w < 2 ? 1.f : 0.6f;
        cw::Tweens::Scale(wheel, {s, s, 0}, 0);
      }
      game.Wheel_Name = rim;
    }
    SetActive(Dark_screen, "Dark_screen", false);
    panels::CloseAll(*this);
    if (auto* p = ComponentOf<cw::ParticleSystem>(Named("Particle", "the particle burst"),
                                                  "ParticleSystem", "the particle burst"))
      p->Play();
    // Back stays off: after a rim the way out is Next.
    SetBarButtons(true, /*back=*/false);
    if (Hand() == 0) SetHand("hand (2)", true);
  }
  LogWashing("WheelSelection_");
}

void Washing_Scene_script::PClose_btn() {
  ClosePanels(*this);
  if (Hand() == 0) SetHand("hand (3)", true);
  LogWashing("PaintselectionClose_");
}

void Washing_Scene_script::SClose_btn() {
  ClosePanels(*this);
  if (Hand() == 1) SetHand("hand (4)", true);
  LogWashing("StickerselectionClose_");
}

void Washing_Scene_script::WClose_btn() {
  ClosePanels(*this);
  // Here a hand is switched off, where the paint and sticker close buttons switch one on.
  if (Hand() == 2) SetHand("hand (4)", false);
  LogWashing("WheelselectionClose_");
}
