// One engine frame with no rendering: 1,000 objects with a behaviour each, 100 running sequences
// and 200 live tweens. Target: under 0.5 ms a frame.
// A scene file of 200,000 objects, each referring by name to the one before it. Target: loaded in
// under 2 s.
#include <benchmark/benchmark.h>

#include "engine/core/engine.h"
#include "engine/harness/harness.h"

#include <fstream>

#include "engine/core/reflect.h"
namespace {

class Spinner : public cw::Behaviour {
 public:
  float angle = 0;
  void Update() override { angle += 1.f; }
};

// Its sequence loops forever, so one started sequence per object stays running and the running
// count holds steady while frames are timed.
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
      // Objects 0 to 99 wait in sequences, the other 900 spin, which gives the 100 sequences
      // checked below.
      if (i < 100) o->AddComponent<Waiter>();
      else o->AddComponent<Spinner>();
      objects.push_back(o);
    }
  });
  // Endless yoyo loops keep all 200 tweens live however many frames the benchmark runs; a finite
  // loop count would let the load drain away mid-measurement. The ids cycle t0 to t3, so 50 tweens
  // share each.
  for (int i = 0; i < 200; ++i)
    cw::Tweens::LocalMove(objects[static_cast<size_t>(i)], {10, 0, 0}, 1.f)
        .SetLoops(-1, cw::LoopType::kYoyo)
        .SetId("t" + std::to_string(i % 4));
  // Start() is what launches the sequences, so frames must run before the counts are checked.
  h.Step(2);
  if (h.engine().runningSequenceCount() != 100 || h.engine().tweens().liveCount() != 200)
    state.SkipWithError("the scene is not what the benchmark claims");
  for (auto _ : state) h.engine().Frame(1.f / 60.f);
  state.counters["sequences"] = static_cast<double>(h.engine().runningSequenceCount());
  state.counters["tweens"] = static_cast<double>(h.engine().tweens().liveCount());
}
BENCHMARK(BM_Frame)->Unit(benchmark::kMicrosecond);

}  // namespace

class Follower : public cw::Behaviour {
 public:
  cw::Handle<cw::GameObject> target;
};

void BM_LoadReferences(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  // The loader finds the type and its field by these strings, so they must match the JSON written
  // below.
  cw::Harness h({.registrations = {[](cw::Registry& r) {
    r.Add<Follower>("Follower").Field("target", &Follower::target);
  }}});
  const std::string file = h.dataDir() + "/references.json";
  {
    std::ofstream out(file);
    // The first object has no predecessor to follow, so it is written apart; each later one then
    // begins with its own comma.
    out << "{\"objects\": [{\"name\": \"o0\"}";
    for (int i = 1; i < n; ++i)
      out << ",\n{\"name\": \"o" << i << "\", \"components\": [{\"type\": \"Follower\", \"target\": \"o"
          << i - 1 << "\"}]}";
    out << "]}";
  }
  for (auto _ : state) {
    std::string error;
    if (!h.LoadSceneFile(file, &error)) {
      state.SkipWithError(error.c_str());
      // SkipWithError does not leave a range-for loop by itself, hence the return.
      return;
    }
    state.PauseTiming();
    // The right answer before the time counts: the last one follows the one before it.
    const cw::GameObject* last = h.scene().FindRoot("o" + std::to_string(n - 1));
    const auto* f = last ? last->GetComponent<Follower>() : nullptr;
    // With n = 200000 the last object is o199999 and must point to o199998. Only this final link
    // is checked, and n must be at least 2.
    if (!f || !f->target || f->target->name() != "o" + std::to_string(n - 2)) {
      state.SkipWithError("a reference went to the wrong object");
      return;
    }
    state.ResumeTiming();
  }
}
// One load per size; the two sizes, ten times apart, show whether time grows in step with the
// object count.
BENCHMARK(BM_LoadReferences)->Arg(20000)->Arg(200000)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_MAIN();
