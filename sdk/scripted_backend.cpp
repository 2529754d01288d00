/*
 * Queues completions and records calls until a test asks for them, so the test controls when each
 * answer arrives. Completing takes the waiting callbacks out of their queue and then runs them,
 * and a scope object swaps this backend in and out.
 */
#include "sdk/scripted_backend.h"

#include <algorithm>

namespace cw::sdk {

void ScriptedBackend::InitializeNetwork(Network network, std::function<void()> done) {
  inits_.emplace_back(network, std::move(done));
}

void ScriptedBackend::CheckDependencies(std::function<void(DependencyStatus)> done) {
  dependencyChecks_.push_back(std::move(done));
}

std::vector<SdkCall> ScriptedBackend::CallsNamed(std::string_view name) const {
  std::vector<SdkCall> out;
  for (const auto& c : calls_)
    if (c.name == name) out.push_back(c);
  return out;
}

size_t ScriptedBackend::CountCalls(std::string_view name) const {
  return static_cast<size_t>(std::count_if(calls_.begin(), calls_.end(),
                                           [&](const SdkCall& c) { return c.name == name; }));
}

int ScriptedBackend::CompleteInitialization(Network network) {
  // Matching callbacks are moved out before any runs. One that starts the network again appends to
  // inits_ without disturbing the loop, and waits for the next call.
  std::vector<std::function<void()>> due;
  for (auto it = inits_.begin(); it != inits_.end();) {
    if (it->first == network) {
      due.push_back(std::move(it->second));
      it = inits_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto& f : due)
    if (f) f();
  return static_cast<int>(due.size());
}

int ScriptedBackend::pendingInitializations(Network network) const {
  return static_cast<int>(std::count_if(inits_.begin(), inits_.end(),
                                        [&](const auto& p) { return p.first == network; }));
}

int ScriptedBackend::CompleteDependencyCheck(DependencyStatus status) {
  auto due = std::move(dependencyChecks_);
  dependencyChecks_.clear();
  for (auto& f : due)
    if (f) f(status);
  // Counts empty callbacks too, though they are skipped above.
  return static_cast<int>(due.size());
}

// loading_ keeps the id of each load request, answered or not, so state and duplicates are
// filtered here. Loads of 1, 2 and 1 again, all unanswered, give ads 1 and 2.
std::vector<const LiveAd*> ScriptedBackend::Loading() const {
  std::vector<const LiveAd*> out;
  for (uint64_t id : loading_)
    if (const LiveAd* ad = Find(id); ad && ad->state == AdState::kLoading)
      if (std::find(out.begin(), out.end(), ad) == out.end()) out.push_back(ad);
  return out;
}

ScopedScriptedBackend::ScopedScriptedBackend() {
  auto backend = std::make_unique<ScriptedBackend>();
  backend_ = backend.get();
  previous_ = InstallBackend(std::move(backend));
}

// Destroys the scripted backend as the discarded return value. If previous_ is null, the next
// CurrentBackend call makes a simulated one.
ScopedScriptedBackend::~ScopedScriptedBackend() { InstallBackend(std::move(previous_)); }

}  // namespace cw::sdk
