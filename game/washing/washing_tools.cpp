// The tool bar's buttons of the washing controller and the timed end of the soap stage.
#include "engine/core/physics.h"
#include "engine/core/tween.h"
#include "engine/gfx/sprite_fade.h"
#include "engine/gfx/sprite_renderer.h"
#include "engine/settings/player_prefs.h"
#include "game/canvas/render_texture_painter.h"
#include "game/core/game_manager.h"
#include "game/core/scenes.h"
#include "game/washing/scene_steps.h"
#include "game/washing/washing_scene_script.h"

using cw::GameObject;
using cw::Vec3;

namespace {

constexpr const char* kWho = "Washing_Scene_script";
// Local positions, so the distance off to the side is measured from each tool's parent. The shower
// and brush buttons send the previous tool here; the sponge's exit at the end of the soap stage
// uses kRetired.
constexpr Vec3 kToolOut{14.14f, 0, 0};
constexpr Vec3 kRetired{12.82f, 0, 0};

// A key that was never written reads as 0 through the default, so the guidance hands are also
// switched on a fresh profile.
bool HandIsZero() { return cw::PlayerPrefs::GetInt(PrefKey::kHand, 0) == 0; }

// Logs and returns null for an unset handle; Slide accepts that null, so the rest of the button's
// work still runs.
GameObject* ToolField(const cw::Handle<GameObject>& tool, const char* field) {
  GameObject* o = tool.get();
  if (!o) washing::Fail(kWho, std::string(field) + " is not set; its slide skipped");
  return o;
}

void Slide(GameObject* tool, Vec3 to) {
  if (tool) cw::Tweens::LocalMove(tool, to, 0.3f).SetEase(cw::Ease::kLinear);
}

// The bigger collider makes the tool easy to pick up wherever the finger lands near it.
void WidenCollider(GameObject* tool) {
  if (auto* c = washing::ComponentOf<cw::BoxCollider>(kWho, tool, "BoxCollider", "the tool's grip"))
    c->size = {15, 15, 0};
}

}  // namespace

// The only tool button that sends no earlier tool out, because the sponge comes first. The slide
// is merely started: the tool number is stored and the collider widened while the sponge is still
// moving.
void Washing_Scene_script::Spong_fun() {
  if (HandIsZero()) {
    washing::SetNamedRenderer(kWho, "hand", false);
    // A duration of 0 makes this a jump, made after the hand's renderer has been switched off.
    if (GameObject* h = washing::Named(kWho, "hand", "moving the guidance hand"))
      cw::Tweens::LocalMove(h, {-0.26f, 3.363f, 0}, 0);
    washing::SetNamedRenderer(kWho, "hand (1)", true);
  }
  GameObject* sponge = ToolField(Clean_obj, "Clean_obj");
  Slide(sponge, {5.29f, 2.4f, 0});
  cw::PlayerPrefs::SetInt(PrefKey::kTool, 1);
  WidenCollider(sponge);
  washing::LogWashing("SoapButton_");
}

// Relies on the order sponge, shower, brush: only the sponge is moved out here, and the brush is
// left where it is.
void Washing_Scene_script::Shower_fun() {
  if (HandIsZero()) {
    washing::SetNamedRenderer(kWho, "hand (3)", false);
    washing::SetNamedRenderer(kWho, "hand (1)", true);
  }
  Slide(ToolField(Clean_obj, "Clean_obj"), kToolOut);
  GameObject* shower = ToolField(Clean_obj2, "Clean_obj2");
  Slide(shower, {4.26f, 0.5f, 0});
  cw::PlayerPrefs::SetInt(PrefKey::kTool, 2);
  WidenCollider(shower);
  washing::LogWashing("ShowerButton_");
}

void Washing_Scene_script::Brush_fun() {
  if (HandIsZero()) {
    washing::SetNamedRenderer(kWho, "hand (4)", false);
    washing::SetNamedRenderer(kWho, "hand (1)", true);
  }
  Slide(ToolField(Clean_obj2, "Clean_obj2"), kToolOut);
  GameObject* brush = ToolField(Clean_obj3, "Clean_obj3");
  // The same spot as the sponge's, so the sponge must have left it by now; Shower_fun sends it
  // out.
  Slide(brush, {5.29f, 2.4f, 0});
  cw::PlayerPrefs::SetInt(PrefKey::kTool, 3);
  WidenCollider(brush);
  washing::LogWashing("BrushButton_");
}

void Washing_Scene_script::soap() { StartSequence(Soap_wait()); }

// Runs in two steps: at 0.7 s the sponge leaves and the canvases change over, and at 1.1 s the
// buttons, textures and scales follow. Handles and named objects are looked up after the waits, so
// nothing found earlier is held across them.
cw::Sequence Washing_Scene_script::Soap_wait() {
  co_await cw::WaitSeconds{0.7f};

  if (GameObject* s = washing::Named(kWho, "Sponge", "the sponge's exit"))
    cw::Tweens::LocalMove(s, kRetired, 0.3f);
  if (GameObject* c = Soap_Rcanvas.get()) c->SetActive(true);
  if (GameObject* c = Soap_Canvas.get()) c->SetActive(false);
  if (GameObject* c = DirtR_canvas.get()) c->SetActive(true);
  // The dirt sprite turns transparent in the same step that activates DirtR_canvas, with no wait
  // between them. The child stays active; only its alpha changes.
  GameObject* dirt = washing::ChildOf(kWho, vehicle.get(), 3, "the dirt fade");
  if (auto* r =
          washing::ComponentOf<cw::SpriteRenderer>(kWho, dirt, "SpriteRenderer", "the dirt fade"))
    cw::Tweens::Fade(r, 0, 0);
  washing::PlayParticlesOf(kWho, washing::Named(kWho, "Particle", "the particle burst"),
                           "the particle burst");
  // Longer than the sponge's 0.3 s slide, so the sponge has gone before the next button is
  // switched.
  co_await cw::WaitSeconds{0.4f};

  // The tool buttons do not check the stage themselves, so this pair of calls is what ends soap
  // and opens the shower.
  washing::SetToolButton(kWho, "Shower", 22, 255, 255, 255, true);
  washing::SetToolButton(kWho, "spong", 22, 255, 255, 100, false);
  cw::Tweens::Pause("so_ind");
  cw::Tweens::Play("s-ind");
  Msoap_helper = true;

  // Unlike the coverage end, the rinse dirt canvas is scaled here, not moved.
  for (int i : VehicleMatches(Vehcicle_Array, GameManager::Instance().Car_Name)) {
    // A short array leaves the painter's texture as it was: a match at index 4 with four entries
    // logs "has no entry 4".
    auto source = [&](const cw::Handle<GameObject>& canvas, const char* field,
                      const std::vector<cw::Handle<cw::Texture>>& array, const char* arrayName) {
      auto* p = washing::ComponentOf<RenderTexturePainter>(kWho, canvas.get(),
                                                           "RenderTexturePainter", field);
      if (!p) return;
      if (static_cast<size_t>(i) < array.size())
        p->SetSourceTexture(array[i].get());
      else
        washing::Fail(kWho, std::string(arrayName) + " has no entry " + std::to_string(i));
    };
    // The canvases are shared by all vehicles, so if several positions match Car_Name, a later
    // match writes over an earlier one.
    source(Soap_Rcanvas, "Soap_Rcanvas", VSoap_Array, "VSoap_Array");
    source(DirtR_canvas, "DirtR_canvas", VDirt_Array, "VDirt_Array");
    auto scale = [&](const cw::Handle<GameObject>& canvas, const std::vector<cw::Vec2>& array,
                     const char* arrayName) {
      // An unset canvas is passed over without an error line here.
      GameObject* o = canvas.get();
      if (!o) return;
      if (static_cast<size_t>(i) < array.size())
        cw::Tweens::Scale(o, {array[i].x, array[i].y, 0}, 0);
      else
        washing::Fail(kWho, std::string(arrayName) + " has no entry " + std::to_string(i));
    };
    scale(Soap_Rcanvas, SoapR_pos, "SoapR_pos");
    scale(DirtR_canvas, DirtR_pos, "DirtR_pos");
  }
}
