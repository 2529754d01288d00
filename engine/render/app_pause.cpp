#include "engine/render/app_pause.h"

#include <utility>
#include <vector>

namespace cw::AppPause {
namespace {
unsigned g_reasons = 0;
int g_nextId = 1;
std::vector<std::pair<int, std::function<void(bool)>>> g_listeners;
unsigned Bit(Reason r) { return 1u << static_cast<unsigned>(r); }
}  // namespace

bool paused() { return g_reasons != 0; }
bool paused(Reason r) { return (g_reasons & Bit(r)) != 0; }

void Set(bool p) { Set(Reason::kFocus, p); }

void Set(Reason reason, bool p) {
  const bool before = paused();
  g_reasons = p ? (g_reasons | Bit(reason)) : (g_reasons & ~Bit(reason));
  if (paused() == before) return;
  auto listeners = g_listeners;  // a listener may remove itself
  for (auto& [_, fn] : listeners) fn(paused());
}

float FrameDelta(float delta) { return paused() ? 0.f : delta; }

int AddListener(std::function<void(bool)> listener) {
  g_listeners.emplace_back(g_nextId, std::move(listener));
  return g_nextId++;
}

void RemoveListener(int id) {
  std::erase_if(g_listeners, [id](const auto& l) { return l.first == id; });
}
}  // namespace cw::AppPause
