#include "engine/render/back_key.h"

#include "engine/core/engine.h"
#include "engine/platform/process_state.h"

namespace cw::BackKey {
namespace {
struct Handler {
  std::function<void()> run;
};
Handler& P() { return ProcessState::Get<Handler>("Back key"); }
}  // namespace

void SetHandler(std::function<void()> handler) { P().run = std::move(handler); }

bool Press() {
  Engine* engine = Engine::TryGet();
  if (!P().run || !engine) return false;
  engine->Post([] {
    // Looked up again when the queue runs: a handler removed in between does nothing.
    if (auto run = P().run) run();
  });
  return true;
}
}  // namespace cw::BackKey
