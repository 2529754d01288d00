#pragma once
// What the network adapters share of the ad service: the service itself (its fields hold the state
// of every source), the ad request, the unit of a request, steps that run only while the service
// lives, the retry pause, and the waterfall of each format over the registered networks.

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/handle.h"
#include "game/ads/ad_network.h"
#include "game/ads/ad_waterfall.h"
#include "game/ads/orvel_sdk.h"

namespace ads {

using UnitField = std::string DataCountainer::*;

class AdHost {
 public:
  // Makes every registered network and resolves the waterfalls over their sources.
  explicit AdHost(OrvelSDK& service);
  ~AdHost();
  AdHost(const AdHost&) = delete;
  AdHost& operator=(const AdHost&) = delete;

  OrvelSDK& service;

  // Every first-network request carries the player's consent answer as the extra "npa".
  cw::admob::AdRequest CreateAdRequest() const;
  // The first network's unit of a request: the published test unit in development builds.
  const std::string& Unit(UnitField test, UnitField real) const;
  const std::string& Configured(UnitField unit) const { return service.commonIds.*unit; }

  // `step` wrapped to run only while the service lives, with the event's arguments when it takes
  // them: for SDK handlers, queued and delayed steps.
  template <class F>
  auto Guard(F step) const {
    return [h = self_, step](auto&&... args) {
      if (!h.get()) return;
      CallWithOrWithout(step, args...);
    };
  }
  // `f` with the arguments when it takes them, else without. (A function template of its own, so
  // the call not taken is never compiled: clang checks a lambda's non-dependent calls early.)
  template <class F, class... A>
  static void CallWithOrWithout(const F& f, A&... args) {
    if constexpr (std::is_invocable_v<const F&, A&...>)
      f(args...);
    else
      f();
  }
  // One more failure in a row: `step` runs again after 2^min(6, failures) seconds, in place of any
  // retry of that name still waiting.
  void Retry(int& failures, const std::string& name, std::function<void()> step);

  // --- the networks and their waterfalls ---------------------------------------------------------
  void StartAll();
  void StopAll();
  // A registered network, or nullptr with an error line.
  AdNetwork* network(Network which);
  // The sources of a format in the order they are tried.
  const std::vector<AdSource*>& Sources(Format format) const {
    return waterfalls_[static_cast<size_t>(format)];
  }
  // One network's source of a format, or nullptr with an error line.
  AdSource* Find(Network which, Format format, Tier tier = Tier::kNormal);
  // After a failed load of `from`: hands on to the next source by the format's rule. False when no
  // source took over.
  bool FallBack(Format format, const AdSource& from);

 private:
  cw::Handle<OrvelSDK> self_;
  std::vector<std::pair<Network, std::unique_ptr<AdNetwork>>> networks_;
  std::array<std::vector<AdSource*>, kFormatCount> waterfalls_;
  std::array<Fallback, kFormatCount> fallbacks_{};
};

}  // namespace ads
