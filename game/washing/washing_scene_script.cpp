/*
 * Runs the washing scene from the vehicle's arrival to its departure. Start picks a sequence from
 * the game manager's Scene_Name, which dresses the vehicle from arrays indexed by vehicle and
 * drives it in. The Next button starts Finish, whose first pass takes the vehicle through two
 * machines and whose second drives it out to the finish scene; `count` tells them apart. The
 * sequences are coroutines that start tweens and then wait slightly longer than these last, so
 * durations and waits must be changed together. SetUpVehicle must run before SetFace, which relies
 * on the index left in `save`.
 */
#include "game/washing/washing_scene_script.h"

#include <string>
#include <string_view>

#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/physics.h"
#include "engine/core/reflect.h"
#include "engine/core/tween.h"
#include "engine/gfx/sprite_fade.h"
#include "engine/gfx/sprite_renderer.h"
#include "engine/gfx/texture.h"
#include "engine/log/log.h"
#include "engine/settings/player_prefs.h"
#include "engine/ui/selectable.h"
#include "game/ads/orvel_sdk.h"
#include "game/analytics/firebase_manager.h"
#include "game/canvas/render_texture_painter.h"
#include "game/core/game_manager.h"
#include "game/core/loading/loading_screens.h"
#include "game/core/scenes.h"
#include "game/effects/blink_animation.h"
#include "game/effects/scrollers.h"
#include "game/washing/scene_steps.h"

using cw::GameObject;
using cw::Vec2;
using cw::Vec3;

namespace {

// A machine hangs up here (local) and comes down to its origin.
constexpr Vec3 kMachineUp{0, 6.62f, 0};
constexpr Vec3 kMachineDown{0, 0, 0};

using namespace washing::controller;

// Also used for scales, so an object scaled through it ends with a z scale of 0.
Vec3 V3(Vec2 v) { return {v.x, v.y, 0}; }

void SetRendererEnabled(GameObject* o, bool on, std::string_view step) {
  if (auto* r = ComponentOf<cw::SpriteRenderer>(o, "SpriteRenderer", step)) r->SetEnabled(on);
}

void SetHandRenderer(const char* hand, bool on) {
  SetRendererEnabled(Named(hand, "a guidance hand"), on, "a guidance hand");
}

void SetButtonEnabled(GameObject* o, bool on, std::string_view step) {
  if (auto* b = ComponentOf<cw::Button>(o, "Button", step)) b->SetEnabled(on);
}

void PlayParticles(std::string_view name) {
  if (auto* p = ComponentOf<cw::ParticleSystem>(Named(name, "the particle burst"), "ParticleSystem",
                                                "the particle burst"))
    p->Play();
}

// The fade runs on its own after this returns; a sequence that depends on its end has to wait for
// it.
void Fade(GameObject* o, float alpha, float seconds, std::string_view step) {
  if (auto* r = ComponentOf<cw::SpriteRenderer>(o, "SpriteRenderer", step))
    cw::Tweens::Fade(r, alpha, seconds);
}

// The blinking animations on child 0 of children 0 and 1 of a machine.
void ForMachineBlinks(GameObject* machine, bool remove) {
  // A missing light or animation is logged and skipped, and the other light is still handled.
  for (int i = 0; i < 2; ++i) {
    GameObject* light =
        ChildOf(ChildOf(machine, i, "the machine's lights"), 0, "the machine's lights");
    auto* blink = ComponentOf<cw::BlinkAnimation>(light, "BlinkAnimation", "the machine's lights");
    if (!blink) continue;
    // The component itself is destroyed, not just disabled, so a machine's lights can be started
    // once per scene load.
    if (remove)
      GameObject::Destroy(blink);
    else
      blink->SetEnabled(true);
  }
}

// The target is the reference object's world position, read once at the call. World space is used
// because the two objects need not share a parent.
void MoveToWorldOf(const char* what, const char* ref, float seconds, std::string_view step) {
  GameObject* o = Named(what, step);
  GameObject* r = Named(ref, step);
  if (o && r) cw::Tweens::Move(o, r->transform().position(), seconds).SetEase(cw::Ease::kOutBounce);
}

void MachinesUp() {
  for (const char* m : {"Shower-obj", "Shower-obj2"})
    if (GameObject* o = Named(m, "raising the machines"))
      cw::Tweens::LocalMove(o, kMachineUp, 0.2f);
}

void PlayClick() {
  if (auto* a = ComponentOf<cw::AudioSource>(Named("Btn_sound", "the click sound"), "AudioSource",
                                             "the click sound"))
    a->Play();
}

void HideAllHands() {
  for (const char* hand : {"hand (1)", "hand (2)", "hand (3)", "hand (4)", "hand"})
    SetHandRenderer(hand, false);
}

std::vector<int> Matches(const std::vector<cw::Handle<cw::Sprite>>& sprites) {
  return VehicleMatches(sprites, GameManager::Instance().Car_Name);
}

// The route is set before the load because the controller in the loaded scene branches on it in
// Arrive. Left at kCut, it would choose the cut branch again.
void LoadWashingSceneNow() {
  GameManager::Instance().Scene_Name = std::string(Route::kWashing);
  cw::Engine::Get().scenes().LoadScene(SceneIndex::kWashing);
}

}  // namespace

// --- arrival ------------------------------------------------------------------------------------

void Washing_Scene_script::Start() { StartSequence(Arrive()); }

cw::Sequence Washing_Scene_script::Arrive() {
  // The else below matters: this is a reference, and CutBranch changes the name to kWashing before
  // it ends, so a separate second test would go on into the washing branch.
  const std::string& route = GameManager::Instance().Scene_Name;
  if (route == Route::kCut)
    co_await CutBranch();
  else if (route == Route::kWashing)
    co_await WashingBranch();
  // Any other route: this scene was entered for nothing the controller knows; it stays still.
}

cw::Sequence Washing_Scene_script::CutBranch() {
  // The wash follows the cut scene: read what it shows first while the vehicle drives in (not
  // in the cut scene's own first frames, which read its pictures).
  StartSequence([]() -> cw::Sequence {
    co_await cw::WaitSeconds{1.5f};
    ReadAheadScene(SceneIndex::kWashing);
  }());
  OrvelSDK::Instance()->HideBanner();
  // These tweens are addressed by id, not through an object. The arrival sequences pause them
  // again once the vehicle stands.
  cw::Tweens::Play("w1_ind");
  cw::Tweens::Play("w2_ind");
  SetUpVehicle(SetUp::kCut, true);
  for (const char* bg : {"BG", "Plane"})
    if (auto* s =
            ComponentOf<cw::BackgroundScroller>(Named(bg, "the scrolling background"),
                                                "BackgroundScroller", "the scrolling background"))
      s->SetEnabled(true);
  GameObject* v = Field(vehicle, "vehicle", "the drive");
  // The drive and the dirt fades are given 15 s, but the scene is left after 14, so they are cut
  // off shortly before their end.
  if (v) cw::Tweens::LocalMove(v, {13.43364f, -0.5f, 0}, 15);
  // Needs SetUpVehicle to have run, since SetFace picks the face by `save`. The happy face shown
  // by that set-up is switched off again right below.
  SetFace(Sad, "Sad", true);
  SetFace(Happy, "Happy", false);
  Fade(ChildOf(v, 3, "the dirt fade"), 1, 15, "the dirt fade");
  Fade(ChildOf(v, 4, "the dirt fade"), 1, 15, "the dirt fade");
  co_await cw::WaitSeconds{14};
  LoadWashingSceneNow();
}

cw::Sequence Washing_Scene_script::WashingBranch() {
  OrvelSDK::Instance()->ShowBannerBottom();
  SetUpVehicle(SetUp::kWashing, false);
  GameObject* transition = Field(Transition_Scene, "Transition_Scene", "the transition");
  auto* animator = ComponentOf<cw::Animator>(ChildOf(transition, 0, "the transition"), "Animator",
                                             "the transition");
  // Kept as a handle and asked again after the wait, since the animator may be gone by then.
  cw::Handle<cw::Animator> anim(animator);
  if (animator) animator->SetEnabled(true);
  co_await cw::WaitSeconds{1};

  if (GameObject* t = Transition_Scene.get()) t->SetActive(false);
  if (cw::Animator* a = anim.get()) a->SetEnabled(false);
  SetFace(Happy, "Happy", false);
  SetFace(cry, "cry", true);
  SetFace(Sad, "Sad", false);
  // Zero seconds puts the vehicle at its starting point off to the left, ready for the drive-in.
  // The faces were changed before it comes into view.
  if (GameObject* v = Field(vehicle, "vehicle", "the drive-in"))
    cw::Tweens::LocalMove(v, {-21.24f, -0.5f, 0}, 0);
  co_await cw::WaitSeconds{0.7f};

  // Covers 21.24 units in 3 s at a steady 7.08 per second. The 3.1 s wait lets it arrive before
  // the bars drop in.
  if (GameObject* v = Field(vehicle, "vehicle", "the drive-in"))
    cw::Tweens::LocalMove(v, {0, -0.5f, 0}, 3).SetEase(cw::Ease::kLinear);
  co_await cw::WaitSeconds{3.1f};

  BringInBars();
  if (cw::PlayerPrefs::GetInt(PrefKey::kHand, 0) == 0) SetHandRenderer("hand", true);
}

// The drive-in as a button operation, within a scene already showing something else: it hides
// obj1, turns on the washing background and gives the transition 3 s instead of 1. The waits add
// up to 0.01 + 0.2 + 3 + 0.7 + 3.1 = 7.01 s, against 4.8 s for WashingBranch.
cw::Sequence Washing_Scene_script::wait() {
  SetUpVehicle(SetUp::kWashing, true);
  SetFace(Happy, "Happy", false);
  SetFace(cry, "cry", true);
  SetFace(Sad, "Sad", false);
  if (GameObject* v = Field(vehicle, "vehicle", "the drive-in"))
    cw::Tweens::LocalMove(v, {-21.24f, -0.5f, 0}, 0);
  co_await cw::WaitSeconds{0.01f};

  // obj1 is optional: read directly from its handle, it is passed over without an error line when
  // unset.
  if (GameObject* o = obj1.get()) o->SetActive(false);
  SetRendererEnabled(Named("Washing BG", "the washing background"), true, "the washing background");
  co_await cw::WaitSeconds{0.2f};

  GameObject* transition = Field(Transition_Scene, "Transition_Scene", "the transition");
  cw::Handle<cw::Animator> anim(ComponentOf<cw::Animator>(ChildOf(transition, 0, "the transition"),
                                                          "Animator", "the transition"));
  if (cw::Animator* a = anim.get()) a->SetEnabled(true);
  co_await cw::WaitSeconds{3};

  if (GameObject* t = Transition_Scene.get()) t->SetActive(false);
  if (cw::Animator* a = anim.get()) a->SetEnabled(false);
  co_await cw::WaitSeconds{0.7f};

  if (GameObject* v = Field(vehicle, "vehicle", "the drive-in"))
    cw::Tweens::LocalMove(v, {0, -0.5f, 0}, 3).SetEase(cw::Ease::kLinear);
  co_await cw::WaitSeconds{3.1f};

  // The same drop-in as the washing branch, without the wheels' reset.
  MoveToWorldOf("TobBar1", "Topbar_ref", 0.4f, "the tool bar drop-in");
  MoveToWorldOf("Next_btn", "btn_ref", 0.4f, "the Next button drop-in");
  cw::Tweens::Pause("w1_ind");
  cw::Tweens::Pause("w2_ind");
}

// Called when the vehicle has come to a stand. The two tweens are paused before the wheels are set
// back to zero rotation.
void Washing_Scene_script::BringInBars() {
  MoveToWorldOf("TobBar1", "Topbar_ref", 0.4f, "the tool bar drop-in");
  MoveToWorldOf("Next_btn", "btn_ref", 0.4f, "the Next button drop-in");
  cw::Tweens::Pause("w1_ind");
  cw::Tweens::Pause("w2_ind");
  GameObject* v = Field(vehicle, "vehicle", "the wheel reset");
  for (int w = 0; w < 2; ++w)
    if (GameObject* wheel = ChildOf(v, w, "the wheel reset"))
      cw::Tweens::Rotate(wheel, {0, 0, 0}, 0);
}

void Washing_Scene_script::Update() {
  // Main_helper is the latch: the three stage flags stay true, and without it the drop-in tween
  // would be started anew every frame.
  if (Main_helper || !(Msoap_helper && Mshower_helper && Mbrush_helper)) return;
  Main_helper = true;
  MoveToWorldOf("Next_btn", "btn_ref", 0.4f, "the Next button drop-in");
}

void Washing_Scene_script::SetFace(const std::vector<cw::Handle<GameObject>>& faces,
                                   const char* field, bool on) {
  // An index beyond the faces array, or an empty slot, is logged by ObjectAt and changes nothing.
  if (GameObject* f = ObjectAt(faces, save, field)) f->SetActive(on);
}

// --- vehicle set-up -----------------------------------------------------------------------------

void Washing_Scene_script::SetUpVehicle(SetUp kind, bool showHappy) {
  for (int i : Matches(Vehcicle_Array)) SetUpVehicleAt(i, kind, showHappy);
}

// Dresses the one vehicle object as vehicle i: each array gives a sprite, texture, position or
// scale for that index. A missing entry or child is logged and skipped, so the rest of the vehicle
// is still set up.
void Washing_Scene_script::SetUpVehicleAt(int i, SetUp kind, bool showHappy) {
  GameObject* v = Field(vehicle, "vehicle", "the vehicle set-up");
  if (!v) return;
  // The cut scene and the wash differ in the overlay on child 4: the cut scene takes Tdirt_array
  // and moves it to TC_pos, the wash takes VWater_Array and leaves its position.
  const bool cut = kind == SetUp::kCut;
  // In these helpers `field` serves twice, as the array's name and as the step named in the error
  // line.
  auto setSprite = [](GameObject* o, const std::vector<cw::Handle<cw::Sprite>>& array, int i,
                      const char* field) {
    const auto* s = At(array, i, field);
    auto* r = s ? ComponentOf<cw::SpriteRenderer>(o, "SpriteRenderer", field) : nullptr;
    if (r) r->sprite = *s;
  };
  auto moveTo = [](GameObject* o, const std::vector<Vec2>& array, int i, const char* field) {
    if (!o) return;
    if (const Vec2* p = At(array, i, field)) cw::Tweens::LocalMove(o, V3(*p), 0);
  };
  auto scaleTo = [](GameObject* o, const std::vector<Vec2>& array, int i, const char* field) {
    if (!o) return;
    if (const Vec2* p = At(array, i, field)) cw::Tweens::Scale(o, V3(*p), 0);
  };
  auto setSource = [](GameObject* o, const std::vector<cw::Handle<cw::Texture>>& array, int i,
                      const char* field) {
    // The painter is looked up first, so a missing canvas is not followed by a second complaint
    // about the array.
    auto* painter = ComponentOf<RenderTexturePainter>(o, "RenderTexturePainter", field);
    const auto* t = painter ? At(array, i, field) : nullptr;
    if (t) painter->SetSourceTexture(t->get());
  };

  setSprite(v, Vehcicle_Array, i, "Vehcicle_Array");
  if (showHappy)
    if (GameObject* h = ObjectAt(Happy, i, "Happy")) h->SetActive(true);

  // The vehicle's children go by position: 0 and 1 are the wheels, 2 the third wheel, 3 the dirt
  // and 4 the overlay. Reordering them in the scene breaks this set-up as well as the fades and
  // the rim choice.
  GameObject* dirt = ChildOf(v, 3, "the dirt layer");
  if (dirt) setSprite(dirt, Vdirt_Array, i, "Vdirt_Array");
  moveTo(dirt, VDirt_pos, i, "VDirt_pos");

  GameObject* overlay = ChildOf(v, 4, "the overlay layer");
  if (overlay)
    setSprite(overlay, cut ? Tdirt_array : VWater_Array, i, cut ? "Tdirt_array" : "VWater_Array");
  if (cut) moveTo(overlay, TC_pos, i, "TC_pos");
  // VWater_pos, VSoap_pos and TD_pos are applied as scales, whatever their names suggest; TC_pos,
  // VDirt_pos and the wheel arrays are positions.
  scaleTo(overlay, VWater_pos, i, "VWater_pos");

  GameObject* soap = Field(Soap_Canvas, "Soap_Canvas", "the soap canvas set-up");
  setSource(ChildOf(soap, 0, "the soap canvas set-up"), VSoap_Array, i, "VSoap_Array");
  // Both children of the soap canvas share one scale, though only child 0 is given the soap
  // texture.
  for (int c = 0; c < 2; ++c)
    scaleTo(ChildOf(soap, c, "the soap canvas set-up"), VSoap_pos, i, "VSoap_pos");

  moveTo(ChildOf(v, 0, "the wheel set-up"), Wheel1_pos, i, "Wheel1_pos");
  moveTo(ChildOf(v, 1, "the wheel set-up"), Wheel2_pos, i, "Wheel2_pos");

  GameObject* td = Field(TD_canvas, "TD_canvas", "the dirt canvas set-up");
  setSource(td, TDirt_Array, i, "TDirt_Array");
  scaleTo(td, TD_pos, i, "TD_pos");
  moveTo(td, TC_pos, i, "TC_pos");

  // From here on SetFace addresses this vehicle's faces. If several indices matched, the last one
  // would stay.
  save = i;

  // These bodies' dirt frames sit off the common one.
  const std::string& car = GameManager::Instance().Car_Name;
  // Issued after the move to VDirt_pos, so for these three cars the fixed offsets replace the
  // array's value.
  if (dirt) {
    if (car == "police car") cw::Tweens::LocalMove(dirt, {0.2676f, 0.27f, 0}, 0);
    if (car == "sports car") cw::Tweens::LocalMove(dirt, {0.01f, 0, 0}, 0);
    if (car == "taxi") cw::Tweens::LocalMove(dirt, {0.01f, 0.0156f, 0}, 0);
  }
  // The two bodies with a third wheel. Child 2's renderer is switched on here, and the other
  // vehicles do not touch it.
  if (car == "firetruck" || car == "truck") {
    GameObject* third = ChildOf(v, 2, "the third wheel");
    if (car == "truck" && overlay) cw::Tweens::LocalMove(overlay, {-0.32f, 1.48f, 0}, 0);
    if (third) {
      // Wheel3_pos is not indexed by vehicle: entry 0 belongs to the firetruck and entry 1 to the
      // truck.
      moveTo(third, Wheel3_pos, car == "firetruck" ? 0 : 1, "Wheel3_pos");
      SetRendererEnabled(third, true, "the third wheel");
    }
  }
}

// --- buttons ------------------------------------------------------------------------------------

void Washing_Scene_script::Skip_btn() {
  LoadWashingSceneNow();
  FirebaseManager::Instance()->LogFirebaseEvent("Washingcar_", "SkipButton_", 0);
}

// One button serves both passes; Finish decides by `count` which is due.
void Washing_Scene_script::Next_btn() { StartSequence(Finish()); }

void Washing_Scene_script::Back_btn() {
  HideAllHands();
  PlayClick();
  if (GameObject* w = Field(WashScene_obj, "WashScene_obj", "leaving the wash"))
    w->SetActive(false);
  // The route first: the screen reads it as it comes up (what to read ahead, and where to go
  // when it cannot run).
  GameManager::Instance().Scene_Name = std::string(Route::kMainMenu);
  if (GameObject* l = Field(Loading_obj, "Loading_obj", "the loading screen")) ShowLoadingScreen(l);
  // Going back hides the vehicle, whereas ExitPass leaves it active for the finish scene.
  if (GameObject* v = vehicle.get()) v->SetActive(false);
  MachinesUp();
}

// --- finish sequence ----------------------------------------------------------------------------

cw::Sequence Washing_Scene_script::Finish() {
  // `count` rises only at the end of the first pass. A press before that would start the pass
  // again, which is why FirstPass disables the Next button early on. A higher count does nothing.
  if (count == 0)
    co_await FirstPass();
  else if (count == 1)
    co_await ExitPass();
}

cw::Sequence Washing_Scene_script::FirstPass() {
  const bool hand0 = cw::PlayerPrefs::GetInt(PrefKey::kHand, 0) == 0;
  if (hand0) SetHandRenderer("hand", false);
  SetHandRenderer("hand (2)", false);
  // The cleaning tools slide out of the way together. An unset one is passed over without an error
  // line.
  for (auto* tool : {&Clean_obj, &Clean_obj2, &Clean_obj3})
    if (GameObject* t = tool->get())
      cw::Tweens::LocalMove(t, {16.31f, 1.93f, 0}, 0.3f).SetEase(cw::Ease::kLinear);
  MoveToWorldOf("TobBar1", "Topbar_refout", 0.3f, "the tool bar exit");
  SetButtonEnabled(Named("Next_btn", "the Next button"), false, "the Next button");
  // Held as a handle because the machine is used again after the waits below.
  cw::Handle<GameObject> machine1(Named("Shower-obj", "the first machine"));
  if (GameObject* m = machine1.get()) cw::Tweens::LocalMove(m, kMachineDown, 0.3f);
  co_await cw::WaitSeconds{0.15f};

  ForMachineBlinks(machine1.get(), false);
  // `v` is a plain pointer, so it is fetched from the handle again after a wait before it is next
  // used.
  GameObject* v = vehicle.get();
  // The water layer fades in over 5 s under the first machine, and the 5.1 s wait keeps the
  // machine down until it has finished.
  Fade(ChildOf(v, 4, "the water layer"), 1, 5, "the water layer");
  co_await cw::WaitSeconds{5.1f};

  PlayParticles("Particle");
  if (GameObject* m = machine1.get()) cw::Tweens::LocalMove(m, kMachineUp, 0.2f);
  ForMachineBlinks(machine1.get(), true);
  co_await cw::WaitSeconds{0.3f};

  // The same vehicle plays the trip to the next machine: it leaves to the right at 15.38, jumps to
  // -15.9 while out of the way, and returns to 0 from the left.
  if ((v = Field(vehicle, "vehicle", "the drive to the second machine")))
    cw::Tweens::LocalMove(v, {15.38f, -0.5f, 0}, 3).SetEase(cw::Ease::kLinear);
  cw::Tweens::Play("w1_ind");
  cw::Tweens::Play("w2_ind");
  // The 0.05 s beyond the drive keep the jump below from cutting the tween short.
  co_await cw::WaitSeconds{3.05f};

  if ((v = vehicle.get())) cw::Tweens::LocalMove(v, {-15.9f, -0.5f, 0}, 0);
  co_await cw::WaitSeconds{0.1f};

  if ((v = vehicle.get())) cw::Tweens::LocalMove(v, {0, -0.5f, 0}, 3).SetEase(cw::Ease::kLinear);
  cw::Tweens::Pause("w1_ind");
  cw::Tweens::Pause("w2_ind");
  co_await cw::WaitSeconds{3.1f};

  cw::Handle<GameObject> machine2(Named("Shower-obj2", "the second machine"));
  if (GameObject* m = machine2.get()) cw::Tweens::LocalMove(m, kMachineDown, 0.1f);
  co_await cw::WaitSeconds{0.15f};

  ForMachineBlinks(machine2.get(), false);
  v = vehicle.get();
  // The second machine undoes both layers: the water shown by the first machine and the dirt go to
  // alpha 0 together.
  Fade(ChildOf(v, 4, "the water layer"), 0, 5, "the water layer");
  Fade(ChildOf(v, 3, "the dirt layer"), 0, 5, "the dirt layer");
  // The soap and dirt canvases lie apart from the vehicle's own layers and have no part in the
  // fades, so they are switched off outright.
  for (auto* canvas : {&Soap_Canvas, &DirtR_canvas, &Soap_Rcanvas, &TD_canvas})
    if (GameObject* c = canvas->get()) c->SetActive(false);
  co_await cw::WaitSeconds{5.1f};

  PlayParticles("Particle");
  if (GameObject* m = machine2.get()) cw::Tweens::LocalMove(m, kMachineUp, 0.2f);
  ForMachineBlinks(machine2.get(), true);
  co_await cw::WaitSeconds{0.3f};

  // The customisation bar takes the reference position that the tool bar left at the start of the
  // pass.
  MoveToWorldOf("TobBar2", "Topbar_ref", 1, "the customisation bar drop-in");
  // Enabled before `count` rises, but no wait lies between the two, so a press cannot slip in and
  // repeat this pass.
  SetButtonEnabled(Named("Next_btn", "the Next button"), true, "the Next button");
  SetFace(Happy, "Happy", true);
  SetFace(cry, "cry", false);
  // Makes the next press of Next the exit, so it comes after everything the first pass had to
  // finish.
  ++count;
  if (cw::PlayerPrefs::GetInt(PrefKey::kHand, 0) == 0) SetHandRenderer("hand", true);
}

cw::Sequence Washing_Scene_script::ExitPass() {
  ReadAheadScene(SceneIndex::kFinish);  // while the vehicle drives out
  ReadAheadLoadingScreen(Loading_obj.get());  // up when it has
  // Moves the stored guidance step from 2 to 3, after which the tests for 0, 1 and 2 on the
  // washing buttons no longer match and their hands are not shown.
  if (cw::PlayerPrefs::GetInt(PrefKey::kHand, 0) == 2) {
    SetHandRenderer("hand (2)", false);
    cw::PlayerPrefs::SetInt(PrefKey::kHand, 3);
  }
  // The bar, Back and Next are locked for the drive out, so that a press cannot open a panel or
  // leave by another route during the 3.1 s.
  GameObject* bar = Named("TobBar2", "the customisation bar");
  for (int c = 0; c < 3; ++c)
    SetButtonEnabled(ChildOf(bar, c, "the customisation buttons"), false,
                     "the customisation buttons");
  SetButtonEnabled(Named("Back_btn", "the Back button"), false, "the Back button");
  SetButtonEnabled(Named("Next_btn", "the Next button"), false, "the Next button");
  GameObject* star = Named("Sticker star", "parking the sticker tool");
  GameObject* brush = Named("Paint brush", "parking the paint tool");
  // Either pointer may be null after a failed lookup. The tools are parked at once, without a
  // slide.
  for (GameObject* t : {star, brush})
    if (t) cw::Tweens::LocalMove(t, {16.51f, 0, 0}, 0);
  if (GameObject* v = Field(vehicle, "vehicle", "the drive out"))
    cw::Tweens::LocalMove(v, {19, -0.5f, 0}, 3).SetEase(cw::Ease::kLinear);
  // Sets the size of the tools' boxes; the panels' own parking changes the centre instead.
  for (GameObject* t : {star, brush})
    if (auto* c = ComponentOf<cw::BoxCollider>(t, "BoxCollider", "the tool's collider"))
      c->size = {1, 1, 0};
  cw::Tweens::Play("w1_ind");
  cw::Tweens::Play("w2_ind");
  co_await cw::WaitSeconds{3.1f};

  // "Car_obj" must outlive the scene change so that the finish scene receives the vehicle as it
  // was customised. This has to come before the loading screen, which leads out of this scene.
  if (GameObject* car = Named("Car_obj", "keeping the vehicle for the finish scene"))
    GameObject::DontDestroyOnLoad(car);
  // Puts the vehicle back off to the left once it has driven out, at the same x the first pass
  // uses for its re-entry.
  if (GameObject* v = Field(vehicle, "vehicle", "parking the vehicle"))
    cw::Tweens::LocalMove(v, {-15.9f, -0.5f, 0}, 0);
  HideAllHands();
  PlayClick();
  if (GameObject* w = Field(WashScene_obj, "WashScene_obj", "leaving the wash"))
    w->SetActive(false);
  GameManager::Instance().Scene_Name = std::string(Route::kFinish);  // first: see Back_btn
  if (GameObject* l = Field(Loading_obj, "Loading_obj", "the loading screen")) ShowLoadingScreen(l);
  // Last word on the vehicle's state: it stays active even though the wash's own objects have just
  // been hidden.
  if (GameObject* v = vehicle.get()) v->SetActive(true);
  MachinesUp();
}

void RegisterWashingScene(cw::Registry& r) {
  using W = Washing_Scene_script;
  // The strings are the names that scene data binds to, so odd spellings must be kept. Some differ
  // by letter case alone: Vdirt_Array holds the dirt layer's sprites, Tdirt_array the cut scene's
  // overlay sprites and TDirt_Array the dirt canvas's textures. The operation "wait" goes to
  // StartWait, as wait itself is a coroutine that returns a sequence.
  r.Add<W>("Washing_Scene_script")
      .Field("vehicle", &W::vehicle)
      .Field("Dull_Screen", &W::Dull_Screen)
      .Field("Backpopup", &W::Backpopup)
      .Field("Clean_obj", &W::Clean_obj)
      .Field("Clean_obj2", &W::Clean_obj2)
      .Field("Clean_obj3", &W::Clean_obj3)
      .Field("Dark_screen", &W::Dark_screen)
      .Field("Objects_Array", &W::Objects_Array)
      .Field("Objects_Array2", &W::Objects_Array2)
      .Field("Vehcicle_Array", &W::Vehcicle_Array)
      .Field("VWater_Array", &W::VWater_Array)
      .Field("Vdirt_Array", &W::Vdirt_Array)
      .Field("Tdirt_array", &W::Tdirt_array)
      .Field("VDirt_Array", &W::VDirt_Array)
      .Field("VSoap_Array", &W::VSoap_Array)
      .Field("TDirt_Array", &W::TDirt_Array)
      .Field("Panel_Array", &W::Panel_Array)
      .Field("Sticker_PArray", &W::Sticker_PArray)
      .Field("Wheel1_pos", &W::Wheel1_pos)
      .Field("Wheel2_pos", &W::Wheel2_pos)
      .Field("Wheel3_pos", &W::Wheel3_pos)
      .Field("VDirt_pos", &W::VDirt_pos)
      .Field("VSoap_pos", &W::VSoap_pos)
      .Field("SoapR_pos", &W::SoapR_pos)
      .Field("VWater_pos", &W::VWater_pos)
      .Field("VPaint_pos", &W::VPaint_pos)
      .Field("Pcanvas_pos", &W::Pcanvas_pos)
      .Field("Spaint_pos", &W::Spaint_pos)
      .Field("Spaint_scale", &W::Spaint_scale)
      .Field("TD_pos", &W::TD_pos)
      .Field("TC_pos", &W::TC_pos)
      .Field("DirtR_pos", &W::DirtR_pos)
      .Field("Transition_Scene", &W::Transition_Scene)
      .Field("WashScene_obj", &W::WashScene_obj)
      .Field("Loading_obj", &W::Loading_obj)
      .Field("DirtR_canvas", &W::DirtR_canvas)
      .Field("Soap_Canvas", &W::Soap_Canvas)
      .Field("Soap_Rcanvas", &W::Soap_Rcanvas)
      .Field("Sticker_canvas", &W::Sticker_canvas)
      .Field("TD_canvas", &W::TD_canvas)
      .Field("Soap_helper", &W::Soap_helper)
      .Field("Shower_helper", &W::Shower_helper)
      .Field("brush_helper", &W::brush_helper)
      .Field("sticker_helper", &W::sticker_helper)
      .Field("paint_helper", &W::paint_helper)
      .Field("Msoap_helper", &W::Msoap_helper)
      .Field("Mshower_helper", &W::Mshower_helper)
      .Field("Mbrush_helper", &W::Mbrush_helper)
      .Field("Main_helper", &W::Main_helper)
      .Field("Paint", &W::Paint)
      .Field("Paint_canvas", &W::Paint_canvas)
      .Field("selected_object", &W::selected_object)
      .Field("obj1", &W::obj1)
      .Field("obj2", &W::obj2)
      .Field("Happy", &W::Happy)
      .Field("Sad", &W::Sad)
      .Field("cry", &W::cry)
      .Field("V_pos", &W::V_pos)
      .Field("V_particles", &W::V_particles)
      .Field("mud", &W::mud)
      .Field("expressions", &W::expressions)
      .Op("Skip_btn", &W::Skip_btn)
      .Op("Next_btn", &W::Next_btn)
      .Op("Back_btn", &W::Back_btn)
      .Op("Panelopen_fun", &W::Panelopen_fun)
      .Op("Sticker_Panel", &W::Sticker_Panel)
      .Op("Wheel_panel", &W::Wheel_panel)
      .Op("Wheel_selection", &W::Wheel_selection)
      .Op("PClose_btn", &W::PClose_btn)
      .Op("SClose_btn", &W::SClose_btn)
      .Op("WClose_btn", &W::WClose_btn)
      .Op("wait", &W::StartWait)
      .Op("Spong_fun", &W::Spong_fun)
      .Op("Shower_fun", &W::Shower_fun)
      .Op("Brush_fun", &W::Brush_fun)
      .Op("soap", &W::soap);
}
