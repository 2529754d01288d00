/*
 * Keeps one bit per pause reason and tells listeners when the app as a whole pauses or resumes.
 * The state lives in the current ProcessState, so a new runtime starts unpaused with no listeners.
 */
#include "engine/render/app_pause.h"

#include <utility>
#include <vector>

#include "engine/platform/process_state.h"

namespace cw::AppPause {
namespace {
struct Pause {
  unsigned reasons = 0;
  int nextId = 1;
  std::vector<std::pair<int, std::function<void(bool)>>> listeners;
};
Pause& P() { return ProcessState::Get<Pause>("App pause"); }
unsigned Bit(Reason r) { return 1u << static_cast<unsigned>(r); }
}  // namespace

bool paused() { return P().reasons != 0; }
bool paused(Reason r) { return (P().reasons & Bit(r)) != 0; }

void Set(bool p) { Set(Reason::kFocus, p); }

void Set(Reason reason, bool p) {
  // Listeners hear only overall changes: losing focus makes reasons 1 and calls them, an ad on top
  // makes it 3 silently, and regaining focus leaves 2, still paused.
  const bool before = paused();
  P().reasons = p ? (P().reasons | Bit(reason)) : (P().reasons & ~Bit(reason));
  if (paused() == before) return;
  auto listeners = P().listeners;  // a listener may remove itself
  for (auto& [_, fn] : listeners) fn(paused());
}

float FrameDelta(float delta) { return paused() ? 0.f : delta; }

int AddListener(std::function<void(bool)> listener) {
  P().listeners.emplace_back(P().nextId, std::move(listener));
  return P().nextId++;
}

void RemoveListener(int id) {
  std::erase_if(P().listeners, [id](const auto& l) { return l.first == id; });
}
}  // namespace cw::AppPause
