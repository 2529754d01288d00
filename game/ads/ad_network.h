#pragma once
// What the ad service sees of an ad network: the network starts, and serves each of its formats
// through a source (one unit of one format). The service walks the sources of a format in the order
// of its waterfall (ad_waterfall.h); everything a network does with its SDK stays in its adapter.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "sdk/global_event.h"
#include "sdk/sdk_event.h"

namespace ads {

enum class Format : uint8_t {
  kBanner,
  kInterstitial,
  kRewarded,
  kRewardedInterstitial,
  kAppOpen,
  kMrec
};
inline constexpr int kFormatCount = 6;

// AdMob has a priority unit (tried first) and a normal one for banners and interstitials; every
// other source is a network's only unit of its format.
enum class Tier : uint8_t { kPriority, kNormal };

// One unit of one format on one network.
class AdSource {
 public:
  virtual ~AdSource() = default;
  // Loaded as the service counts it; a source that keeps no loaded flag says no.
  virtual bool Loaded() const { return false; }
  // The format's request (or load) step.
  virtual void Request() = 0;
  // The format's show step. False when this source had nothing to offer, so the next one in the
  // waterfall may be tried.
  virtual bool Show() = 0;
  // Hides what this source has on screen; false when it had nothing there.
  virtual bool Hide() { return false; }
};

class AdNetwork {
 public:
  virtual ~AdNetwork() = default;
  // Starts the SDK. Once it has started the network loads what it keeps loaded from the start.
  virtual void Start() = 0;
  // The network's source of a format, or nullptr when it does not serve that format and tier.
  virtual AdSource* Source(Format format, Tier tier) = 0;
  // The service goes: nothing of it may stay on the SDK's events.
  virtual void Stop() {}
};

// Handlers added to SDK events, removed together. A handler on an ad object is removed from that
// object, which may since have left the service's slot; once the object has gone there is nothing
// to remove.
class HandlerSet {
 public:
  template <class Ad, class... A, class F>
  void Add(const std::shared_ptr<Ad>& ad, cw::sdk::Event<A...> Ad::*event, F handler) {
    const uint64_t id = ((*ad).*event).Add(std::move(handler));
    removers_.push_back([weak = std::weak_ptr<Ad>(ad), event, id] {
      if (auto live = weak.lock()) ((*live).*event).Remove(id);
    });
    on_ = ad.get();
  }
  template <class... A, class F>
  void Add(cw::sdk::GlobalEvent<A...>& event, F handler) {
    const uint64_t id = event.Add(std::move(handler));
    removers_.push_back([&event, id] { event.Remove(id); });
  }
  void Remove() {
    for (const auto& remove : removers_) remove();
    removers_.clear();
    on_ = nullptr;
  }
  bool empty() const { return removers_.empty(); }
  // The handlers are on that ad object.
  bool On(const void* object) const { return object != nullptr && object == on_; }

 private:
  std::vector<std::function<void()>> removers_;
  const void* on_ = nullptr;
};

}  // namespace ads
