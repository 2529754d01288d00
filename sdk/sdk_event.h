#pragma once
// A multicast event as the SDKs expose them: listeners are added and removed by the id Add returns.
//
// Raising works on a copy of the listener list, so a listener may add or remove listeners (itself
// included) while the event is raised: one removed during the raise is not called afterwards, one
// added during it is called from the next raise on.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace cw::sdk {

template <class... Args>
class Event {
 public:
  using Listener = std::function<void(Args...)>;

  // Returns the id to remove the listener with (never 0).
  uint64_t Add(Listener listener) {
    const uint64_t id = ++nextId_;
    listeners_.emplace_back(id, std::move(listener));
    return id;
  }
  // False when no listener has that id (already removed, or 0).
  bool Remove(uint64_t id) {
    for (auto it = listeners_.begin(); it != listeners_.end(); ++it)
      if (it->first == id) {
        listeners_.erase(it);
        return true;
      }
    return false;
  }
  bool Contains(uint64_t id) const {
    for (const auto& l : listeners_)
      if (l.first == id) return true;
    return false;
  }
  void Clear() { listeners_.clear(); }
  size_t size() const { return listeners_.size(); }

  void Raise(Args... args) const {
    const auto copy = listeners_;
    for (const auto& [id, fn] : copy)
      if (Contains(id) && fn) fn(args...);
  }

 private:
  std::vector<std::pair<uint64_t, Listener>> listeners_;
  uint64_t nextId_ = 0;
};

}  // namespace cw::sdk
