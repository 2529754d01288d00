#pragma once
// The backend for tests: nothing completes by itself. The test decides when each network finishes
// starting, when each load completes or fails, when a shown ad is presented, rewards and closes,
// and what the dependency check answers; and it reads every call the game made, with its arguments.
//
//   sdk::ScopedScriptedBackend sdk;             // installed for the test's lifetime
//   orvel.ServerInitialized();
//   sdk->CompleteInitialization(sdk::Network::kAdMob);
//   const auto* inter = sdk->Latest(sdk::Network::kAdMob, sdk::AdFormat::kInterstitial);
//   sdk->DeliverLoaded(inter->id);
//   EXPECT_EQ(sdk->CallsNamed("InterstitialAd.LoadAd").back().Arg("npa"), "1");

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "sdk/backend.h"

namespace cw::sdk {

class ScriptedBackend : public Backend {
 public:
  void Record(SdkCall call) override { calls_.push_back(std::move(call)); }
  void InitializeNetwork(Network network, std::function<void()> done) override;
  void CheckDependencies(std::function<void(DependencyStatus)> done) override;
  void LogAnalyticsEvent(const std::string& name) override { events_.push_back(name); }

  // Every call so far, in order.
  const std::vector<SdkCall>& calls() const { return calls_; }
  std::vector<SdkCall> CallsNamed(std::string_view name) const;
  size_t CountCalls(std::string_view name) const;
  void ClearCalls() { calls_.clear(); }

  // Runs the completions of every pending start of that network; returns how many ran.
  int CompleteInitialization(Network network);
  int pendingInitializations(Network network) const;
  // Answers every pending dependency check; returns how many were answered.
  int CompleteDependencyCheck(DependencyStatus status);
  int pendingDependencyChecks() const { return static_cast<int>(dependencyChecks_.size()); }

  // Analytics events logged so far, by name, in order.
  const std::vector<std::string>& events() const { return events_; }
  void ClearEvents() { events_.clear(); }

  // Ads that are loading right now (a load asked for and not yet answered), oldest first.
  std::vector<const LiveAd*> Loading() const;

 private:
  std::vector<SdkCall> calls_;
  std::vector<std::string> events_;
  std::vector<std::pair<Network, std::function<void()>>> inits_;
  std::vector<std::function<void(DependencyStatus)>> dependencyChecks_;
  std::vector<uint64_t> loading_;
  void OnLoad(LiveAd& ad) override { loading_.push_back(ad.id); }
};

// Installs a scripted backend for a scope and puts the previous one back afterwards.
class ScopedScriptedBackend {
 public:
  ScopedScriptedBackend();
  ~ScopedScriptedBackend();
  ScopedScriptedBackend(const ScopedScriptedBackend&) = delete;
  ScopedScriptedBackend& operator=(const ScopedScriptedBackend&) = delete;

  ScriptedBackend* operator->() const { return backend_; }
  ScriptedBackend& operator*() const { return *backend_; }

 private:
  ScriptedBackend* backend_;
  std::unique_ptr<Backend> previous_;
};

}  // namespace cw::sdk
