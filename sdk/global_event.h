#pragma once
// An SDK's global event (MaxSdkCallbacks::Interstitial::OnAdLoadedEvent and the like): written as a
// static member, as the SDKs spell it, but the listeners belong to the run. The static itself is
// empty; each call reaches the run's list (engine/platform/process_state.h), so a second boot in
// one process starts with no listener of the first.

#include <map>
#include <memory>

#include "engine/platform/process_state.h"
#include "sdk/sdk_event.h"

namespace cw::sdk {

namespace detail {
// The run's lists, one per global event, by the event's address.
struct GlobalEvents {
  std::map<const void*, std::shared_ptr<void>> lists;
};
}  // namespace detail

template <class... Args>
class GlobalEvent {
 public:
  using Listener = typename Event<Args...>::Listener;

  uint64_t Add(Listener listener) { return List().Add(std::move(listener)); }
  bool Remove(uint64_t id) { return List().Remove(id); }
  bool Contains(uint64_t id) const { return List().Contains(id); }
  void Clear() { List().Clear(); }
  size_t size() const { return List().size(); }
  void Raise(Args... args) const { List().Raise(args...); }

 private:
  Event<Args...>& List() const {
    auto& slot = ProcessState::Get<detail::GlobalEvents>("SDK global events").lists[this];
    if (!slot) slot = std::make_shared<Event<Args...>>();
    return *static_cast<Event<Args...>*>(slot.get());
  }
};

}  // namespace cw::sdk
