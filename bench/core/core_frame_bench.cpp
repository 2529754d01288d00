// One engine frame with no rendering: 1,000 objects with a behaviour each, 100 running sequences
// and 200 live tweens. Target: under 0.5 ms a frame.
#include <benchmark/benchmark.h>

#include "engine/core/engine.h"
#include "engine/harness/harness.h"

namespace {

class Spinner : public cw::Behaviour {
 public:
  float angle = 0;
  void Update() override { angle += 1.f; }
};

// Loop never returns, so each Waiter holds exactly one running sequence for as long as it lives,
// which is what keeps the count in BM_Frame steady.
class Waiter : public cw::Behaviour {
 public:
  int steps = 0;
  void Start() override { StartSequence(Loop()); }
  cw::Sequence Loop() {
    while (true) {
      co_await cw::WaitSeconds{0.05f};
      ++steps;
      co_await cw::NextFrame{};
    }
  }
};

void BM_Frame(benchmark::State& state) {
  cw::Harness h;
  std::vector<cw::GameObject*> objects;
  h.BuildScene([&](cw::Scene& s) {
    for (int i = 0; i < 1000; ++i) {
      cw::GameObject* o = s.CreateObject("Object " + std::to_string(i));
      if (i < 100) o->AddComponent<Waiter>();
      else o->AddComponent<Spinner>();
      objects.push_back(o);
    }
  });
  // Endless yoyo loops keep these tweens from finishing, so the load stays constant over the run.
  // They move the 100 Waiters and the first 100 Spinners, and the ids t0 to t3 are shared by 50
  // tweens each.
  for (int i = 0; i < 200; ++i)
    cw::Tweens::LocalMove(objects[static_cast<size_t>(i)], {10, 0, 0}, 1.f)
        .SetLoops(-1, cw::LoopType::kYoyo)
        .SetId("t" + std::to_string(i % 4));
  // Start has to run before its sequences can be counted, so these untimed frames come before the
  // check.
  h.Step(2);
  // After SkipWithError the timed loop below runs no iterations.
  if (h.engine().runningSequenceCount() != 100 || h.engine().tweens().liveCount() != 200)
    state.SkipWithError("the scene is not what the benchmark claims");
  for (auto _ : state) h.engine().Frame(1.f / 60.f);
  state.counters["sequences"] = static_cast<double>(h.engine().runningSequenceCount());
  state.counters["tweens"] = static_cast<double>(h.engine().tweens().liveCount());
}
BENCHMARK(BM_Frame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
