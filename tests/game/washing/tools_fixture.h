#pragma once
// The washing scene with its tools: enter it with a vehicle, wait for the arrival, and drive a
// tool's point along rows of the scene through the real pointer, as a finger would.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/time.h"
#include "engine/gfx/sprite_renderer.h"
#include "engine/harness/harness.h"
#include "engine/ui/event_system.h"
#include "engine/ui/selectable.h"
#include "game/canvas/check_data.h"
#include "game/canvas/paint_complete_checker.h"
#include "game/core/game_manager.h"
#include "game/core/scenes.h"
#include "game/register.h"
#include "game/washing/register_washing.h"
#include "game/washing/washing_scene_script.h"
#include "sdk/scripted_backend.h"
#include "tests/support/headless_screen.h"

namespace tools_test {

using cw::GameObject;
using cw::Vec2;
using cw::Vec3;

inline ::testing::AssertionResult Near(Vec3 a, Vec3 e, float tol = 1e-3f) {
  if (std::fabs(a.x - e.x) <= tol && std::fabs(a.y - e.y) <= tol)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "(" << a.x << ", " << a.y << ") is not (" << e.x << ", " << e.y << ")";
}

class WashingTools : public ::testing::Test {
 protected:
  WashingTools() : WashingTools(std::string(CW_SOURCE_DIR) + "/assets/scenes", {}) {}
  // Scene files from `scenes` (a folder, or "scenes" inside the resources), resources from `roots`
  // before the built and the source assets.
  WashingTools(const std::string& scenes, std::vector<std::string> roots)
      : h({.registrations = {RegisterGameComponents, RegisterWashingComponents},
           .sceneTable = GameSceneTable(scenes),
           .resourceRoots = std::move(roots)}) {}

  cw::Harness h;
  cw::sdk::ScopedScriptedBackend sdk;  // installed in the harness's run
  // Our own event system for the buttons' "selected object", so no other test's one is current.
  std::unique_ptr<cw::EventSystem> ui = std::make_unique<cw::EventSystem>(h.engine(), nullptr);
  Washing_Scene_script* w = nullptr;

  void TearDown() override {
    ui.reset();
    GameManager::Instance().Car_Name.clear();
    GameManager::Instance().Scene_Name.clear();
    cw::Time::SetTimeScale(1);
  }
  // The washing scene after the arrival (tool bar in place).
  void Arrive(const std::string& car = "taxi") {
    GameManager::Instance().Car_Name = car;
    GameManager::Instance().Scene_Name = "Washing";
    std::string error;
    ASSERT_TRUE(h.LoadScene(SceneIndex::kWashing, &error)) << error;
    w = GameObject::FindObjectOfType<Washing_Scene_script>();
    ASSERT_NE(w, nullptr);
    h.StepSeconds(5.3f);
  }
  static GameObject* Must(const std::string& name) {
    GameObject* o = GameObject::Find(name);
    EXPECT_NE(o, nullptr) << "no active object \"" << name << "\"";
    return o;
  }
  static bool RendererOn(const std::string& name) {
    GameObject* o = GameObject::Find(name);
    return o && o->GetComponent<cw::SpriteRenderer>() &&
           o->GetComponent<cw::SpriteRenderer>()->enabled();
  }
  static bool ButtonOn(const std::string& name) {
    GameObject* o = GameObject::Find(name);
    return o && o->GetComponent<cw::Button>() && o->GetComponent<cw::Button>()->enabled();
  }
  // Presses a (possibly disabled) tool-bar button as the stage hand-over would have enabled it.
  void Press(const std::string& button) {
    if (auto* b = Must(button)->GetComponent<cw::Button>()) b->SetEnabled(true);
    ASSERT_TRUE(h.ClickButton(button));
    h.StepSeconds(0.35f);
  }
  std::vector<std::string> Events() {
    std::vector<std::string> out;
    for (const auto& c : sdk->CallsNamed("FirebaseAnalytics.LogEvent"))
      out.push_back(c.Arg("name"));
    return out;
  }
  // Where the finger goes for the tool's point to be at `world` (Drag puts the origin under it).
  static Vec2 FingerFor(GameObject* tool, Vec2 world) {
    const Vec3 d = tool->child(1)->transform().position() - tool->transform().position();
    return {world.x - d.x, world.y - d.y};
  }
  // Picks the tool up and runs its point along the row y from x0 to x1 (arriving from high above,
  // so the way there touches nothing), then lets go.
  // Without `nudge` the sweep stops just short of x1 (the far end of a sweep is left to the next).
  void Rub(GameObject* tool, float y, float x0, float x1, int steps = 12, bool nudge = true) {
    h.PressAt({tool->transform().position().x, tool->transform().position().y});
    // Straight up or down from where the point rests, then across well clear of the row.
    const Vec3 rest = tool->child(1)->transform().position();
    const float clear = rest.y > y ? 4.6f : -4.9f;
    h.DragTo(FingerFor(tool, {rest.x, clear}));
    h.DragTo(FingerFor(tool, {x0, clear}));
    h.DragTo(FingerFor(tool, {x0, y}));
    for (int i = 1; i <= steps; ++i) h.DragTo(FingerFor(tool, {x0 + (x1 - x0) * i / steps, y}));
    if (nudge) h.DragTo(FingerFor(tool, {x1 + 0.01f, y}));
    h.Release();
  }
  // Ends the current stage as the canvas controller does, through a real sweep of the tool: the
  // layer is given a single check point on the vehicle, and the tool's point is run over it.
  void EndStage(const std::string& tool, GameObject* layer) {
    ASSERT_NE(layer, nullptr);
    ASSERT_TRUE(layer->activeInHierarchy()) << layer->Path();
    auto* checker = layer->GetComponent<PaintCompleteChecker>();
    ASSERT_NE(checker, nullptr);
    data_.push_back(std::make_unique<ScribbleCheckData>());
    const Vec3 local = layer->transform().InverseTransformPoint({0, -1.2f, 0});
    data_.back()->checkPoints.push_back({local.x, local.y});
    checker->checkData = data_.back().get();
    checker->Reset();
    Rub(Must(tool), -1.2f, -1.5f, 0.5f, 6, false);
  }
  std::vector<std::unique_ptr<ScribbleCheckData>> data_;
};

// The same, drawn by the real headless renderer, for tests that read what the player sees.
class WashingOnScreen : public WashingTools {
 protected:
  void SetUp() override {
    renderer_ = cw::test::HeadlessScreen(h.engine());
    ASSERT_TRUE(renderer_);
    ui.reset();  // the drawing event system replaces the fixture's (which must go first)
    ui = std::make_unique<cw::EventSystem>(h.engine(), renderer_.get());
  }
  void TearDown() override {
    ui.reset();
    WashingTools::TearDown();
  }
  std::unique_ptr<cw::Renderer> renderer_;
};

}  // namespace tools_test
