// A full garage (50 kept washes, real vehicle pictures and 1280x720 photos) in the real garage
// scene, headless at 1920x1080 with the software renderer: opening it (reading the table, decoding
// every picture, making the cards), one frame while the shelf glides, opening the large view (the
// photo read, decoded and scaled down), and one frame of the parade (a vehicle's photo is read as
// its turn comes, every 1.6 s).
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/assets.h"
#include "engine/core/object.h"
#include "engine/gfx/sprite_renderer.h"
#include "engine/harness/harness.h"
#include "engine/log/log.h"
#include "engine/render/renderer.h"
#include "engine/settings/garage_table.h"
#include "engine/settings/settings_store.h"
#include "engine/ui/event_system.h"
#include "game/menu/garage_script.h"
#include "game/menu/register_menu.h"
#include "game/register.h"
#include "sdk/scripted_backend.h"
#include "tests/support/headless_screen.h"

namespace {

const std::string kScene = std::string(CW_SOURCE_DIR) + "/assets/scenes/garage.json";

struct FullGarage {
  cw::Harness h{{.registrations = {RegisterGameComponents, RegisterMenuComponents}}};
  cw::sdk::ScopedScriptedBackend sdk;  // installed in the harness's run
  std::unique_ptr<cw::Renderer> screen;
  std::unique_ptr<cw::EventSystem> ui;

  bool Fill() {
    cw::Log::SetConsoleEnabled(false);
    screen = cw::test::HeadlessScreen(h.engine());
    if (!screen) return false;
    ui = std::make_unique<cw::EventSystem>(h.engine(), screen.get());
    h.BuildScene([](cw::Scene&) {});
    const char* vehicles[] = {"taxi", "firetruck", "police car", "bus", "jeep"};
    std::vector<std::vector<uint8_t>> pictures, photos;
    for (const char* v : vehicles) {
      cw::GameObject* o = cw::GameObject::Create(v);
      o->AddComponent<cw::SpriteRenderer>()->sprite = cw::Resources::Load<cw::Sprite>(std::string("Vehicles/") + v);
      auto shot = cw::Renderer::CreateHeadless(320, 180);
      auto photo = cw::Renderer::CreateHeadless(1280, 720);
      if (!shot || !shot->RenderObject(*o, {237, 242, 250, 255})) return false;
      if (!photo || !photo->RenderObject(*o, {237, 242, 250, 255})) return false;
      pictures.push_back(shot->PngBytes());
      photos.push_back(photo->PngBytes());
    }
    for (int i = 0; i < cw::Garage::kMaxEntries; ++i)
      if (!cw::Garage::Add(*cw::SettingsStore::Current(),
                           {.savedAt = 1798000000 + i * 60, .vehicle = vehicles[i % 5], .picture = pictures[i % 5],
                            .photo = photos[i % 5], .wheels = "rim_1 0.24 0.67 0.09;rim_1 0.76 0.67 0.09"}))
        return false;
    return true;
  }
  Garage_script* Open() {
    if (!h.LoadSceneFile(kScene)) return nullptr;
    h.Step();
    return cw::GameObject::FindObjectOfType<Garage_script>();
  }
};

void BM_GarageOpen50(benchmark::State& state) {
  FullGarage g;
  if (!g.Fill()) return state.SkipWithError("no garage to fill");
  for (auto _ : state)
    if (!g.Open()) return state.SkipWithError("the garage scene does not load");
}

void BM_GarageGlideFrame50(benchmark::State& state) {
  FullGarage g;
  Garage_script* garage = g.Fill() ? g.Open() : nullptr;
  if (!garage) return state.SkipWithError("no garage");
  float x = 1700, travelled = 0;
  for (auto _ : state) {
    const float before = garage->offset();
    // A swipe every so often keeps the row moving; each frame redraws the cards that moved.
    g.h.FeedScreen(true, {x, 580});
    g.h.Step();
    // The finger goes 1700, 1660 and so on down to 300, which takes 36 frames, then x returns to
    // 1700. That is the only value at which the finger is lifted, so the next pass begins with a
    // new press.
    x = x > 300 ? x - 40 : 1700;
    if (x == 1700) g.h.FeedScreen(false, {x, 580});
    // The absolute value stops movement in opposite directions from cancelling out. kAvgIterations
    // later divides the sum by the number of frames.
    travelled += std::abs(garage->offset() - before);
  }
  state.counters["cards"] = garage->cards();
  state.counters["px_per_frame"] = benchmark::Counter(travelled, benchmark::Counter::kAvgIterations);
}

void BM_GarageLargeView50(benchmark::State& state) {
  FullGarage g;
  Garage_script* garage = g.Fill() ? g.Open() : nullptr;
  if (!garage) return state.SkipWithError("no garage");
  int i = 0;
  for (auto _ : state) {
    garage->Open_large(i++ % garage->cards());
    garage->Close_large();
  }
}

void BM_GarageParadeFrame50(benchmark::State& state) {
  FullGarage g;
  Garage_script* garage = g.Fill() ? g.Open() : nullptr;
  if (!garage) return state.SkipWithError("no garage");
  for (auto _ : state) {
    // A parade that has ended is restarted inside the timed loop, so the cost of starting it
    // counts towards that frame.
    if (!garage->paradeRunning()) garage->Parade_fun();
    g.h.Step();
  }
}

BENCHMARK(BM_GarageOpen50)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_GarageGlideFrame50)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_GarageLargeView50)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_GarageParadeFrame50)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
