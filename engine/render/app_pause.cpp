#include "engine/render/app_pause.h"

#include <utility>
#include <vector>

namespace cw::AppPause {
namespace {
bool g_paused = false;
int g_nextId = 1;
std::vector<std::pair<int, std::function<void(bool)>>> g_listeners;
}  // namespace

bool paused() { return g_paused; }

void Set(bool p) {
  if (p == g_paused) return;
  g_paused = p;
  auto listeners = g_listeners;  // a listener may remove itself
  for (auto& [_, fn] : listeners) fn(p);
}

float FrameDelta(float delta) { return g_paused ? 0.f : delta; }

int AddListener(std::function<void(bool)> listener) {
  g_listeners.emplace_back(g_nextId, std::move(listener));
  return g_nextId++;
}

void RemoveListener(int id) {
  std::erase_if(g_listeners, [id](const auto& l) { return l.first == id; });
}
}  // namespace cw::AppPause
