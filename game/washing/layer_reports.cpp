// What the washing controller does with the layer controllers' reports (it is their
// LayerListener): the erase step's progress ends the wash stages in order, and a paint or sticker
// choice closes its panel and brings its tool in.

#include <string>

#include "engine/core/object.h"
#include "engine/core/physics.h"
#include "engine/core/tween.h"
#include "engine/gfx/sprite_fade.h"
#include "engine/gfx/sprite_renderer.h"
#include "engine/settings/player_prefs.h"
#include "engine/ui/selectable.h"
#include "game/canvas/layers/earse_controller.h"
#include "game/canvas/layers/scribble_image_controller.h"
#include "game/canvas/render_texture_painter.h"
#include "game/core/game_manager.h"
#include "game/core/scenes.h"
#include "game/effects/blink_animation.h"
#include "game/washing/drag.h"
#include "game/washing/panels.h"
#include "game/washing/scene_steps.h"
#include "game/washing/washing_scene_script.h"

using cw::GameObject;

namespace {

bool HandIsZero() { return cw::PlayerPrefs::GetInt(PrefKey::kHand, 0) == 0; }

void SetActive(const cw::Handle<GameObject>& o, bool on) {
  if (GameObject* g = o.get()) g->SetActive(on);
}

// Every stage end rings the sparkle, the rinse's too (which has no burst).
constexpr const char* kStageSound = "Stage_sound";

void HandOver(const std::string& who, const char* from, const char* to) {
  washing::PlaySoundOf(who, kStageSound, "the stage's sparkle");
  washing::PlayParticlesOf(who, washing::Named(who, "Particle", "the particle burst"),
                           "the particle burst");
  washing::SetToolButton(who, to, 22, 255, 255, 255, true);
  washing::SetToolButton(who, from, 22, 255, 255, 100, false);
}

void BrushParticles(const std::string& who) {
  washing::PlayParticlesOf(
      who,
      washing::ChildOf(who, washing::Named(who, "brush", "the brush's particles"), 0,
                       "the brush's particles"),
      "the brush's particles");
}

// The stage's tool leaves for good: the layer shows its whole source again, and the tool loses
// its drag and its collider and slides off to the side.
void Retire(EarseController& layer, const char* name) {
  layer.OnClickReset();
  GameObject* tool = washing::Named(layer.Who(), name, "retiring the tool");
  if (!tool) return;
  if (auto* d = tool->GetComponent<ToolDrag>()) GameObject::Destroy(d);
  if (auto* c = tool->GetComponent<cw::BoxCollider>()) GameObject::Destroy(c);
  cw::Tweens::LocalMove(tool, {12.82f, 0, 0}, 0.3f);
}

constexpr cw::Vec3 kToolIn{5.29f, 1.56f, 0};
constexpr cw::Vec3 kToolParked{16.51f, 0, 0};

void EnableButton(const std::string& who, GameObject* o) {
  if (auto* b = washing::ComponentOf<cw::Button>(who, o, "Button", "the bar buttons"))
    b->SetEnabled(true);
}

void EnableBarButtons(const std::string& who) {
  GameObject* bar = washing::Named(who, "TobBar2", "the customisation bar");
  for (int c = 0; c < 3; ++c)
    EnableButton(who, washing::ChildOf(who, bar, c, "the customisation bar"));
}

// Tool in beside the vehicle, the other out (shared by both choices).
void BringIn(const std::string& who, const char* tool, const char* other) {
  GameObject* t = washing::Named(who, tool, "bringing the tool in");
  if (t) cw::Tweens::LocalMove(t, kToolIn, 0.3f).SetEase(cw::Ease::kLinear);
  if (GameObject* o = washing::Named(who, other, "parking the other tool"))
    cw::Tweens::LocalMove(o, kToolParked, 0).SetEase(cw::Ease::kLinear);
  if (auto* c = washing::ComponentOf<cw::BoxCollider>(who, t, "BoxCollider", "the tool's grip"))
    c->center = {-3.21f, -4.3f, 0};
}

}  // namespace

// --- the wash stages ---------------------------------------------------------------------------

void Washing_Scene_script::OnLayerErased(EarseController& layer) {
  const std::string who = layer.Who();
  if (layer.gameObject().name() == "brush") BrushParticles(who);
  // Widened to double, a single-precision 0.9 (nine of ten points) stays below the threshold.
  // Each test reads the progress anew: the sponge's end resets the layer before the shower's test.
  if (!Soap_helper && static_cast<double>(layer.Progress()) >= 0.9) SpongeStageEnd(layer);
  if (Shower_helper) {
    if (!brush_helper) {
      BrushParticles(who);
      if (layer.Progress() >= 0.75f) BrushStageEnd(layer);
    }
  } else if (static_cast<double>(layer.Progress()) >= 0.95) {
    ShowerStageEnd(layer);
  }
}

void Washing_Scene_script::SpongeStageEnd(EarseController& layer) {
  const std::string who = layer.Who();
  Soap_helper = true;
  Retire(layer, "Sponge");
  SetActive(Soap_Rcanvas, true);
  SetActive(Soap_Canvas, false);
  SetActive(DirtR_canvas, true);
  GameObject* dirt = washing::ChildOf(who, vehicle.get(), 3, "the dirt fade");
  if (auto* r =
          washing::ComponentOf<cw::SpriteRenderer>(who, dirt, "SpriteRenderer", "the dirt fade"))
    cw::Tweens::Fade(r, 0, 0);
  HandOver(who, "spong", "Shower");
  cw::Tweens::Pause("so_ind");
  cw::Tweens::Play("s-ind");
  if (HandIsZero()) washing::SetNamedRenderer(who, "hand (3)", true);
  Msoap_helper = true;
  for (int i : VehicleMatches(Vehcicle_Array, GameManager::Instance().Car_Name)) {
    const size_t at = static_cast<size_t>(i);
    auto* soapR = washing::ComponentOf<RenderTexturePainter>(
        who, Soap_Rcanvas.get(), "RenderTexturePainter", "the rinse soap");
    auto* dirtR = washing::ComponentOf<RenderTexturePainter>(
        who, DirtR_canvas.get(), "RenderTexturePainter", "the rinse dirt");
    auto entry = [&](size_t size, const char* field) {
      if (at < size) return true;
      layer.Error(who + ": " + field + " has no entry " + std::to_string(i) +
                  "; that step is skipped");
      return false;
    };
    if (soapR && entry(VSoap_Array.size(), "VSoap_Array"))
      soapR->SetSourceTexture(VSoap_Array[at].get());
    if (dirtR && entry(VDirt_Array.size(), "VDirt_Array"))
      dirtR->SetSourceTexture(VDirt_Array[at].get());
    if (GameObject* o = Soap_Rcanvas.get(); o && entry(SoapR_pos.size(), "SoapR_pos"))
      cw::Tweens::Scale(o, {SoapR_pos[at].x, SoapR_pos[at].y, 0}, 0);
    if (GameObject* o = DirtR_canvas.get(); o && entry(DirtR_pos.size(), "DirtR_pos"))
      cw::Tweens::LocalMove(o, {DirtR_pos[at].x, DirtR_pos[at].y, 0}, 0);
  }
}

void Washing_Scene_script::ShowerStageEnd(EarseController& layer) {
  const std::string who = layer.Who();
  Shower_helper = true;
  Mshower_helper = true;
  Retire(layer, "shower");
  GameObject* shower = washing::Named(who, "shower", "the shower's jet");
  if (shower) cw::Tweens::Scale(shower, {1, 1, 0}, 0);
  SetActive(Soap_Rcanvas, false);
  SetActive(DirtR_canvas, false);
  HandOver(who, "Shower", "Brush");
  GameObject* jet = washing::ChildOf(who, shower, 0, "the shower's jet");
  washing::SetRendererOf(who, jet, false, "the shower's jet");
  if (auto* blink =
          washing::ComponentOf<cw::BlinkAnimation>(who, jet, "BlinkAnimation", "the shower's jet"))
    GameObject::Destroy(blink);
  cw::Tweens::Pause("s-ind");
  cw::Tweens::Play("b_ind");
  if (HandIsZero()) washing::SetNamedRenderer(who, "hand (4)", true);
}

void Washing_Scene_script::BrushStageEnd(EarseController& layer) {
  const std::string who = layer.Who();
  brush_helper = true;
  Mbrush_helper = true;
  Retire(layer, "brush");
  SetActive(Soap_Rcanvas, false);
  washing::PlaySoundOf(who, kStageSound, "the stage's sparkle");
  washing::PlayParticlesOf(who, washing::Named(who, "Particle", "the particle burst"),
                           "the particle burst");
  SetActive(TD_canvas, false);
  if (HandIsZero()) washing::SetNamedRenderer(who, "hand (2)", true);
}

// --- the paint and sticker choices --------------------------------------------------------------

// The choice closes the panel it was made in. That panel was opened at the vehicle's index, so the
// choice closes whatever is open, as the close buttons do (a fixed position would leave the panel
// of every other vehicle over it); a vehicle without its panel is one error line.
void Washing_Scene_script::OnScribbleChosen(ScribbleImageController& layer, Choice choice) {
  const std::string who = layer.Who();
  const bool sticker = choice == Choice::kSticker;
  const std::vector<int> matches = VehicleMatches(Vehcicle_Array, GameManager::Instance().Car_Name);
  if (!sticker || !matches.empty())
    if (GameObject* d = Dark_screen.get()) d->SetActive(false);
  panels::CloseAll(*this);
  for (int i : matches)
    washing::ObjectAt(who, sticker ? Sticker_PArray : Panel_Array, i,
                      sticker ? "Sticker_PArray" : "Panel_Array");
  if (sticker) {
    BringIn(who, "Sticker star", "Paint brush");
    sticker_helper = false;
    EnableBarButtons(who);
    EnableButton(who, washing::Named(who, "Next_btn", "the Next button"));
    EnableButton(who, washing::Named(who, "Back_btn", "the Back button"));
    cw::PlayerPrefs::SetInt(PrefKey::kTool, 5);
    return;
  }
  BringIn(who, "Paint brush", "Sticker star");
  paint_helper = false;
  for (int i : matches) {
    GameObject* c = Paint_canvas.get();
    if (c && static_cast<size_t>(i) < Pcanvas_pos.size())
      cw::Tweens::LocalMove(c, {Pcanvas_pos[i].x, Pcanvas_pos[i].y, 0}, 0);
    else
      washing::Fail(who, "no Paint_canvas or Pcanvas_pos entry " + std::to_string(i));
  }
  EnableBarButtons(who);
  EnableButton(who, washing::Named(who, "Next_btn", "the Next button"));
  cw::PlayerPrefs::SetInt(PrefKey::kTool, 4);
  EnableButton(who, washing::Named(who, "Back_btn", "the Back button"));
}
