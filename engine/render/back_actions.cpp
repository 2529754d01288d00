/*
 * Keeps back-key actions in order of registration and posts the newest usable one to the engine's
 * queue. The list lives in the current ProcessState and holds at most one entry per behaviour.
 */
#include "engine/render/back_actions.h"

#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/engine.h"
#include "engine/platform/process_state.h"

namespace cw::BackActions {
namespace {
struct Entry {
  Handle<Behaviour> owner;
  // Compared as an address only, never dereferenced, so it may outlive the behaviour.
  const Behaviour* key;
  std::function<void()> action;
};
struct Entries {
  std::vector<Entry> entries;
};
Entries& P() { return ProcessState::Get<Entries>("Back actions"); }
}  // namespace

void Register(Behaviour& owner, std::function<void()> action) {
  // Registering again replaces the old action and moves the owner to the newest place.
  Unregister(owner);
  P().entries.push_back({Handle<Behaviour>(&owner), &owner, std::move(action)});
}

void Unregister(const Behaviour& owner) {
  std::erase_if(P().entries, [&](const Entry& e) { return e.key == &owner || !e.owner; });
}

bool Invoke() {
  for (auto it = P().entries.rbegin(); it != P().entries.rend(); ++it) {
    Behaviour* b = it->owner.get();
    if (!b || !b->isActiveAndEnabled()) continue;
    Engine* engine = Engine::TryGet();
    if (!engine) return false;
    // The lambda holds copies, so the entry may be removed before the queue runs; true means
    // posted, not yet run.
    engine->Post([h = it->owner, fn = it->action] {
      // Still live when the queue runs: a scene change in between drops the action.
      if (Behaviour* o = h.get(); o && o->isActiveAndEnabled()) fn();
    });
    return true;
  }
  return false;
}

void Clear() { P().entries.clear(); }
}  // namespace cw::BackActions
