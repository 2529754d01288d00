/*
 * Erases a washing layer at the tool point while the button is held, shows the checker's progress
 * and ends washing stages. The stage flags live on the scene's Washing_Scene_script, so every
 * controller in the scene works on the same sequence: soap, rinse, scrub. Update compares the
 * progress with the threshold of the current stage and calls its end method. A stage end raises
 * its flag, resets this layer and retires the tool, then changes the canvases and, except after
 * the scrub, hands over to the next tool's button.
 */
#include "game/canvas/layers/earse_controller.h"

#include <cmath>

#include "engine/core/camera.h"
#include "engine/core/input.h"
#include "engine/core/object.h"
#include "engine/core/physics.h"
#include "engine/core/reflect.h"
#include "engine/core/tween.h"
#include "engine/gfx/sprite_fade.h"
#include "engine/gfx/sprite_renderer.h"
#include "engine/settings/player_prefs.h"
#include "game/canvas/controllers/earse2_controller.h"
#include "game/core/game_manager.h"
#include "game/core/scenes.h"
#include "game/effects/blink_animation.h"
#include "game/washing/drag.h"
#include "game/washing/scene_steps.h"
#include "game/washing/washing_scene_script.h"

using cw::GameObject;

namespace {

// A preference that was never saved counts as 0, so the stage ends switch their hand renderers on
// by default.
bool HandIsZero() { return cw::PlayerPrefs::GetInt(PrefKey::kHand, 0) == 0; }

void SetActive(const cw::Handle<GameObject>& o, bool on) {
  if (GameObject* g = o.get()) g->SetActive(on);
}

}  // namespace

std::string EarseController::Who() const {
  return "EarseController \"" + gameObject().name() + "\"";
}

// Either handle may stay empty; each use checks for that, so a missing component gives an error
// line instead of a crash.
void EarseController::Start() {
  _painter = gameObject().GetComponent<RenderTexturePainter>();
  _completeChecker = gameObject().GetComponent<PaintCompleteChecker>();
}

// The width is linear in the progress: 0.25 gives 100 of the 400. Bar and text are independent, so
// one is still updated when the other is missing.
void EarseController::ShowProgress(float progress) {
  if (cw::RectTransform* bar = proBar.get())
    bar->SetWidth(progress * kBarWidth);
  else
    error_(Who() + ": no proBar; progress not shown");
  if (cw::Text* text = proTex.get())
    text->text = Earse2Controller::ProgressText(progress);
  else
    error_(Who() + ": no proTex; progress not shown");
}

void EarseController::Update() {
  RenderTexturePainter* painter = _painter.get();
  PaintCompleteChecker* checker = _completeChecker.get();
  if (cw::Input::GetMouseButton(0)) {
    GameObject* point = Offsetobj.get();
    cw::Camera* cam = cw::Camera::main();
    if (!painter || !checker || !point || !cam)
      return error_(Who() +
                    ": needs a RenderTexturePainter, a PaintCompleteChecker, Offsetobj and a "
                    "main camera; nothing erased");
    // The tool point decides the position, not the finger. Painter and checker get the same p, so
    // the erased path and the counted path agree.
    const cw::Vec3 p = cam->WorldToScreenPoint(point->transform().position());
    painter->Drawing(p, cam, true);
    checker->Drawing(p, nullptr);
    // A checker without check points has no progress (0 / 0): nothing to show, no stage can end.
    if (!std::isfinite(checker->Progress()))
      return error_(Who() + ": the checker has no check points; no progress");
    ShowProgress(checker->Progress());
    if (gameObject().name() == "brush")
      washing::PlayParticlesOf(
          Who(),
          washing::ChildOf(Who(), washing::Named(Who(), "brush", "the brush's particles"), 0,
                           "the brush's particles"),
          "the brush's particles");

    auto* w = GameObject::FindObjectOfType<Washing_Scene_script>();
    if (!w) return error_(Who() + ": no Washing_Scene_script in the scene; no stage can end");
    // Widened to double, a single-precision 0.9 (nine of ten points) stays below the threshold.
    if (!w->Soap_helper && static_cast<double>(checker->Progress()) >= 0.9) SpongeStageEnd(*w);
    // With both Shower_helper and brush_helper set, no branch applies: erasing goes on, but no
    // stage is left to end.
    if (w->Shower_helper) {
      if (!w->brush_helper) {
        washing::PlayParticlesOf(
            Who(),
            washing::ChildOf(Who(), washing::Named(Who(), "brush", "the brush's particles"), 0,
                             "the brush's particles"),
            "the brush's particles");
        // 0.75 is exact in single precision, so this test needs no widening: with one of four
        // points left, 1 - 0.25 reaches it.
        if (checker->Progress() >= 0.75f) BrushStageEnd(*w);
      }
    } else if (static_cast<double>(checker->Progress()) >= 0.95) {
      ShowerStageEnd(*w);
    }
  } else if (cw::Input::GetMouseButtonUp(0)) {
    // Both have to be told of the release, so that the next press begins a new stroke instead of
    // continuing from the old position.
    if (painter) painter->EndDraw();
    if (checker) checker->m_isDown = false;
  }
}

// Erase mode is off only while the full picture is drawn back, and on again for the next stroke.
// Without a painter the method leaves early, and the checker keeps its progress too.
void EarseController::OnClickReset() {
  RenderTexturePainter* painter = _painter.get();
  if (!painter) return error_(Who() + ": no RenderTexturePainter to reset");
  painter->SetIsErase(false);
  painter->ShowScribbleComplete();
  if (PaintCompleteChecker* checker = _completeChecker.get())
    checker->Reset();
  else
    error_(Who() + ": no PaintCompleteChecker to reset");
  painter->SetIsErase(true);
}

void EarseController::Retire(const char* name) {
  OnClickReset();
  GameObject* tool = washing::Named(Who(), name, "retiring the tool");
  if (!tool) return;
  if (auto* d = tool->GetComponent<ToolDrag>()) GameObject::Destroy(d);
  if (auto* c = tool->GetComponent<cw::BoxCollider>()) GameObject::Destroy(c);
  cw::Tweens::LocalMove(tool, {12.82f, 0, 0}, 0.3f);
}

namespace {
// Every stage end rings the sparkle, the rinse's too (which has no burst).
constexpr const char* kStageSound = "Stage_sound";

// Shared by the soap and rinse ends. The scrub has no following tool, so BrushStageEnd plays the
// sound and the particles itself and leaves the buttons alone.
void HandOver(const std::string& who, const char* from, const char* to) {
  washing::PlaySoundOf(who, kStageSound, "the stage's sparkle");
  washing::PlayParticlesOf(who, washing::Named(who, "Particle", "the particle burst"),
                           "the particle burst");
  washing::SetToolButton(who, to, 22, 255, 255, 255, true);
  washing::SetToolButton(who, from, 22, 255, 255, 100, false);
}
}  // namespace

void EarseController::SpongeStageEnd(Washing_Scene_script& w) {
  // Raised here so that Update skips the soap test from now on and this method runs once per wash.
  w.Soap_helper = true;
  Retire("Sponge");
  SetActive(w.Soap_Rcanvas, true);
  SetActive(w.Soap_Canvas, false);
  SetActive(w.DirtR_canvas, true);
  // The fade target is the vehicle's fourth child (index 3). A duration of 0 makes it transparent
  // at once.
  GameObject* dirt = washing::ChildOf(Who(), w.vehicle.get(), 3, "the dirt fade");
  if (auto* r =
          washing::ComponentOf<cw::SpriteRenderer>(Who(), dirt, "SpriteRenderer", "the dirt fade"))
    cw::Tweens::Fade(r, 0, 0);
  HandOver(Who(), "spong", "Shower");
  cw::Tweens::Pause("so_ind");
  cw::Tweens::Play("s-ind");
  if (HandIsZero()) washing::SetNamedRenderer(Who(), "hand (3)", true);
  w.Msoap_helper = true;
  // The index of the matching vehicle selects the entry in four parallel arrays, so their order
  // must follow Vehcicle_Array.
  for (int i : VehicleMatches(w.Vehcicle_Array, GameManager::Instance().Car_Name)) {
    const size_t at = static_cast<size_t>(i);
    auto* soapR = washing::ComponentOf<RenderTexturePainter>(
        Who(), w.Soap_Rcanvas.get(), "RenderTexturePainter", "the rinse soap");
    auto* dirtR = washing::ComponentOf<RenderTexturePainter>(
        Who(), w.DirtR_canvas.get(), "RenderTexturePainter", "the rinse dirt");
    // Each array is checked on its own, so a short one costs only its own step. For vehicle 3 an
    // array of three entries fails (3 < 3 is false) and is named in the error line.
    auto entry = [&](size_t size, const char* field) {
      if (at < size) return true;
      error_(Who() + ": " + field + " has no entry " + std::to_string(i) +
             "; that step is skipped");
      return false;
    };
    if (soapR && entry(w.VSoap_Array.size(), "VSoap_Array"))
      soapR->SetSourceTexture(w.VSoap_Array[at].get());
    if (dirtR && entry(w.VDirt_Array.size(), "VDirt_Array"))
      dirtR->SetSourceTexture(w.VDirt_Array[at].get());
    // SoapR_pos supplies a scale here, while DirtR_pos below supplies a local position.
    if (GameObject* o = w.Soap_Rcanvas.get(); o && entry(w.SoapR_pos.size(), "SoapR_pos"))
      cw::Tweens::Scale(o, {w.SoapR_pos[at].x, w.SoapR_pos[at].y, 0}, 0);
    if (GameObject* o = w.DirtR_canvas.get(); o && entry(w.DirtR_pos.size(), "DirtR_pos"))
      cw::Tweens::LocalMove(o, {w.DirtR_pos[at].x, w.DirtR_pos[at].y, 0}, 0);
  }
}

void EarseController::ShowerStageEnd(Washing_Scene_script& w) {
  w.Shower_helper = true;
  w.Mshower_helper = true;
  Retire("shower");
  // Retire moves the shower but leaves its size alone, so the scale is set here, at once. The same
  // lookup serves for the jet, which is the shower's first child.
  GameObject* shower = washing::Named(Who(), "shower", "the shower's jet");
  if (shower) cw::Tweens::Scale(shower, {1, 1, 0}, 0);
  SetActive(w.Soap_Rcanvas, false);
  SetActive(w.DirtR_canvas, false);
  HandOver(Who(), "Shower", "Brush");
  GameObject* jet = washing::ChildOf(Who(), shower, 0, "the shower's jet");
  washing::SetRendererOf(Who(), jet, false, "the shower's jet");
  if (auto* blink = washing::ComponentOf<cw::BlinkAnimation>(Who(), jet, "BlinkAnimation",
                                                             "the shower's jet"))
    GameObject::Destroy(blink);
  cw::Tweens::Pause("s-ind");
  cw::Tweens::Play("b_ind");
  if (HandIsZero()) washing::SetNamedRenderer(Who(), "hand (4)", true);
}

// The last stage: with brush_helper set, Update has no further threshold to test.
void EarseController::BrushStageEnd(Washing_Scene_script& w) {
  w.brush_helper = true;
  w.Mbrush_helper = true;
  Retire("brush");
  SetActive(w.Soap_Rcanvas, false);
  washing::PlaySoundOf(Who(), kStageSound, "the stage's sparkle");
  washing::PlayParticlesOf(Who(), washing::Named(Who(), "Particle", "the particle burst"),
                           "the particle burst");
  SetActive(w.TD_canvas, false);
  if (HandIsZero()) washing::SetNamedRenderer(Who(), "hand (2)", true);
}

// The strings are the names by which scene data reaches the type, its fields and its operation, so
// renaming a member must leave them unchanged.
void RegisterEarseController(cw::Registry& r) {
  r.Add<EarseController>("EarseController")
      .Field("proBar", &EarseController::proBar)
      .Field("proTex", &EarseController::proTex)
      .Field("Offsetobj", &EarseController::Offsetobj)
      .Op("OnClickReset", &EarseController::OnClickReset);
}
