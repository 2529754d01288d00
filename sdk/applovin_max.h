#pragma once
// Stand-in for the second ad network's SDK (AppLovin MAX's roles): SDK key, test device advertising
// identifiers, start-up with its initialised notification, and interstitials, rewarded ads and MREC
// addressed by unit, with global events (one set for all units of a format).
//
// The network keeps one ad per unit and format: a load replaces the unit's previous ad.

#include <string>
#include <vector>

#include "sdk/backend.h"
#include "sdk/global_event.h"
#include "sdk/sdk_event.h"

namespace cw::max {

using sdk::Event;
using sdk::GlobalEvent;

struct SdkConfiguration {
  bool isSuccessfullyInitialized = true;
};

struct AdInfo {
  std::string adUnitIdentifier;
  std::string networkName = "Simulated";
  double revenue = 0;
};

struct ErrorInfo {
  int code = 0;
  std::string message;
};

struct Reward {
  std::string label = "coins";
  int amount = 1;
};

// The MAX ad-view positions.
enum class AdViewPosition : int {
  kTopLeft = 0,
  kTopCenter = 1,
  kTopRight = 2,
  kCenterLeft = 3,
  kCentered = 4,
  kCenterRight = 5,
  kBottomLeft = 6,
  kBottomCenter = 7,
  kBottomRight = 8
};

namespace MaxSdk {
void SetSdkKey(const std::string& key);
void SetTestDeviceAdvertisingIdentifiers(const std::vector<std::string>& ids);
void InitializeSdk();

void LoadInterstitial(const std::string& unit);
bool IsInterstitialReady(const std::string& unit);
void ShowInterstitial(const std::string& unit);

void LoadRewardedAd(const std::string& unit);
bool IsRewardedAdReady(const std::string& unit);
void ShowRewardedAd(const std::string& unit);

// Creates the MREC of a unit at a position; MAX loads it and keeps it hidden until shown.
void CreateMRec(const std::string& unit, AdViewPosition position);
void ShowMRec(const std::string& unit);
void HideMRec(const std::string& unit);
}  // namespace MaxSdk

// The global events. Listeners stay until removed; whoever adds one removes it before it goes away.
struct MaxSdkCallbacks {
  static inline GlobalEvent<const SdkConfiguration&> OnSdkInitializedEvent;

  struct Interstitial {
    static inline GlobalEvent<const std::string&, const AdInfo&> OnAdLoadedEvent;
    static inline GlobalEvent<const std::string&, const ErrorInfo&> OnAdLoadFailedEvent;
    static inline GlobalEvent<const std::string&, const AdInfo&> OnAdDisplayedEvent;
    static inline GlobalEvent<const std::string&, const AdInfo&> OnAdClickedEvent;
    static inline GlobalEvent<const std::string&, const AdInfo&> OnAdHiddenEvent;
    static inline GlobalEvent<const std::string&, const ErrorInfo&, const AdInfo&> OnAdDisplayFailedEvent;
  };
  struct Rewarded {
    static inline GlobalEvent<const std::string&, const AdInfo&> OnAdLoadedEvent;
    static inline GlobalEvent<const std::string&, const ErrorInfo&> OnAdLoadFailedEvent;
    static inline GlobalEvent<const std::string&, const AdInfo&> OnAdDisplayedEvent;
    static inline GlobalEvent<const std::string&, const AdInfo&> OnAdClickedEvent;
    static inline GlobalEvent<const std::string&, const AdInfo&> OnAdRevenuePaidEvent;
    static inline GlobalEvent<const std::string&, const AdInfo&> OnAdHiddenEvent;
    static inline GlobalEvent<const std::string&, const ErrorInfo&, const AdInfo&> OnAdDisplayFailedEvent;
    static inline GlobalEvent<const std::string&, const Reward&, const AdInfo&> OnAdReceivedRewardEvent;
  };
  struct MRec {
    static inline GlobalEvent<const std::string&, const AdInfo&> OnAdLoadedEvent;
    static inline GlobalEvent<const std::string&, const ErrorInfo&> OnAdLoadFailedEvent;
    static inline GlobalEvent<const std::string&, const AdInfo&> OnAdClickedEvent;
    static inline GlobalEvent<const std::string&, const AdInfo&> OnAdRevenuePaidEvent;
    static inline GlobalEvent<const std::string&, const AdInfo&> OnAdExpandedEvent;
    static inline GlobalEvent<const std::string&, const AdInfo&> OnAdCollapsedEvent;
  };
};


}  // namespace cw::max
