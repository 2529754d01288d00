/*
 * Maps MAX calls, which name an ad by its unit, onto backend ads, which are named by id. Each load
 * or MREC creation replaces the unit's backend ad, while the sink that receives the answers is
 * made once per format and unit and reused. Show, hide and readiness calls look the current ad up
 * again, so no id is stored here. Answers travel from the backend through the sink to the global
 * events of its format, with the unit as first argument.
 */
#include "sdk/applovin_max.h"

#include <map>
#include <memory>
#include <utility>

#include "engine/platform/process_state.h"

namespace cw::max {

using sdk::AdFormat;
using sdk::CurrentBackend;
using sdk::Network;

namespace {

// Puts the whole list into one recorded argument: {"a", "b"} becomes "a,b".
std::string Join(const std::vector<std::string>& items) {
  std::string out;
  for (const auto& s : items) out += (out.empty() ? "" : ",") + s;
  return out;
}

// One per (format, unit): turns backend answers into the global events of its format.
class UnitSink : public sdk::AdSink {
 public:
  // The sink keeps no ad id, which is what lets it serve one ad after another for the same unit.
  UnitSink(AdFormat format, std::string unit) : format_(format), unit_(std::move(unit)) {}
  // At most one branch matches, and a format other than these three raises nothing.
  void OnLoaded() override {
    if (format_ == AdFormat::kInterstitial)
      MaxSdkCallbacks::Interstitial::OnAdLoadedEvent.Raise(unit_, Info());
    if (format_ == AdFormat::kRewarded)
      MaxSdkCallbacks::Rewarded::OnAdLoadedEvent.Raise(unit_, Info());
    if (format_ == AdFormat::kMrec) MaxSdkCallbacks::MRec::OnAdLoadedEvent.Raise(unit_, Info());
  }
  void OnLoadFailed(const sdk::AdError& e) override {
    // Converts the backend's error into the network's own type, so handlers do not depend on the
    // backend's.
    const ErrorInfo err{e.code, e.message};
    if (format_ == AdFormat::kInterstitial)
      MaxSdkCallbacks::Interstitial::OnAdLoadFailedEvent.Raise(unit_, err);
    if (format_ == AdFormat::kRewarded)
      MaxSdkCallbacks::Rewarded::OnAdLoadFailedEvent.Raise(unit_, err);
    if (format_ == AdFormat::kMrec) MaxSdkCallbacks::MRec::OnAdLoadFailedEvent.Raise(unit_, err);
  }
  void OnPresented() override {
    if (format_ == AdFormat::kInterstitial)
      MaxSdkCallbacks::Interstitial::OnAdDisplayedEvent.Raise(unit_, Info());
    if (format_ == AdFormat::kRewarded)
      MaxSdkCallbacks::Rewarded::OnAdDisplayedEvent.Raise(unit_, Info());
    // For an MREC, being presented means it was expanded; OnReturned raises the matching collapse.
    if (format_ == AdFormat::kMrec) MaxSdkCallbacks::MRec::OnAdExpandedEvent.Raise(unit_, Info());
  }
  void OnClicked() override {
    if (format_ == AdFormat::kInterstitial)
      MaxSdkCallbacks::Interstitial::OnAdClickedEvent.Raise(unit_, Info());
    if (format_ == AdFormat::kRewarded)
      MaxSdkCallbacks::Rewarded::OnAdClickedEvent.Raise(unit_, Info());
    if (format_ == AdFormat::kMrec) MaxSdkCallbacks::MRec::OnAdClickedEvent.Raise(unit_, Info());
  }
  void OnReturned() override {
    if (format_ == AdFormat::kMrec) MaxSdkCallbacks::MRec::OnAdCollapsedEvent.Raise(unit_, Info());
  }
  // Only the rewarded format has a reward event. The reward passed on is a default-constructed
  // one, so its contents come from the type's defaults.
  void OnEarnedReward() override {
    if (format_ == AdFormat::kRewarded)
      MaxSdkCallbacks::Rewarded::OnAdReceivedRewardEvent.Raise(unit_, Reward{}, Info());
  }
  // An MREC has no hidden event; its way back is the collapse raised in OnReturned.
  void OnDismissed() override {
    if (format_ == AdFormat::kInterstitial)
      MaxSdkCallbacks::Interstitial::OnAdHiddenEvent.Raise(unit_, Info());
    if (format_ == AdFormat::kRewarded)
      MaxSdkCallbacks::Rewarded::OnAdHiddenEvent.Raise(unit_, Info());
  }
  void OnShowFailed(const sdk::AdError& e) override {
    const ErrorInfo err{e.code, e.message};
    if (format_ == AdFormat::kInterstitial)
      MaxSdkCallbacks::Interstitial::OnAdDisplayFailedEvent.Raise(unit_, err, Info());
    if (format_ == AdFormat::kRewarded)
      MaxSdkCallbacks::Rewarded::OnAdDisplayFailedEvent.Raise(unit_, err, Info());
  }
  void OnPaid(const std::string&, int64_t value) override {
    AdInfo info = Info();
    // The value arrives in millionths of a currency unit: 2500000 becomes 2.5. The currency code
    // is not passed on.
    info.revenue = static_cast<double>(value) / 1e6;
    if (format_ == AdFormat::kRewarded)
      MaxSdkCallbacks::Rewarded::OnAdRevenuePaidEvent.Raise(unit_, info);
    if (format_ == AdFormat::kMrec) MaxSdkCallbacks::MRec::OnAdRevenuePaidEvent.Raise(unit_, info);
  }

 private:
  // Fills in the unit only; the remaining fields keep their defaults, and OnPaid sets the revenue
  // on its own copy.
  AdInfo Info() const { return AdInfo{unit_}; }
  AdFormat format_;
  std::string unit_;
};

// The network's own objects, one per format and unit; the backend holds them weakly.
struct UnitSinks {
  // The format is part of the key, so the same unit string used for two formats gets two separate
  // sinks.
  std::map<std::pair<AdFormat, std::string>, std::shared_ptr<UnitSink>> byUnit;
};
// Returned by reference so that the sinks NewAd inserts stay in the process-wide map.
std::map<std::pair<AdFormat, std::string>, std::shared_ptr<UnitSink>>& Sinks() {
  return ProcessState::Get<UnitSinks>("MAX ad units").byUnit;
}

// A fresh ad for the unit (the previous one of that unit is destroyed).
uint64_t NewAd(AdFormat format, const std::string& unit) {
  auto& backend = CurrentBackend();
  if (const sdk::LiveAd* old = backend.ForUnit(Network::kMax, format, unit))
    backend.Destroy(old->id);
  // On first use operator[] inserts a null pointer, and the reference lets the next line fill that
  // same entry.
  auto& sink = Sinks()[{format, unit}];
  if (!sink) sink = std::make_shared<UnitSink>(format, unit);
  // No keep-alive is needed, because the map holds the strong reference.
  return backend.RegisterAd(Network::kMax, format, unit, sink);
}

// Treats a destroyed ad like a missing one, so callers test only for null. The pointer refers to
// the backend's own entry; callers here use it at once and do not store it.
const sdk::LiveAd* Current(AdFormat format, const std::string& unit) {
  const sdk::LiveAd* ad = CurrentBackend().ForUnit(Network::kMax, format, unit);
  return ad && ad->state != sdk::AdState::kDestroyed ? ad : nullptr;
}

void Record(const char* name, std::vector<std::pair<std::string, std::string>> args) {
  CurrentBackend().Record({name, std::move(args)});
}

// True only in the loaded state; a unit with no ad, or one in any other state, gives false.
bool Ready(AdFormat format, const std::string& unit) {
  const sdk::LiveAd* ad = Current(format, unit);
  return ad && ad->state == sdk::AdState::kLoaded;
}

// Readiness is not required: any ad that is not destroyed is passed to the backend. Without one,
// nothing happens and no display-failed event is raised from here.
void ShowAd(AdFormat format, const std::string& unit) {
  if (const sdk::LiveAd* ad = Current(format, unit)) CurrentBackend().Show(ad->id);
}

}  // namespace

// The key is only recorded; InitializeSdk neither reads it nor requires this call first.
void MaxSdk::SetSdkKey(const std::string& key) { Record("MaxSdk.SetSdkKey", {{"key", key}}); }

void MaxSdk::SetTestDeviceAdvertisingIdentifiers(const std::vector<std::string>& ids) {
  Record("MaxSdk.SetTestDeviceAdvertisingIdentifiers", {{"ids", Join(ids)}});
}

// Completion is announced through a global event, so handlers should be subscribed before this
// call.
void MaxSdk::InitializeSdk() {
  Record("MaxSdk.InitializeSdk", {});
  CurrentBackend().InitializeNetwork(
      Network::kMax, [] { MaxSdkCallbacks::OnSdkInitializedEvent.Raise(SdkConfiguration{}); });
}

void MaxSdk::LoadInterstitial(const std::string& unit) {
  Record("MaxSdk.LoadInterstitial", {{"unit", unit}});
  // Loading again gives up the unit's previous ad even if it was ready, so the unit is not ready
  // again until the new ad has loaded.
  CurrentBackend().Load(NewAd(AdFormat::kInterstitial, unit), {});
}

// Queries are recorded too, so polling this every frame adds an entry each time.
bool MaxSdk::IsInterstitialReady(const std::string& unit) {
  Record("MaxSdk.IsInterstitialReady", {{"unit", unit}});
  return Ready(AdFormat::kInterstitial, unit);
}

void MaxSdk::ShowInterstitial(const std::string& unit) {
  Record("MaxSdk.ShowInterstitial", {{"unit", unit}});
  ShowAd(AdFormat::kInterstitial, unit);
}

void MaxSdk::LoadRewardedAd(const std::string& unit) {
  Record("MaxSdk.LoadRewardedAd", {{"unit", unit}});
  // Arguments are evaluated before the call, so the old ad is destroyed and the new one registered
  // before loading starts.
  CurrentBackend().Load(NewAd(AdFormat::kRewarded, unit), {});
}

bool MaxSdk::IsRewardedAdReady(const std::string& unit) {
  Record("MaxSdk.IsRewardedAdReady", {{"unit", unit}});
  return Ready(AdFormat::kRewarded, unit);
}

void MaxSdk::ShowRewardedAd(const std::string& unit) {
  Record("MaxSdk.ShowRewardedAd", {{"unit", unit}});
  ShowAd(AdFormat::kRewarded, unit);
}

void MaxSdk::CreateMRec(const std::string& unit, AdViewPosition position) {
  Record("MaxSdk.CreateMRec",
         {{"unit", unit}, {"position", std::to_string(static_cast<int>(position))}});
  // Calling this again for the same unit replaces the earlier MREC, including its position.
  const uint64_t id = NewAd(AdFormat::kMrec, unit);
  auto& backend = CurrentBackend();
  // Placement and the hidden state are set before loading, so they are already in place when the
  // load is answered.
  backend.SetPlacement(id, static_cast<int>(position), 300, 250);
  backend.Hide(id);  // created hidden
  // Creation also starts the load, so the caller only has to call ShowMRec.
  backend.Load(id, {});
}

void MaxSdk::ShowMRec(const std::string& unit) {
  Record("MaxSdk.ShowMRec", {{"unit", unit}});
  ShowAd(AdFormat::kMrec, unit);
}

void MaxSdk::HideMRec(const std::string& unit) {
  Record("MaxSdk.HideMRec", {{"unit", unit}});
  // The ad is hidden, not destroyed, so a later ShowMRec acts on the same ad without a new load.
  if (const sdk::LiveAd* ad = Current(AdFormat::kMrec, unit)) CurrentBackend().Hide(ad->id);
}

}  // namespace cw::max
