// The second ad network (AppLovin MAX): the fallback interstitial, rewarded ad and MREC. MAX always
// uses the configured units and reports on global events, one set per format for every unit; the
// service's handlers go on them once per service object and stay until it goes.
#include "game/ads/ad_host.h"

namespace ads {
namespace {

namespace MaxSdk = cw::max::MaxSdk;
using cw::max::MaxSdkCallbacks;

class MaxSource : public AdSource {
 public:
  MaxSource(AdHost& host, UnitField unit) : host_(host), s_(host.service), unit_(unit) {}
  void Unwatch() { handlers_.Remove(); }
  bool watched() const { return !handlers_.empty(); }

  virtual void OnLoaded() = 0;
  virtual void OnFailed() = 0;
  // Closed or failed to show: the next one is loaded.
  virtual void Load() {}

 protected:
  const std::string& unit() const { return host_.Configured(unit_); }
  // The handlers every format's events have: loads heard, clicks ignored.
  template <class Events>
  void WatchLoads() {
    handlers_.Add(Events::OnAdLoadedEvent, host_.Guard([this] { OnLoaded(); }));
    handlers_.Add(Events::OnAdLoadFailedEvent, host_.Guard([this] { OnFailed(); }));
    handlers_.Add(Events::OnAdClickedEvent, host_.Guard([] {}));
  }
  // And the full-screen formats': shown, closed, failed to show.
  template <class Events>
  void WatchDisplay() {
    handlers_.Add(Events::OnAdDisplayedEvent, host_.Guard([] {}));
    handlers_.Add(Events::OnAdHiddenEvent, host_.Guard([this] { Load(); }));
    handlers_.Add(Events::OnAdDisplayFailedEvent, host_.Guard([this] { Load(); }));
  }

  AdHost& host_;
  OrvelSDK& s_;
  UnitField unit_;
  HandlerSet handlers_;
};

// No loaded flag in the service: MAX is asked whether one is ready at show time.
class MaxInterstitial final : public MaxSource {
 public:
  explicit MaxInterstitial(AdHost& host) : MaxSource(host, &DataCountainer::interApplovinID) {}

  // The set-up: the handlers (once), then a load.
  void Request() override {
    if (!watched()) {
      WatchLoads<MaxSdkCallbacks::Interstitial>();
      WatchDisplay<MaxSdkCallbacks::Interstitial>();
    }
    Load();
  }
  bool Show() override {
    if (!MaxSdk::IsInterstitialReady(unit())) return false;
    MaxSdk::ShowInterstitial(unit());
    return true;
  }
  void Load() override {
    if (!unit().empty()) MaxSdk::LoadInterstitial(unit());
  }
  void OnLoaded() override { s_.retryAttemptInterstitial = 0; }
  void OnFailed() override {
    host_.Retry(s_.retryAttemptInterstitial, "LoadInterstitial", [this] { Load(); });
  }
};

class MaxRewarded final : public MaxSource {
 public:
  explicit MaxRewarded(AdHost& host) : MaxSource(host, &DataCountainer::rewardApplovinID) {}

  // When MAX has started: the handlers (once), nothing loaded yet.
  void SetUp() {
    if (!watched()) {
      WatchLoads<MaxSdkCallbacks::Rewarded>();
      WatchDisplay<MaxSdkCallbacks::Rewarded>();
      handlers_.Add(MaxSdkCallbacks::Rewarded::OnAdRevenuePaidEvent, host_.Guard([] {}));
      // MAX reports the reward by itself, before (or without) the close.
      handlers_.Add(MaxSdkCallbacks::Rewarded::OnAdReceivedRewardEvent,
                    host_.Guard([this] { s_.OnRewardAdReward.Invoke(); }));
    }
    s_.IsRewardAdLoadedApplovin = false;
  }
  bool Loaded() const override { return s_.IsRewardAdLoadedApplovin; }
  void Request() override { Load(); }
  bool Show() override {
    if (!Loaded()) return false;
    if (MaxSdk::IsRewardedAdReady(unit())) {
      MaxSdk::ShowRewardedAd(unit());
      s_.IsRewardAdLoadedApplovin = false;
    }
    return true;
  }
  void Load() override {
    if (!unit().empty()) MaxSdk::LoadRewardedAd(unit());
  }
  void OnLoaded() override {
    s_.IsRewardAdLoadedApplovin = true;
    s_.retryAttemptReward = 0;
  }
  void OnFailed() override {
    s_.IsRewardAdLoadedApplovin = false;
    host_.Retry(s_.retryAttemptReward, "LoadRewardedAdApplovin", [this] { Load(); });
  }
};

// Made hidden when MAX has started; shown only as the fallback of the first network's MREC.
class MaxMrec final : public MaxSource {
 public:
  explicit MaxMrec(AdHost& host) : MaxSource(host, &DataCountainer::mrecApplovinID) {}

  bool Loaded() const override { return s_.mrecAdstatusLoaded; }
  void Request() override {
    if (s_.isMrecRequested) return;
    s_.mrecAdstatusLoaded = false;
    s_.isMrecRequested = true;
    if (unit().empty()) return;
    MaxSdk::CreateMRec(unit(), cw::max::AdViewPosition::kBottomLeft);
    if (watched()) return;
    WatchLoads<MaxSdkCallbacks::MRec>();
    for (auto* idle :
         {&MaxSdkCallbacks::MRec::OnAdRevenuePaidEvent, &MaxSdkCallbacks::MRec::OnAdExpandedEvent,
          &MaxSdkCallbacks::MRec::OnAdCollapsedEvent})
      handlers_.Add(*idle, host_.Guard([] {}));
  }
  bool Show() override {
    if (!s_.MrecHideCalled) MaxSdk::ShowMRec(unit());
    return true;
  }
  // Asked to hide whether or not it is on screen.
  bool Hide() override {
    MaxSdk::HideMRec(unit());
    return true;
  }
  void OnLoaded() override {
    s_.mrecAdstatusLoaded = true;
    s_.retryAttemptMrec = 0;
  }
  // A new MREC after a growing pause, as for the interstitials: made again at once it would spin
  // on a unit that never fills.
  void OnFailed() override {
    s_.mrecAdstatusLoaded = false;
    s_.isMrecRequested = false;
    host_.Retry(s_.retryAttemptMrec, "InitializeMRecAds", [this] { Request(); });
  }
};

class MaxNetwork final : public AdNetwork {
 public:
  explicit MaxNetwork(AdHost& host) : host_(host) {}

  void Start() override {
    OrvelSDK& s = host_.service;
    // Watched once: a second start-up must not run the set-up twice per notification.
    if (started_.empty())
      started_.Add(MaxSdkCallbacks::OnSdkInitializedEvent, host_.Guard([this] {
        interstitial_.Request();
        rewarded_.SetUp();
        mrec_.Request();
      }));
    MaxSdk::SetSdkKey(s.commonIds.maxSdkKey);
    if (s.isDebugBuild) MaxSdk::SetTestDeviceAdvertisingIdentifiers(s.maxTestDeviceIds);
    MaxSdk::InitializeSdk();
  }

  AdSource* Source(Format format, Tier tier) override {
    if (tier == Tier::kPriority) return nullptr;
    switch (format) {
      case Format::kInterstitial:
        return &interstitial_;
      case Format::kRewarded:
        return &rewarded_;
      case Format::kMrec:
        return &mrec_;
      default:
        return nullptr;
    }
  }

  // The events are global: nothing of ours may stay on them.
  void Stop() override {
    started_.Remove();
    interstitial_.Unwatch();
    rewarded_.Unwatch();
    mrec_.Unwatch();
  }

 private:
  AdHost& host_;
  HandlerSet started_;
  MaxInterstitial interstitial_{host_};
  MaxRewarded rewarded_{host_};
  MaxMrec mrec_{host_};
};

}  // namespace

std::unique_ptr<AdNetwork> MakeMaxNetwork(AdHost& host) {
  return std::make_unique<MaxNetwork>(host);
}

}  // namespace ads
