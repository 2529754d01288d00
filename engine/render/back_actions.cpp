#include "engine/render/back_actions.h"

#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/engine.h"

namespace cw::BackActions {
namespace {
struct Entry {
  Handle<Behaviour> owner;
  const Behaviour* key;
  std::function<void()> action;
};
std::vector<Entry> g_entries;
}  // namespace

void Register(Behaviour& owner, std::function<void()> action) {
  Unregister(owner);
  g_entries.push_back({Handle<Behaviour>(&owner), &owner, std::move(action)});
}

void Unregister(const Behaviour& owner) {
  std::erase_if(g_entries, [&](const Entry& e) { return e.key == &owner || !e.owner; });
}

bool Invoke() {
  for (auto it = g_entries.rbegin(); it != g_entries.rend(); ++it) {
    Behaviour* b = it->owner.get();
    if (!b || !b->isActiveAndEnabled()) continue;
    Engine* engine = Engine::TryGet();
    if (!engine) return false;
    engine->Post([h = it->owner, fn = it->action] {
      // Still live when the queue runs: a scene change in between drops the action.
      if (Behaviour* o = h.get(); o && o->isActiveAndEnabled()) fn();
    });
    return true;
  }
  return false;
}

void Clear() { g_entries.clear(); }
}  // namespace cw::BackActions
