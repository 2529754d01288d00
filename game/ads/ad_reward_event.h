#pragma once
// The reward event of the ad service: no arguments. Listeners come from the scene data (an array of
// {"object": path, "component": type, "operation": name}, each an operation without arguments) and
// from code (AddListener / RemoveListener).

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/reflect.h"
#include "sdk/sdk_event.h"

class AdRewardEvent {
 public:
  // Returns the id to remove the listener with.
  uint64_t AddListener(std::function<void()> listener) {
    return listeners_.Add(std::move(listener));
  }
  bool RemoveListener(uint64_t id) { return listeners_.Remove(id); }
  // Scene-data listeners first, then code listeners in order of addition.
  void Invoke() const;
  size_t codeListenerCount() const { return listeners_.size(); }

  // Bound from the scene data; each call checks that its target still lives.
  std::vector<std::function<void()>> persistent;

 private:
  cw::sdk::Event<> listeners_;
};

template <>
struct cw::Codec<AdRewardEvent> {
  static bool Read(const cw::Json& j, AdRewardEvent& out, cw::FieldContext& ctx);
};
