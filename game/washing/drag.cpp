/*
 * Moves the washing tools with the pointer and runs what each tool sets off. A press goes through
 * BeginPress, which records the grab offset and the resting position; the drag handlers place the
 * tool under the pointer; EndPress puts it back. Drag adds effects chosen by the object's name,
 * while Drag1 does so for the shower alone. Other code can follow a tool through the down, move
 * and up events, which are raised inside these steps.
 */
#include "game/washing/drag.h"

#include <algorithm>
#include <string>

#include "engine/core/camera.h"
#include "engine/core/input.h"
#include "engine/core/physics.h"
#include "engine/core/reflect.h"
#include "engine/core/tween.h"
#include "engine/settings/player_prefs.h"
#include "game/canvas/layers/earse_controller.h"
#include "game/core/scenes.h"
#include "game/washing/scene_steps.h"
#include "game/washing/washing_scene_script.h"

using cw::GameObject;
using cw::Vec3;

namespace {

constexpr const char* kWho = "Drag";

// Selects whose press hides the "hand (1)" renderer: 0 for the sponge, shower and brush, 1 for the
// paint brush, 2 for the sticker. It reads as 0 when nothing is stored.
int Hand() { return cw::PlayerPrefs::GetInt(PrefKey::kHand, 0); }

// Looks the script up at each call and may return null after logging the skipped step, so callers
// have to check the result.
Washing_Scene_script* Controller(std::string_view step) {
  auto* w = GameObject::FindObjectOfType<Washing_Scene_script>();
  if (!w)
    washing::Fail(kWho, "no Washing_Scene_script in the scene; " + std::string(step) + " skipped");
  return w;
}

// Child 0 of a tool: the particles of the sponge and the brush, the shower's jet.
GameObject* Child0(GameObject& tool) { return washing::ChildOf(kWho, &tool, 0, tool.name()); }

void ShowerPressed(GameObject& shower) {
  if (Hand() == 0) washing::SetNamedRenderer(kWho, "hand (1)", false);
  washing::SetRendererOf(kWho, Child0(shower), true, "the shower's jet");
  cw::Tweens::Scale(&shower, {1.7f, 1.7f, 0}, 0);
  cw::Tweens::Pause("Sh_ind");
}

}  // namespace

// --- events -------------------------------------------------------------------------------------

uint64_t ToolEvent::Subscribe(std::function<void()> handler) {
  // Tokens only count up and are not reused after Unsubscribe, so an old token cannot remove a
  // newer handler.
  handlers_.emplace_back(next_, std::move(handler));
  return next_++;
}

void ToolEvent::Unsubscribe(uint64_t token) {
  auto it = std::find_if(handlers_.begin(), handlers_.end(),
                         [token](const auto& h) { return h.first == token; });
  if (it != handlers_.end()) handlers_.erase(it);
}

void ToolEvent::Raise() {
  // A copy, so handlers may change the list while it is raised.
  const auto handlers = handlers_;
  // Since the copy is what runs, a handler removed during the raise is still called in this round,
  // and one added waits for the next.
  for (const auto& [token, fn] : handlers)
    if (fn) fn();
}

// --- shared -------------------------------------------------------------------------------------

void ToolDrag::Start() { cw::Input::SetMultiTouchEnabled(false); }

// Converts the pointer to world space at the depth held in screenPoint.z. Without a main camera it
// returns false and leaves world untouched, so callers must not use the value then.
bool ToolDrag::PointerWorld(Vec3& world) {
  cw::Camera* cam = cw::Camera::main();
  if (!cam) {
    washing::Fail(kWho, "no main camera; \"" + gameObject().name() + "\" not moved");
    return false;
  }
  const Vec3 p = cw::Input::mousePosition();
  world = cam->ScreenToWorldPoint({p.x, p.y, screenPoint.z});
  return true;
}

void ToolDrag::BeginPress() {
  Vec3 w;
  // The offset runs from pointer to tool: a tool at x 5 grabbed at x 3 gives 2. If there is no
  // camera, the previous offset stays.
  if (PointerWorld(w)) offset = transform().position() - w;
  // The system cursor stays as the platform shows it: the engine has no cursor to switch on.
  if (!ActionDownEvent.empty()) ActionDownEvent.Raise();
  // Taken after the event, so if a down handler moves the tool, EndPress returns it to that new
  // place.
  pos = transform().position();
}

void ToolDrag::EndPress() {
  // Raised before the tool goes back, so handlers still see it where it was let go.
  if (!ActionUpEvent.empty()) ActionUpEvent.Raise();
  transform().SetPosition(pos);
}

// --- Drag ---------------------------------------------------------------------------------------

void Drag::OnPointerDown() {
  BeginPress();
  GameObject& tool = gameObject();
  const std::string& name = tool.name();
  // The names are compared exactly, capitals included, and scene objects must carry them. An
  // object with any other name is still dragged but gets no effects.
  if (name == "Sponge") {
    if (Hand() == 0) washing::SetNamedRenderer(kWho, "hand (1)", false);
    washing::PlayParticlesOf(kWho, Child0(tool), "the sponge's foam");
    washing::LogWashing("SpongDrag_");
  }
  if (name == "Sticker star") {
    if (Hand() == 2) washing::SetNamedRenderer(kWho, "hand (1)", false);
    if (Washing_Scene_script* w = Controller("the sticker canvas")) {
      if (GameObject* c = w->Sticker_canvas.get())
        c->SetActive(true);
      else
        washing::Fail(kWho, "Sticker_canvas is not set; not activated");
    }
    cw::Tweens::Pause("St_ind");
    washing::LogWashing("StickerDrag_");
  }
  if (name == "shower") {
    ShowerPressed(tool);
    washing::LogWashing("ShowerDrag_");
  }
  if (name == "brush") {
    if (Hand() == 0) washing::SetNamedRenderer(kWho, "hand (1)", false);
    // Stays false if the controller, its canvas or the EarseController is absent, so one message
    // covers all three cases.
    bool enabled = false;
    if (Washing_Scene_script* w = Controller("the dirt canvas"))
      if (GameObject* td = w->TD_canvas.get())
        if (auto* earser = td->GetComponent<EarseController>()) {
          earser->SetEnabled(true);
          enabled = true;
        }
    if (!enabled) washing::Fail(kWho, "TD_canvas has no EarseController; the dirt is not scrubbed");
    cw::Tweens::Pause("b_ind");
    washing::LogWashing("BrushDrag_");
  }
  if (name == "Paint brush") {
    if (Hand() == 1) washing::SetNamedRenderer(kWho, "hand (1)", false);
    cw::Tweens::Pause("p_ind");
    washing::LogWashing("PaintbrushDrag_");
  }
}

void Drag::OnPointerDrag() {
  Vec3 w;
  // Only the depth part of the offset is used: x and y jump to the pointer. With the tool at z -1
  // and the pointer at z 0, offset.z is -1 and the tool keeps its depth.
  if (PointerWorld(w)) transform().SetPosition({w.x, w.y, w.z + offset.z});
  if (!ActionMoveEvent.empty()) ActionMoveEvent.Raise();
  if (gameObject().name() == "brush")
    washing::PlayParticlesOf(kWho, Child0(gameObject()), "the brush's particles");
}

// Undoes the press by name: the jet or particles stop, and the tweens paused by the press play
// again. The sponge has no such tween here.
void Drag::OnPointerUp() {
  EndPress();
  GameObject& tool = gameObject();
  const std::string& name = tool.name();
  if (name == "shower") {
    washing::SetRendererOf(kWho, Child0(tool), false, "the shower's jet");
    cw::Tweens::Play("Sh_ind");
  }
  if (name == "Sponge") washing::StopParticlesOf(kWho, Child0(tool), "the sponge's foam");
  if (name == "brush") {
    washing::StopParticlesOf(kWho, Child0(tool), "the brush's particles");
    cw::Tweens::Play("b_ind");
  }
  if (name == "Sticker star") cw::Tweens::Play("St_ind");
  if (name == "Paint brush") cw::Tweens::Play("p_ind");
}

// Retires the brush after a wait of 3.1 seconds. The brush is looked up by name only then, and if
// it is not found the burst and the stage flag still follow.
cw::Sequence Drag::finish() {
  co_await cw::WaitSeconds{3.1f};
  if (GameObject* brush = washing::Named(kWho, "brush", "retiring the brush")) {
    if (auto* d = brush->GetComponent<ToolDrag>()) GameObject::Destroy(d);
    if (auto* c = brush->GetComponent<cw::BoxCollider>()) GameObject::Destroy(c);
    cw::Tweens::LocalMove(brush, {12.82f, 0, 0}, 0);
  }
  washing::PlayParticlesOf(kWho, washing::Named(kWho, "Particle", "the particle burst"),
                           "the particle burst");
  // Paused again because letting go of the brush during the wait makes OnPointerUp play it.
  cw::Tweens::Pause("b_ind");
  if (Washing_Scene_script* w = Controller("the brush stage")) w->Mbrush_helper = true;
}

// --- Drag1 --------------------------------------------------------------------------------------

void Drag1::OnPointerDown() {
  BeginPress();
  if (gameObject().name() == "shower") ShowerPressed(gameObject());
}

void Drag1::OnPointerDrag() {
  Vec3 w;
  // The full offset keeps the grabbed point under the pointer, unlike Drag: with an offset of 2 in
  // x, a pointer at 4 puts the tool at 6.
  if (PointerWorld(w)) transform().SetPosition(w + offset);
  if (!ActionMoveEvent.empty()) ActionMoveEvent.Raise();
}

void Drag1::OnPointerUp() {
  EndPress();
  if (gameObject().name() == "shower")
    washing::SetRendererOf(kWho, Child0(gameObject()), false, "the shower's jet");
}

void RegisterDrag(cw::Registry& r) {
  // The operation called "finish" is bound to StartFinish, not to the sequence of that name.
  r.Add<Drag>("Drag").Op("finish", &Drag::StartFinish);
  r.Add<Drag1>("Drag1");
}
