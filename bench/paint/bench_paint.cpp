// The customisation step of the real washing scene, one headless 1920x1080 frame each: the paint
// brush dragged over the vehicle (the layer is cut and redrawn through the stroke canvas every
// frame the finger is down), the sticker star likewise, and the same scene with no finger down.
// NO_RENDER=1 leaves the drawing out (the game's own frame: tools, strokes, layer redraws).
// Run under `taskset -c 0` for one core.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/harness/harness.h"
#include "engine/log/log.h"
#include "engine/particles/particle_pass.h"
#include "engine/render/renderer.h"
#include "engine/ui/event_system.h"
#include "engine/ui/selectable.h"
#include "game/core/game_manager.h"
#include "game/core/scenes.h"
#include "game/register.h"
#include "game/washing/register_washing.h"
#include "game/washing/washing_scene_script.h"
#include "sdk/scripted_backend.h"
#include "tests/support/headless_screen.h"

namespace {

using cw::GameObject;
using cw::Vec2;

enum class Tool { kNone, kBrush, kStar };

void BM_CustomisingFrame(benchmark::State& state, Tool tool) {
  cw::Log::SetConsoleEnabled(false);
  cw::Harness h{{.registrations = {RegisterGameComponents, RegisterWashingComponents},
                 .sceneTable = GameSceneTable(std::string(CW_SOURCE_DIR) + "/assets/scenes")}};
  cw::sdk::ScopedScriptedBackend sdk;  // installed in the harness's run
  auto renderer = cw::test::HeadlessScreen(h.engine());
  if (!renderer) return state.SkipWithError("no headless renderer");
  cw::EventSystem ui(h.engine(), renderer.get());
  GameManager::Instance().Car_Name = "taxi";
  GameManager::Instance().Scene_Name = "Washing";
  if (!h.LoadScene(SceneIndex::kWashing)) return state.SkipWithError("no washing scene");
  auto* w = GameObject::FindObjectOfType<Washing_Scene_script>();
  h.StepSeconds(5.3f);
  w->Next_btn();
  h.StepUntil([&] { return w->finishPasses() == 1; }, 60 * 30);
  h.StepSeconds(2.5f);
  const bool sticker = tool == Tool::kStar;
  if (tool != Tool::kNone) {
    h.ClickButton(sticker ? "Sticker_btn" : "Paint_btn");
    h.StepSeconds(0.4f);
    GameObject* panel = sticker ? w->Sticker_PArray.at(2).get() : w->Panel_Array.at(2).get();
    panel->FindChild(sticker ? "Sticker (2)" : "Paint (2) slot/Paint (2)")
        ->GetComponent<cw::Button>()
        ->Click();
    h.StepSeconds(0.4f);
    GameObject* t = GameObject::Find(sticker ? "Sticker star" : "Paint brush");
    const cw::Vec3 art = t->child(0)->transform().position();
    h.PressAt({art.x, art.y});
  }
  int frame = 0;
  if (std::getenv("NO_RENDER")) h.engine().SetRenderHook(nullptr);
  for (auto _ : state) {
    ++frame;
    // Round and round over the body.
    const float a = frame * 0.05f;
    // Each step is one engine frame, rendered.
    if (tool != Tool::kNone)
      h.DragTo({2.5f * std::cos(a), -0.2f + 1.2f * std::sin(a)});
    else
      h.Step();
  }
  if (tool != Tool::kNone) h.Release();
  GameManager::Instance().Car_Name.clear();
  GameManager::Instance().Scene_Name.clear();
}
BENCHMARK_CAPTURE(BM_CustomisingFrame, idle, Tool::kNone)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);
BENCHMARK_CAPTURE(BM_CustomisingFrame, paint_brush, Tool::kBrush)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);
BENCHMARK_CAPTURE(BM_CustomisingFrame, sticker_star, Tool::kStar)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
