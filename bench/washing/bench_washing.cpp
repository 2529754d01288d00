// One headless 1920x1080 frame of the real washing scene after the rinse, with the software
// renderer: the customisation bar in, the vehicle clean, nothing flying (Idle), and the same
// frame while the clean vehicle's reward burst flies (CleanBurst: every particle of it replayed
// before each frame, so the burst is at its fullest).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/core/object.h"
#include "engine/gfx/texture.h"
#include "engine/harness/harness.h"
#include "engine/log/log.h"
#include "engine/particles/particle_pass.h"
#include "engine/particles/particle_system.h"
#include "engine/render/renderer.h"
#include "engine/ui/event_system.h"
#include "game/core/game_manager.h"
#include "game/core/scenes.h"
#include "game/register.h"
#include "game/washing/register_washing.h"
#include "game/washing/stage_reward.h"
#include "sdk/scripted_backend.h"
#include "tests/support/headless_screen.h"

namespace {

void Emit(cw::GameObject* o, int* live) {
  for (auto* p : o->GetComponents<cw::ParticleSystem>()) {
    p->Stop(true);
    p->Play();
    *live += p->bursts.empty() ? 0 : p->bursts[0].count;
  }
  for (int i = 0; i < o->childCount(); ++i) Emit(o->child(i), live);
}

void Washing(benchmark::State& state, bool burst) {
  cw::Log::SetConsoleEnabled(false);
  cw::Harness h{{.registrations = {RegisterGameComponents, RegisterWashingComponents},
                 .sceneTable = GameSceneTable(std::string(CW_SOURCE_DIR) + "/assets/scenes")}};
  cw::sdk::ScopedScriptedBackend sdk;  // installed in the harness's run
  auto renderer = cw::test::HeadlessScreen(h.engine());
  if (!renderer) return state.SkipWithError("no headless renderer");
  cw::EventSystem ui(h.engine(), renderer.get());
  GameManager::Instance().Car_Name = "firetruck";
  GameManager::Instance().Scene_Name = "Washing";
  if (!h.LoadScene(SceneIndex::kWashing)) {
    state.SkipWithError("the washing scene does not load");
    return;
  }
  h.StepSeconds(5.3f);
  h.ClickButton("Next_btn");
  h.StepSeconds(20.f);  // rinsed; the clean burst of the scene itself has settled
  auto* reward = cw::GameObject::FindObjectOfType<StageReward>();
  cw::GameObject* clean = reward ? reward->cleanBurst.get() : nullptr;
  if (burst && !clean) {
    state.SkipWithError("no reward burst in the scene");
    return;
  }
  int particles = 0;
  for (auto _ : state) {
    if (burst) {
      state.PauseTiming();
      particles = 0;
      Emit(clean, &particles);
      h.Step();  // the burst comes out at the next simulation step
      state.ResumeTiming();
    }
    h.Step();
  }
  state.counters["particles"] = particles;
  GameManager::Instance().Car_Name.clear();
  GameManager::Instance().Scene_Name.clear();
}

void BM_WashingFrame_Idle(benchmark::State& state) { Washing(state, false); }
void BM_WashingFrame_CleanBurst(benchmark::State& state) { Washing(state, true); }
BENCHMARK(BM_WashingFrame_Idle)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_WashingFrame_CleanBurst)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
