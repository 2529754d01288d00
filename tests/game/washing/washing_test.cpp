// The washing controller on the real scene files: the cut scene's set-up and drive, the washing
// scene's arrival, the routes it ignores, Skip, the two presses of Next, the finish scene, and
// the names and resources the code relies on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/anim/tween_animation.h"
#include "engine/audio/audio_source.h"
#include "engine/core/camera.h"
#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/physics.h"
#include "engine/core/time.h"
#include "engine/gfx/sprite_renderer.h"
#include "engine/gfx/texture.h"
#include "engine/harness/harness.h"
#include "engine/particles/particle_pass.h"
#include "engine/particles/particle_system.h"
#include "engine/render/renderer.h"
#include "engine/settings/player_prefs.h"
#include "engine/ui/event_system.h"
#include "engine/ui/selectable.h"
#include "game/ads/orvel_sdk.h"
#include "game/canvas/paint_complete_checker.h"
#include "game/canvas/render_texture_painter.h"
#include "game/core/game_manager.h"
#include "game/core/loading/loading_screens.h"
#include "game/core/scenes.h"
#include "game/effects/blink_animation.h"
#include "game/effects/scrollers.h"
#include "game/register.h"
#include "game/washing/finish_script.h"
#include "game/washing/register_washing.h"
#include "game/washing/washing_scene_script.h"
#include "sdk/scripted_backend.h"
#include "tests/support/headless_screen.h"

namespace fs = std::filesystem;
using cw::GameObject;
using cw::Vec2;
using cw::Vec3;

namespace {

// Rooted at the source tree's path from the build, so the tests read the scene files in
// assets/scenes and a change to one of them can fail a test here.
const fs::path kScenes = fs::path(CW_SOURCE_DIR) / "assets/scenes";

::testing::AssertionResult Near(Vec3 actual, Vec3 expected, float tolerance = 1e-3f) {
  // The axes are compared separately, and z is ignored, so the zeros written for z in the expected
  // values check nothing. With the default tolerance an x that is off by 0.0005 passes and one off
  // by 0.002 fails. A NaN coordinate fails too, because its comparison is false.
  if (std::fabs(actual.x - expected.x) <= tolerance &&
      std::fabs(actual.y - expected.y) <= tolerance)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ") is not ("
                                       << expected.x << ", " << expected.y << ")";
}
Vec3 V3(Vec2 v) { return {v.x, v.y, 0}; }

// Uses EXPECT because gtest's ASSERT macros return without a value and cannot stand in a function
// that returns one. A missing object is therefore reported by name, but null still goes back to
// the caller, and the name must belong to an active object.
GameObject* Must(const std::string& name) {
  GameObject* o = GameObject::Find(name);
  EXPECT_NE(o, nullptr) << "no active object \"" << name << "\"";
  return o;
}

class Washing : public ::testing::Test {
 protected:
  // The harness is declared before the scripted backend, so it is built first and destroyed last.
  // The backend needs that order, as it is installed in the harness's run.
  cw::Harness h{{.registrations = {RegisterGameComponents, RegisterWashingComponents},
                 .sceneTable = GameSceneTable(kScenes)}};
  cw::sdk::ScopedScriptedBackend sdk;  // installed in the harness's run

  void TearDown() override {
    // The game manager and the time scale are reached through global access and outlive the
    // fixture, so a route, vehicle or changed speed left here would leak into the next test in the
    // same process.
    GameManager::Instance().Car_Name.clear();
    GameManager::Instance().Scene_Name.clear();
    cw::Time::SetTimeScale(1);
  }

  // Loads a scene of the table with a vehicle and a route; its starts run on the first frame.
  Washing_Scene_script* Enter(int index, const std::string& car, const std::string& route) {
    GameManager::Instance().Car_Name = car;
    GameManager::Instance().Scene_Name = route;
    std::string error;
    // Loading does not yet run the controller's start. Until the first Step a test can still
    // change the arrays on the returned script and have the set-up read the changed values, as
    // CutSetUp and the bad-data test do. The result is null when the scene holds no such
    // controller.
    EXPECT_TRUE(h.LoadScene(index, &error)) << error;
    return GameObject::FindObjectOfType<Washing_Scene_script>();
  }
  // Finds a vehicle by the name of its body sprite and skips empty entries. The index it returns
  // also serves the parallel arrays of positions, faces and textures. An unknown name records a
  // failure and returns 0, so the test goes on with the first entry instead of indexing out of
  // range.
  int VehicleIndex(Washing_Scene_script* w, const std::string& car) {
    for (size_t i = 0; i < w->Vehcicle_Array.size(); ++i)
      if (w->Vehcicle_Array[i] && w->Vehcicle_Array[i]->name == car) return static_cast<int>(i);
    ADD_FAILURE() << "no vehicle \"" << car << "\" in Vehcicle_Array";
    return 0;
  }
  int ActiveScene() { return h.scene().buildIndex(); }
  // Repeated calls stay as separate entries, so comparing the result with a one-element list also
  // catches an event that was logged twice.
  std::vector<std::string> Events() {
    std::vector<std::string> out;
    for (const auto& c : sdk->CallsNamed("FirebaseAnalytics.LogEvent"))
      out.push_back(c.Arg("name"));
    return out;
  }
  static cw::SpriteRenderer* Renderer(GameObject* o) {
    return o ? o->GetComponent<cw::SpriteRenderer>() : nullptr;
  }
  // False covers several cases: no active object of that name, no Button on it, or a Button that
  // is disabled. A true result needs the object to be active and its Button enabled.
  static bool ButtonOn(const std::string& name) {
    GameObject* o = GameObject::Find(name);
    return o && o->GetComponent<cw::Button>() && o->GetComponent<cw::Button>()->enabled();
  }
};

// --- the scene files hold every name, child, array entry and resource the code uses -----------

TEST_F(Washing, SceneFilesLoadAndHoldEverythingTheControllersLookUp) {
  for (int index : {SceneIndex::kCut, SceneIndex::kWashing}) {
    SCOPED_TRACE(index == SceneIndex::kCut ? "cut.json" : "washing.json");
    // A route the controller ignores: the scene stays as the file made it.
    Washing_Scene_script* w = Enter(index, "taxi", "none");
    ASSERT_NE(w, nullptr);
    // The number of body sprites is the length that the per-vehicle arrays below must match, since
    // one vehicle index is used for them together.
    const size_t n = w->Vehcicle_Array.size();
    EXPECT_EQ(n, 10u);
    for (size_t i = 0; i < n; ++i) EXPECT_TRUE(w->Vehcicle_Array[i]) << i;
    // Names that differ only in case are different arrays. Vdirt_Array and Tdirt_array hold
    // sprites for the vehicle's children 3 and 4, while TDirt_Array in the next group holds
    // textures that a painter takes as its source.
    for (const auto* a : {&w->VWater_Array, &w->Vdirt_Array, &w->Tdirt_array})
      for (const auto& s : *a) EXPECT_TRUE(s);
    for (const auto* a : {&w->VDirt_Array, &w->VSoap_Array, &w->TDirt_Array}) {
      EXPECT_EQ(a->size(), n);
      for (const auto& t : *a) EXPECT_TRUE(t);
    }
    for (const auto* a : {&w->Wheel1_pos, &w->Wheel2_pos, &w->VDirt_pos, &w->VSoap_pos,
                          &w->VWater_pos, &w->TD_pos, &w->TC_pos, &w->SoapR_pos, &w->DirtR_pos})
      EXPECT_EQ(a->size(), n);
    // Not one entry per vehicle: the truck uses entry 1 and the firetruck entry 0, while other
    // vehicles can do without a third wheel.
    EXPECT_EQ(w->Wheel3_pos.size(), 2u);
    for (const auto* faces : {&w->Happy, &w->Sad, &w->cry}) {
      ASSERT_EQ(faces->size(), n);
      for (const auto& f : *faces) EXPECT_TRUE(f && f->GetComponent<cw::SpriteRenderer>());
    }
    GameObject* v = w->vehicle.get();
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->name(), "Car_obj");
    EXPECT_TRUE(v->GetComponent<cw::SpriteRenderer>());
    // The vehicle's parts are reached by child index, so their order in the scene file matters: 0
    // and 1 are the wheels, 2 the third wheel, 3 the dirt and 4 the overlay.
    for (int c = 0; c < 5; ++c)
      EXPECT_TRUE(v->child(c) && v->child(c)->GetComponent<cw::SpriteRenderer>()) << c;
    EXPECT_EQ(v->child(0)->GetComponent<cw::TweenAnimation>()->id, "w1_ind");
    EXPECT_EQ(v->child(1)->GetComponent<cw::TweenAnimation>()->id, "w2_ind");
    // Fatal, because the next line goes through child 0 without a check of its own.
    ASSERT_TRUE(w->Soap_Canvas && w->Soap_Canvas->childCount() >= 2);
    EXPECT_TRUE(w->Soap_Canvas->child(0)->GetComponent<RenderTexturePainter>());
    ASSERT_TRUE(w->TD_canvas);
    EXPECT_TRUE(w->TD_canvas->GetComponent<RenderTexturePainter>());

    if (index == SceneIndex::kCut) {
      for (const char* bg : {"BG", "Plane"})
        EXPECT_TRUE(Must(bg)->GetComponent<cw::BackgroundScroller>());
      EXPECT_TRUE(Must("Skip_btn")->GetComponent<cw::Button>());
    } else {
      // These need nothing beyond being active under that name; the call to Must is the whole
      // check.
      for (const char* name : {"TobBar1", "Topbar_ref", "Topbar_refout", "btn_ref", "Particle",
                               "Btn_sound", "Car_obj", "Sponge", "shower", "brush", "Washing BG"})
        Must(name);
      for (const char* name : {"Next_btn", "Back_btn"})
        EXPECT_TRUE(Must(name)->GetComponent<cw::Button>());
      for (const char* name : {"hand", "hand (1)", "hand (2)", "hand (3)", "hand (4)"})
        EXPECT_TRUE(Renderer(Must(name)));
      for (const char* name : {"Sticker star", "Paint brush"})
        EXPECT_TRUE(Must(name)->GetComponent<cw::BoxCollider>());
      GameObject* bar2 = Must("TobBar2");
      for (int c = 0; c < 3; ++c)
        EXPECT_TRUE(bar2->child(c) && bar2->child(c)->GetComponent<cw::Button>()) << c;
      EXPECT_TRUE(Must("Particle")->GetComponent<cw::ParticleSystem>());
      EXPECT_TRUE(Must("Btn_sound")->GetComponent<cw::AudioSource>());
      // Two machines with two holders each make four lights. A light is child 0 of its holder, two
      // levels below the machine, and the rinse test follows the same path to see it blink and
      // later lose its component.
      for (const char* m : {"Shower-obj", "Shower-obj2"})
        for (int c = 0; c < 2; ++c) {
          GameObject* holder = Must(m)->child(c);
          EXPECT_TRUE(holder && holder->child(0) &&
                      holder->child(0)->GetComponent<cw::BlinkAnimation>())
              << m << c;
        }
      for (const auto* canvas : {&w->Soap_Rcanvas, &w->DirtR_canvas, &w->TD_canvas}) {
        ASSERT_TRUE(*canvas);
        EXPECT_TRUE((*canvas)->GetComponent<RenderTexturePainter>());
        EXPECT_TRUE((*canvas)->GetComponent<PaintCompleteChecker>()->checkData);
      }
      // The soap painter and its checker sit on child 0 of Soap_Canvas, unlike the three canvases
      // above, which carry the components themselves.
      EXPECT_TRUE(w->Soap_Canvas->child(0)->GetComponent<PaintCompleteChecker>()->checkData);
      ASSERT_TRUE(w->Transition_Scene && w->Transition_Scene->child(0));
      EXPECT_TRUE(w->Transition_Scene->child(0)->GetComponent<cw::Animator>());
      EXPECT_TRUE(w->Loading_obj && w->Loading_obj->GetComponent<Fake_Loading_Ad>());
      EXPECT_TRUE(w->WashScene_obj && w->Clean_obj && w->Clean_obj2 && w->Clean_obj3 &&
                  w->Dark_screen);
    }
    // A few frames let the starts and per-frame code run on the ignored route, so a lookup that
    // logs an error there is caught as well.
    h.Step(3);
    // The streamed message is evaluated only when the expectation fails, so front() is not called
    // on an empty list.
    EXPECT_TRUE(h.log().Texts(cw::LogLevel::kError).empty())
        << h.log().Texts(cw::LogLevel::kError).front();
  }

  // No Step follows this load, so only the wiring of the finish scene is checked and its starts do
  // not run.
  GameManager::Instance().Scene_Name = "none";
  std::string error;
  ASSERT_TRUE(h.LoadScene(SceneIndex::kFinish, &error)) << error;
  auto* f = GameObject::FindObjectOfType<Finish_script>();
  ASSERT_NE(f, nullptr);
  // In the finish scene the transition's animator is on child 1, whereas the washing scene has it
  // on child 0.
  ASSERT_TRUE(f->Transition_Scene && f->Transition_Scene->child(1));
  EXPECT_TRUE(f->Transition_Scene->child(1)->GetComponent<cw::Animator>());
  EXPECT_TRUE(f->Finish_Scene && f->Loading_obj && f->Loading_obj->GetComponent<Fake_Loading_Ad>());
  EXPECT_TRUE(Must("BG")->GetComponent<cw::BackgroundScroller>());
}

// --- cut scene ------------------------------------------------------------------------------

struct CutCase {
  // Must equal the name of a sprite in Vehcicle_Array, because VehicleIndex looks the vehicle up
  // by it.
  const char* car;
  int thirdWheel;   // entry of Wheel3_pos the third wheel sits at, -1: hidden
  bool truckWater;  // child 4 at (-0.32, 1.48) rather than TC_pos
};

// WithParamInterface adds only the parameter. Washing already derives from ::testing::Test, so
// TestWithParam would bring in a second Test base.
class CutSetUp : public Washing, public ::testing::WithParamInterface<CutCase> {};

TEST_P(CutSetUp, DressesTheVehicleFromItsArrays) {
  const CutCase& c = GetParam();
  Washing_Scene_script* w = Enter(SceneIndex::kCut, c.car, "Cut");
  ASSERT_NE(w, nullptr);
  const int i = VehicleIndex(w, c.car);
  // The police car's dirt goes to its fixed place whatever the array holds.
  w->VDirt_pos[i] = {5, 5};
  // The starts run here, after the dirt position was changed, so the set-up works from the changed
  // array.
  h.Step();
  GameObject* v = w->vehicle.get();
  EXPECT_EQ(Renderer(v)->sprite.get(), w->Vehcicle_Array[i].get());
  EXPECT_EQ(w->savedVehicle(), i);
  EXPECT_TRUE(Near(v->child(0)->transform().localPosition(), V3(w->Wheel1_pos[i])));
  EXPECT_TRUE(Near(v->child(1)->transform().localPosition(), V3(w->Wheel2_pos[i])));
  EXPECT_EQ(Renderer(v->child(3))->sprite.get(), w->Vdirt_Array[i].get());
  EXPECT_EQ(Renderer(v->child(4))->sprite.get(), w->Tdirt_array[i].get());
  // The planted (5, 5) separates the two sources: a vehicle that reads the array ends up there,
  // while the police car ends up at its fixed place in spite of it.
  const Vec3 dirt = std::string(c.car) == "police car" ? Vec3{0.2676f, 0.27f, 0} : Vec3{5, 5, 0};
  EXPECT_TRUE(Near(v->child(3)->transform().localPosition(), dirt));
  EXPECT_TRUE(Near(v->child(4)->transform().localPosition(),
                   c.truckWater ? Vec3{-0.32f, 1.48f, 0} : V3(w->TC_pos[i])));
  // The renderer is what hides the third wheel. The child itself stays in place, so the indices of
  // the children after it do not shift.
  EXPECT_EQ(Renderer(v->child(2))->enabled(), c.thirdWheel >= 0);
  if (c.thirdWheel >= 0) {
    EXPECT_TRUE(Near(v->child(2)->transform().localPosition(), V3(w->Wheel3_pos[c.thirdWheel])));
  }
  EXPECT_EQ(w->TD_canvas->GetComponent<RenderTexturePainter>()->sourceTexture(),
            w->TDirt_Array[i].get());
  EXPECT_EQ(w->Soap_Canvas->child(0)->GetComponent<RenderTexturePainter>()->sourceTexture(),
            w->VSoap_Array[i].get());
  // The canvas takes TC_pos for the truck too, although the truck's child 4 was just checked at
  // its own fixed place.
  EXPECT_TRUE(Near(w->TD_canvas->transform().localPosition(), V3(w->TC_pos[i])));
  // Sad for the drive; the happy face the set-up showed is off again.
  EXPECT_TRUE(w->Sad[i]->activeSelf());
  EXPECT_FALSE(w->Happy[i]->activeSelf());
  EXPECT_TRUE(OrvelSDK::Instance()->BannerHideCalled);
  EXPECT_TRUE(GameObject::Find("BG")->GetComponent<cw::BackgroundScroller>()->enabled());
  EXPECT_TRUE(GameObject::Find("Plane")->GetComponent<cw::BackgroundScroller>()->enabled());
}

// Between them the cases reach both entries of Wheel3_pos, a hidden third wheel, the truck's fixed
// overlay place and the police car's fixed dirt place.
INSTANTIATE_TEST_SUITE_P(Vehicles, CutSetUp,
                         ::testing::Values(CutCase{"truck", 1, true},
                                           CutCase{"firetruck", 0, false},
                                           CutCase{"police car", -1, false}),
                         [](const auto& info) {
                           // gtest allows only letters, digits and underscores in these name
                           // suffixes, so "police car" becomes "police_car".
                           std::string n = info.param.car;
                           for (char& ch : n)
                             if (ch == ' ') ch = '_';
                           return n;
                         });

TEST_F(Washing, CutSceneLoadsTheWashingSceneAtFourteenSecondsBeforeTheDriveEnds) {
  Washing_Scene_script* w = Enter(SceneIndex::kCut, "taxi", "Cut");
  // Handles rather than raw pointers, because the scene change destroys these objects in the
  // middle of the loop below and a handle then tests false.
  cw::Handle<GameObject> dirt(w->vehicle->child(3));
  cw::Handle<GameObject> v(w->vehicle.get());
  const float start = cw::Time::time();
  float alphaBefore = -1, xBefore = 0;
  ASSERT_TRUE(h.StepUntil(
      [&] {
        // The comma joins both assignments into one statement under the if. Once the dirt is gone
        // neither runs, so the two variables keep their values from the last check before the
        // scene changed.
        if (dirt)
          alphaBefore = Renderer(dirt.get())->color.a, xBefore = v->transform().localPosition().x;
        return ActiveScene() == SceneIndex::kWashing;
      },
      1000));
  const float took = cw::Time::time() - start;
  // Time moves in whole frames, so the change can be seen a frame or so away from 14 s.
  EXPECT_NEAR(took, 14.f, 2 * cw::Harness::kFrame);
  EXPECT_EQ(GameManager::Instance().Scene_Name, "Washing");
  // 1 s short of the 15 s drive and fades: nearly there, not yet.
  EXPECT_GT(alphaBefore, 0.9f);
  EXPECT_LT(alphaBefore, 1.f);
  EXPECT_LT(xBefore, 13.43364f);
  EXPECT_GT(xBefore, 13.f);
}

TEST_F(Washing, SkipLoadsTheWashingSceneAtOnceAndLogsIt) {
  Enter(SceneIndex::kCut, "taxi", "Cut");
  h.Step(30);
  ASSERT_TRUE(h.ClickButton("Skip_btn"));
  // The press sets the route at once, but the active scene is only checked after the next frame.
  EXPECT_EQ(GameManager::Instance().Scene_Name, "Washing");
  h.Step();
  EXPECT_EQ(ActiveScene(), SceneIndex::kWashing);
  EXPECT_EQ(Events(), std::vector<std::string>{"Washingcar_SkipButton_0"});
}

// --- washing scene arrival -------------------------------------------------------------------

TEST_F(Washing, WashingArrivalBringsTheBarsInAfterFourPointEightSeconds) {
  Washing_Scene_script* w = Enter(SceneIndex::kWashing, "taxi", "Washing");
  const int i = VehicleIndex(w, "taxi");
  GameObject* next = Must("Next_btn");
  // Read before the first Step, while the button is still where the file put it. The later checks
  // compare against this place and the rest place marked by btn_ref.
  const Vec3 nextStart = next->transform().position();
  const Vec3 nextRest = Must("btn_ref")->transform().position();
  const Vec3 barRest = Must("Topbar_ref")->transform().position();
  GameObject* transition = w->Transition_Scene.get();
  GameObject* v = w->vehicle.get();
  h.Step();
  EXPECT_EQ(OrvelSDK::Instance()->adPosition, cw::admob::AdPosition::kBottomLeft);
  // The same child 4 that shows a Tdirt_array sprite in the cut scene shows the VWater_Array
  // sprite here.
  EXPECT_EQ(Renderer(v->child(4))->sprite.get(), w->VWater_Array[i].get());
  EXPECT_TRUE(transition->child(0)->GetComponent<cw::Animator>()->enabled());

  h.StepSeconds(1.05f);
  EXPECT_FALSE(transition->activeSelf());
  EXPECT_TRUE(w->cry[i]->activeSelf());
  EXPECT_FALSE(w->Happy[i]->activeSelf());
  // The vehicle still waits far to the left at this point; by the end of the arrival it stands at
  // x = 0.
  EXPECT_TRUE(Near(v->transform().localPosition(), {-21.24f, -0.5f, 0}));

  // One frame and 1.05 s have already run, so both are taken off to bring the total to 4.75 s,
  // just short of the 4.8 s of waits.
  h.StepSeconds(4.75f - 1.05f - cw::Harness::kFrame);
  EXPECT_TRUE(Near(next->transform().position(), nextStart)) << "still waiting at 4.75 s";
  EXPECT_FALSE(Renderer(Must("hand"))->enabled());
  // The total is now about 5.25 s, a little past the 4.8 + 0.4 = 5.2 s at which the drop ends.
  h.StepSeconds(0.5f);  // 0.4 s drop after the 4.8 s of waits
  EXPECT_TRUE(Near(next->transform().position(), nextRest));
  EXPECT_TRUE(Near(Must("TobBar1")->transform().position(), barRest));
  EXPECT_TRUE(Near(v->transform().localPosition(), {0, -0.5f, 0}));
  // Upright again (the spin leaves whole turns on the angle).
  EXPECT_NEAR(std::remainder(v->child(0)->transform().localEulerAngles().z, 360.f), 0, 1e-3);
  // std::remainder gives the signed distance to the nearest whole turn, so 359.9995 counts as
  // -0.0005 and passes. A plain modulo would leave it far from 0.
  EXPECT_NEAR(std::remainder(v->child(1)->transform().localEulerAngles().z, 360.f), 0, 1e-3);
  EXPECT_TRUE(Renderer(Must("hand"))->enabled()) << "fresh install: Hand is 0";

  // The per-frame check brings Next in once more, when the three stages have ended.
  next->transform().SetPosition(nextStart);
  h.Step(5);
  EXPECT_TRUE(Near(next->transform().position(), nextStart)) << "no stage has ended yet";
  // Set by hand in place of washing through the three stages. The check needs the three flags
  // together and then sets Main_helper.
  w->Msoap_helper = w->Mshower_helper = w->Mbrush_helper = true;
  h.Step();
  EXPECT_TRUE(w->Main_helper);
  h.StepSeconds(0.45f);
  EXPECT_TRUE(Near(next->transform().position(), nextRest));
  // The button is moved away again while the three flags are still true. It stays away because the
  // check has already done its work in this scene.
  next->transform().SetPosition(nextStart);
  h.StepSeconds(0.5f);
  EXPECT_TRUE(Near(next->transform().position(), nextStart)) << "once per scene";
}

class OtherRoute : public Washing, public ::testing::WithParamInterface<const char*> {};

TEST_P(OtherRoute, LeavesBothScenesAsTheFileMadeThem) {
  for (int index : {SceneIndex::kCut, SceneIndex::kWashing}) {
    Washing_Scene_script* w = Enter(index, "truck", GetParam());
    GameObject* v = w->vehicle.get();
    const Vec3 start = v->transform().localPosition();
    cw::Sprite* body = Renderer(v)->sprite.get();
    // Longer than the 14 s wait and 15 s drive of the cut scene and the 5.2 s arrival of the
    // washing scene, so a sequence started by mistake would have shown itself.
    h.StepSeconds(16);
    EXPECT_EQ(ActiveScene(), index);
    EXPECT_TRUE(Near(v->transform().localPosition(), start));
    EXPECT_EQ(Renderer(v)->sprite.get(), body) << "no set-up";
    // The truck's set-up in the cut scene turns this third wheel on, so a disabled renderer there
    // is a further sign that no set-up ran.
    EXPECT_FALSE(Renderer(v->child(2))->enabled());
    EXPECT_EQ(sdk->CallsNamed("FirebaseAnalytics.LogEvent").size(), 0u);
  }
  EXPECT_FALSE(OrvelSDK::Instance()->BannerHideCalled);
  EXPECT_NE(OrvelSDK::Instance()->adPosition, cw::admob::AdPosition::kBottomLeft);
}

INSTANTIATE_TEST_SUITE_P(Routes, OtherRoute, ::testing::Values("Finish", "MainMenu", ""),
                         [](const auto& info) {
                           // gtest does not accept an empty name, so a route with no characters is
                           // listed as "None".
                           return std::string(*info.param ? info.param : "None");
                         });

// --- finish sequence and finish scene -------------------------------------------------------

TEST_F(Washing, TwoPressesOfNextRinseThenCarryTheVehicleIntoTheFinishScene) {
  Washing_Scene_script* w = Enter(SceneIndex::kWashing, "taxi", "Washing");
  const int i = VehicleIndex(w, "taxi");
  // The arrival ends at about 5.2 s; only then is the Next button at rest and the vehicle in the
  // bay.
  h.StepSeconds(5.3f);  // arrived; no tool used
  GameObject* v = w->vehicle.get();
  GameObject* machine1 = Must("Shower-obj");
  GameObject* bar2 = Must("TobBar2");
  const Vec3 barRest = Must("Topbar_ref")->transform().position();

  ASSERT_TRUE(h.ClickButton("Next_btn"));
  EXPECT_FALSE(ButtonOn("Next_btn")) << "a second press cannot interrupt the rinse";
  EXPECT_FALSE(Renderer(Must("hand"))->enabled());
  // By now the machine has come down to its working place, and its lights must be blinking.
  h.StepSeconds(0.35f);
  EXPECT_TRUE(Near(w->Clean_obj->transform().localPosition(), {16.31f, 1.93f, 0}));
  EXPECT_TRUE(Near(machine1->transform().localPosition(), {0, 0, 0}));
  EXPECT_TRUE(machine1->child(0)->child(0)->GetComponent<cw::BlinkAnimation>()->enabled());
  // Together with the 0.35 s above this makes 17.25 s since the press, 0.1 s before the rinse ends
  // at 17.35 s. The machine is already back up and the dirt faded out, yet the pass is not
  // counted.
  h.StepSeconds(17.35f - 0.35f - 0.1f);
  EXPECT_EQ(w->finishPasses(), 0) << "still rinsing at 17.25 s";
  EXPECT_TRUE(Near(machine1->transform().localPosition(), {0, 6.62f, 0}));
  EXPECT_EQ(machine1->child(0)->child(0)->GetComponent<cw::BlinkAnimation>(), nullptr)
      << "lights removed";
  EXPECT_FALSE(w->TD_canvas->activeSelf());
  EXPECT_FALSE(w->Soap_Canvas->activeSelf());
  EXPECT_NEAR(Renderer(v->child(3))->color.a, 0, 0.02);
  // Crosses the 17.35 s mark. The pass is counted, Next works again and the crying face gives way
  // to the happy one.
  h.StepSeconds(0.15f);
  EXPECT_EQ(w->finishPasses(), 1);
  EXPECT_TRUE(ButtonOn("Next_btn"));
  EXPECT_TRUE(w->Happy[i]->activeSelf());
  EXPECT_FALSE(w->cry[i]->activeSelf());
  h.StepSeconds(1.0f);
  // The second bar comes to rest where the first one did, at Topbar_ref.
  EXPECT_TRUE(Near(bar2->transform().position(), barRest));
  EXPECT_TRUE(Near(v->transform().localPosition(), {0, -0.5f, 0}));

  // Puts the hints at step 2 by hand, since no tool was used. The press must then hide that hand
  // and store 3 as the next step.
  cw::PlayerPrefs::SetInt(PrefKey::kHand, 2);
  Renderer(Must("hand (2)"))->SetEnabled(true);
  ASSERT_TRUE(h.ClickButton("Next_btn"));
  EXPECT_EQ(cw::PlayerPrefs::GetInt(PrefKey::kHand, 0), 3);
  EXPECT_FALSE(Renderer(Must("hand (2)"))->enabled());
  // With Next, Back and the three buttons of the second bar disabled, none of them can interrupt
  // the vehicle's exit.
  EXPECT_FALSE(ButtonOn("Next_btn"));
  EXPECT_FALSE(ButtonOn("Back_btn"));
  for (int c = 0; c < 3; ++c) EXPECT_FALSE(bar2->child(c)->GetComponent<cw::Button>()->enabled());
  h.StepSeconds(3.0f);
  EXPECT_EQ(GameManager::Instance().Scene_Name, "Washing") << "the vehicle is still leaving";
  h.StepSeconds(0.15f);
  EXPECT_EQ(GameManager::Instance().Scene_Name, "Finish");
  // Objects in the persistent scene are not destroyed when another scene loads, which is how the
  // vehicle gets into the finish scene.
  EXPECT_EQ(v->scene(), &h.engine().scenes().persistentScene());
  EXPECT_TRUE(Near(v->transform().localPosition(), {-15.9f, -0.5f, 0}));
  EXPECT_FALSE(w->WashScene_obj->activeSelf());
  EXPECT_TRUE(w->Loading_obj->activeInHierarchy());

  // The loading screen shows the interstitial and loads the finish scene.
  ASSERT_TRUE(h.StepUntil([&] { return ActiveScene() == SceneIndex::kFinish; }, 400));
  // Looked up again by name in the new scene and kept as a handle, so that its destruction can be
  // seen below.
  cw::Handle<GameObject> car(GameObject::Find("Car_obj"));
  ASSERT_TRUE(car) << "the vehicle came along";
  const float start = cw::Time::time();
  h.StepSeconds(6.9f);
  EXPECT_TRUE(car);
  // A steady 10 s drive from -15.9 to 14.74 would be at about 5.24 after 6.9 s, since 30.64 x 0.69
  // is about 21.14. That is just above the lower limit of 5.
  EXPECT_LT(car->transform().localPosition().x, 14.74f) << "the 10 s drive is not over";
  EXPECT_GT(car->transform().localPosition().x, 5.f);
  // The handle turns false when the vehicle is destroyed, at about 7 s and so before its drive is
  // over.
  ASSERT_TRUE(h.StepUntil([&] { return !car; }, 30));
  EXPECT_NEAR(cw::Time::time() - start, 7.f, 0.1f);
  EXPECT_EQ(GameManager::Instance().Scene_Name, "MainMenu");
  EXPECT_TRUE(GameObject::Find("Loading_Screen"));
  EXPECT_FALSE(GameObject::Find("Finish_Scene"));
  EXPECT_TRUE(h.log().Texts(cw::LogLevel::kError).empty())
      << h.log().Texts(cw::LogLevel::kError).front();
}

TEST_F(Washing, BackAbandonsTheWashForTheMenuWithoutKeepingTheVehicle) {
  Washing_Scene_script* w = Enter(SceneIndex::kWashing, "taxi", "Washing");
  h.StepSeconds(5.3f);
  ASSERT_TRUE(h.ClickButton("Back_btn"));
  EXPECT_EQ(GameManager::Instance().Scene_Name, "MainMenu");
  EXPECT_FALSE(w->vehicle->activeSelf());
  // Unlike the second press of Next, Back leaves the vehicle out of the persistent scene; it is
  // only hidden.
  EXPECT_NE(w->vehicle->scene(), &h.engine().scenes().persistentScene());
  EXPECT_FALSE(w->WashScene_obj->activeSelf());
  EXPECT_TRUE(w->Loading_obj->activeInHierarchy());
}

// Scene data that leaves the loading screen under an inactive object: Back still leads to the menu
// (the route is set before the screen is asked for), with one error line.
TEST_F(Washing, BackWithTheLoadingScreenUnderAnInactiveObjectStillLeavesForTheMenu) {
  Washing_Scene_script* w = Enter(SceneIndex::kWashing, "taxi", "Washing");
  h.StepSeconds(5.3f);
  ASSERT_NE(w->Loading_obj->parent(), nullptr);
  w->Loading_obj->parent()->SetActive(false);
  ASSERT_TRUE(h.ClickButton("Back_btn"));
  EXPECT_EQ(h.log().Count(cw::LogLevel::kError), 1u);
  EXPECT_TRUE(h.log().Contains(cw::LogLevel::kError, "an object above it is inactive"));
  // The active scene is compared by name, and a null scene counts as not there yet.
  ASSERT_TRUE(h.StepUntil([&] {
    const cw::Scene* s = h.engine().scenes().activeScene();
    return s && s->name() == "MainMenu";
  }, 30));
}

TEST_F(Washing, FinishSceneWithoutTheVehicleStillReturnsToTheMenu) {
  GameManager::Instance().Scene_Name = "Finish";
  std::string error;
  ASSERT_TRUE(h.LoadScene(SceneIndex::kFinish, &error)) << error;
  h.Step();
  // The missing vehicle costs a single error line, and the way back to the menu must not depend on
  // it.
  EXPECT_EQ(h.log().Texts(cw::LogLevel::kError).size(), 1u);
  EXPECT_TRUE(h.log().Contains("Car_obj"));
  // Just past the 7 s that the finish scene lasts when the vehicle is there.
  h.StepSeconds(7.05f);
  EXPECT_EQ(GameManager::Instance().Scene_Name, "MainMenu");
  EXPECT_TRUE(GameObject::Find("Loading_Screen"));
}

// --- bad scene data -------------------------------------------------------------------------

TEST_F(Washing, ShortArraysAndMissingChildrenSkipOnlyTheirStep) {
  Washing_Scene_script* w = Enter(SceneIndex::kCut, "truck", "Cut");
  const int i = VehicleIndex(w, "truck");
  // Entry 0 remains, so the truck's index 1 is now one past the end.
  w->Wheel3_pos.resize(1);  // the truck's entry is gone
  w->VSoap_pos.clear();
  // Children from 4 on moved out: the vehicle has no overlay layer.
  while (w->vehicle->childCount() > 4) w->vehicle->child(4)->SetParent(nullptr);
  h.Step();
  const auto errors = h.log().Texts(cw::LogLevel::kError);
  auto mentions = [&](const char* what) {
    // Counts the error lines that contain the text, not how often it occurs within a line.
    return std::count_if(errors.begin(), errors.end(),
                         [&](const std::string& e) { return e.find(what) != e.npos; });
  };
  EXPECT_EQ(mentions("Wheel3_pos"), 1);
  EXPECT_EQ(mentions("VSoap_pos"), 2) << "one line per child of Soap_Canvas";
  EXPECT_GE(mentions("no child 4"), 1);
  // Everything else still ran.
  GameObject* v = w->vehicle.get();
  // The third wheel is still shown; only the step that places it was skipped for lack of an entry.
  EXPECT_TRUE(Renderer(v->child(2))->enabled());
  EXPECT_TRUE(Near(v->child(3)->transform().localPosition(), V3(w->VDirt_pos[i])));
  EXPECT_EQ(w->savedVehicle(), i);
  EXPECT_TRUE(w->Sad[i]->activeSelf());
}

}  // namespace

// --- how the scenes look ----------------------------------------------------------------------

// Shots through the real headless renderer, written to the build folder for a look; checked where
// a broken scene file would show: the vehicle's body colour drawn where the vehicle stands.
class WashingShots : public Washing {
 protected:
  void SetUp() override {
    renderer_ = cw::test::HeadlessScreen(h.engine());
    // A fatal failure in SetUp keeps gtest from running the test body, which would otherwise use a
    // null renderer.
    ASSERT_TRUE(renderer_);
    ui_ = std::make_unique<cw::EventSystem>(h.engine(), renderer_.get());
  }
  void TearDown() override {
    // The event system was given a plain pointer to the renderer, so it goes first. The base
    // TearDown has to be called by hand, as this override replaces it and the game manager would
    // otherwise keep its route.
    ui_.reset();
    Washing::TearDown();
  }
  // Pixels in the box (logical pixels, bottom-left origin) within `tolerance` of `colour`.
  int Count(cw::Color32 colour, int x0, int y0, int x1, int y1, int tolerance = 30) const {
    return cw::test::CountNear(*renderer_, colour, x0, y0, x1, y1, tolerance);
  }
  void Save(const std::string& name) {
    const fs::path dir = fs::path(CW_BINARY_DIR) / "washing_shots";
    fs::create_directories(dir);
    EXPECT_TRUE(renderer_->SavePng((dir / name).string()));
  }
  // Declared before ui_, so that it also outlives the event system when the members are destroyed
  // without TearDown.
  std::unique_ptr<cw::Renderer> renderer_;
  std::unique_ptr<cw::EventSystem> ui_;
};

TEST_F(WashingShots, CutSceneShowsTheTaxiOnTheRoadAndTheWashingSceneAfterArrival) {
  const cw::Color32 taxiYellow{255, 204, 31, 255};
  Washing_Scene_script* w = Enter(SceneIndex::kCut, "taxi", "Cut");
  h.StepSeconds(6.f);  // the camera is framed on the second half of the drive
  Save("cut.png");
  // The vehicle is still moving, so the box to search is worked out from its present world
  // position and not from fixed pixels.
  const Vec2 at = cw::Renderer::WorldToLogical(*cw::Camera::main(),
                                               {w->vehicle->transform().position().x, -0.5f});
  EXPECT_GT(Count(taxiYellow, at.x - 250, at.y - 100, at.x + 250, at.y + 150), 2000)
      << "the taxi where it drives";

  Enter(SceneIndex::kWashing, "taxi", "Washing");
  // Falls within the transition, which is gone by 1.05 s.
  h.StepSeconds(0.4f);
  Save("washing_transition.png");
  h.StepSeconds(5.0f);
  Save("washing.png");
  // The box is centred on x = 960, where the parked vehicle stands, and is as large as the one
  // used on the road.
  EXPECT_GT(Count(taxiYellow, 960 - 250, 490 - 100, 960 + 250, 490 + 150), 2000)
      << "the taxi in the bay";

  // The first Next brings the rinsing machine over the bay: its two blue pillars stand either
  // side of the taxi, where before there was only the wall.
  const cw::Color32 pillarBlue{61, 139, 255, 255};
  // Taking the smaller count means that one pillar alone cannot satisfy the check. The two boxes
  // mirror each other about x = 960: their centres, 487.5 and 1432.5, are both 472.5 away.
  auto pillars = [&] {
    return std::min(Count(pillarBlue, 470, 350, 505, 850), Count(pillarBlue, 1415, 350, 1450, 850));
  };
  // Shows that the wall itself holds none of this blue, so the count after the press can only come
  // from something that was brought in.
  EXPECT_EQ(pillars(), 0) << "no machine before Next";
  ASSERT_TRUE(h.ClickButton("Next_btn"));
  // Well inside the 17.35 s rinse and past the 0.35 s by which the machine has come down.
  h.StepSeconds(3.0f);
  Save("rinse.png");
  // Of the 18 x 250 samples of each box, the pillar's blue (its yellow bands aside) fills most.
  EXPECT_GT(pillars(), 2000) << "both pillars of the machine over the bay";
}
