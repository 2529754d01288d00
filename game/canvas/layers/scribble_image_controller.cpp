/*
 * Paints the chosen paint or sticker picture onto a layer and handles the choice itself. Each
 * frame of a held press draws one segment on a temporary stroke canvas, cuts the same segment out
 * of the layer, merges the stroke into the layer and clears it. The two ChangeScribbleTexture
 * operations set the layer's picture, close the open panels, swap the tools and enable the bar
 * buttons again. The picture reaches the stroke painter only at the next press, when Update copies
 * it from the layer.
 */
#include "game/canvas/layers/scribble_image_controller.h"

#include "engine/core/camera.h"
#include "engine/core/input.h"
#include "engine/core/object.h"
#include "engine/core/physics.h"
#include "engine/core/reflect.h"
#include "engine/core/tween.h"
#include "engine/log/log.h"
#include "engine/settings/player_prefs.h"
#include "engine/ui/selectable.h"
#include "game/core/game_manager.h"
#include "game/core/scenes.h"
#include "game/washing/panels.h"
#include "game/washing/scene_steps.h"
#include "game/washing/washing_scene_script.h"

using cw::GameObject;

namespace {

constexpr cw::Vec3 kToolIn{5.29f, 1.56f, 0};
constexpr cw::Vec3 kToolParked{16.51f, 0, 0};

void EnableButton(const std::string& who, GameObject* o) {
  if (auto* b = washing::ComponentOf<cw::Button>(who, o, "Button", "the bar buttons"))
    b->SetEnabled(true);
}

// Only the first three children of the bar are enabled; further ones keep their state.
void EnableBarButtons(const std::string& who) {
  GameObject* bar = washing::Named(who, "TobBar2", "the customisation bar");
  for (int c = 0; c < 3; ++c)
    EnableButton(who, washing::ChildOf(who, bar, c, "the customisation bar"));
}

}  // namespace

std::string ScribbleImageController::Who() const {
  return "ScribbleImageController \"" + gameObject().name() + "\"";
}

// The stroke's brush size is read once here, so changing it later does not change the width of the
// cut. If either painter is missing, both keep their settings and Update reports the problem on
// the next touch.
void ScribbleImageController::Start() {
  _painterCanvas = gameObject().GetComponent<RenderTexturePainter>();
  RenderTexturePainter* layer = _painterCanvas.get();
  RenderTexturePainter* stroke = tempPainter.get();
  if (!layer || !stroke) {
    error_(Who() + ": needs a RenderTexturePainter on its object and tempPainter; nothing painted");
    return;
  }
  layer->paintType = RenderTexturePainter::PaintType::None;
  stroke->paintType = RenderTexturePainter::PaintType::Scribble;
  // The cut in the layer is a little narrower than the stroke, so no seam shows at its edge.
  layer->brushScale = stroke->brushScale * 0.92f;
}

void ScribbleImageController::Update() {
  RenderTexturePainter* layer = _painterCanvas.get();
  RenderTexturePainter* stroke = tempPainter.get();
  const bool down = cw::Input::GetMouseButtonDown(0);
  const bool held = cw::Input::GetMouseButton(0);
  const bool up = cw::Input::GetMouseButtonUp(0);
  if (!down && !held && !up) return;
  if (!layer || !stroke) return error_(Who() + ": needs a layer and tempPainter; nothing painted");
  // Tested before held, so the frame of the press draws nothing even if the button also counts as
  // held.
  if (down) {
    // The press only picks the texture up; the first segment comes with the next frame.
    stroke->SetSourceTexture(layer->sourceTexture());
    return;
  }
  if (held) {
    GameObject* point = Obj.get();
    cw::Camera* cam = cw::Camera::main();
    cw::Material* merge = stroke->canvasMat();
    if (!point || !cam || !merge || !layer->renderTexture())
      return error_(Who() + ": needs Obj, a main camera and initialised canvases; nothing painted");
    // Erase mode makes layer->Drawing cut the segment out. It has to be off again before
    // ClickDraw, which puts the stroke into that gap.
    layer->SetIsErase(true);
    // The merge material belongs to the stroke painter. This blend pair holds for the two Drawing
    // calls; 1 and 0 are put back before ClickDraw uses the same material.
    merge->SetFloat("_BlendSrc", 5);
    merge->SetFloat("_BlendDst", 10);
    const cw::Vec3 p = cam->WorldToScreenPoint(point->transform().position());
    // Stroke and cut use the same p, so they lie on top of each other.
    stroke->Drawing(p, nullptr, false);
    layer->Drawing(p, nullptr, false);
    merge->SetFloat("_BlendSrc", 1);
    merge->SetFloat("_BlendDst", 0);
    layer->SetIsErase(false);
    // The merge is placed where the stroke painter's object stands on screen, not at the tool
    // point.
    const cw::Vec3 q = cam->WorldToScreenPoint(stroke->transform().position());
    layer->ClickDraw(q, cam, layer->renderTexture(), 1, merge, nullptr);
    // The stroke canvas holds one frame's segment at a time. Left in place, it would be merged
    // again on the next frame.
    stroke->ClearCanvas();
    return;
  }
  // Only a release gets this far. Clearing both flags keeps the next press from being joined to
  // this stroke.
  stroke->m_isDrawing = false;
  layer->m_isDrawing = false;
}

// The chosen tool slides in over 0.3 seconds, while the other is parked at once, so the two are
// not in the working position together. The collider's centre is set relative to the tool, which
// puts the grip to the lower left of its origin.
void ScribbleImageController::BringIn(const char* tool, const char* other) {
  GameObject* t = washing::Named(Who(), tool, "bringing the tool in");
  if (t) cw::Tweens::LocalMove(t, kToolIn, 0.3f).SetEase(cw::Ease::kLinear);
  if (GameObject* o = washing::Named(Who(), other, "parking the other tool"))
    cw::Tweens::LocalMove(o, kToolParked, 0).SetEase(cw::Ease::kLinear);
  if (auto* c = washing::ComponentOf<cw::BoxCollider>(Who(), t, "BoxCollider", "the tool's grip"))
    c->center = {-3.21f, -4.3f, 0};
}

// The choice closes the panel it was made in. That panel was opened at the vehicle's index, so the
// choice closes whatever is open, as the close buttons do (a fixed position would leave the panel
// of every other vehicle over it); a vehicle without its panel is one error line.
void ScribbleImageController::ClosePanels(Washing_Scene_script& w, bool sticker) {
  panels::CloseAll(w);
  // Nothing is opened or closed in this loop; ObjectAt is called just for the error line it gives
  // when the entry is missing.
  for (int i : VehicleMatches(w.Vehcicle_Array, GameManager::Instance().Car_Name))
    washing::ObjectAt(Who(), sticker ? w.Sticker_PArray : w.Panel_Array, i,
                      sticker ? "Sticker_PArray" : "Panel_Array");
}

// The sticker choice. Without the scene script the panels stay as they are, but the picture, the
// tools and the buttons are still changed.
void ScribbleImageController::ChangeScribbleTexture(cw::Handle<cw::Texture> texture) {
  auto* w = GameObject::FindObjectOfType<Washing_Scene_script>();
  if (!w) washing::Fail(Who(), "no Washing_Scene_script; the sticker panel stays open");
  if (w) {
    // The dark screen is lifted only when the current vehicle is found in the list; the paint
    // choice below lifts it in any case.
    if (!VehicleMatches(w->Vehcicle_Array, GameManager::Instance().Car_Name).empty())
      if (GameObject* d = w->Dark_screen.get()) d->SetActive(false);
    ClosePanels(*w, /*sticker=*/true);
  }
  // The layer handle is filled in Start, so a choice made before that ends in the error line.
  if (RenderTexturePainter* layer = _painterCanvas.get())
    layer->SetSourceTexture(texture.get());
  else
    error_(Who() + ": no layer for the sticker");
  BringIn("Sticker star", "Paint brush");
  if (w) w->sticker_helper = false;
  EnableBarButtons(Who());
  EnableButton(Who(), washing::Named(Who(), "Next_btn", "the Next button"));
  EnableButton(Who(), washing::Named(Who(), "Back_btn", "the Back button"));
  // The saved tool number is 5 for stickers and 4 for paint.
  cw::PlayerPrefs::SetInt(PrefKey::kTool, 5);
}

// The paint choice follows the same steps as the sticker choice with the two tools swapped, and it
// also moves the paint canvas to suit the vehicle.
void ScribbleImageController::ChangeScribbleTexture1(cw::Handle<cw::Texture> texture) {
  auto* w = GameObject::FindObjectOfType<Washing_Scene_script>();
  if (!w) washing::Fail(Who(), "no Washing_Scene_script; the paint panel stays open");
  if (w) {
    if (GameObject* d = w->Dark_screen.get()) d->SetActive(false);
    ClosePanels(*w, /*sticker=*/false);
  }
  if (RenderTexturePainter* layer = _painterCanvas.get())
    layer->SetSourceTexture(texture.get());
  else
    error_(Who() + ": no layer for the paint");
  BringIn("Paint brush", "Sticker star");
  if (w) {
    w->paint_helper = false;
    for (int i : VehicleMatches(w->Vehcicle_Array, GameManager::Instance().Car_Name)) {
      GameObject* c = w->Paint_canvas.get();
      // The index is checked because Pcanvas_pos is a separate list: vehicle 2 with only two
      // entries fails 2 < 2, and the canvas stays where it is.
      if (c && static_cast<size_t>(i) < w->Pcanvas_pos.size())
        cw::Tweens::LocalMove(c, {w->Pcanvas_pos[i].x, w->Pcanvas_pos[i].y, 0}, 0);
      else
        washing::Fail(Who(), "no Paint_canvas or Pcanvas_pos entry " + std::to_string(i));
    }
  }
  EnableBarButtons(Who());
  EnableButton(Who(), washing::Named(Who(), "Next_btn", "the Next button"));
  cw::PlayerPrefs::SetInt(PrefKey::kTool, 4);
  EnableButton(Who(), washing::Named(Who(), "Back_btn", "the Back button"));
  cw::Log::Info("Scribbled Texture Called");
}

// Both choices are registered as operations under these names, next to the two handles that scene
// data fills in.
void RegisterScribbleImageController(cw::Registry& r) {
  r.Add<ScribbleImageController>("ScribbleImageController")
      .Field("tempPainter", &ScribbleImageController::tempPainter)
      .Field("Obj", &ScribbleImageController::Obj)
      .Op("ChangeScribbleTexture", &ScribbleImageController::ChangeScribbleTexture)
      .Op("ChangeScribbleTexture1", &ScribbleImageController::ChangeScribbleTexture1);
}
