#pragma once
// The game's advertising service over the two ad networks: one object for the whole run.
//
//   format                 | sources, in the order tried           | loaded
//   -----------------------+---------------------------------------+-----------------------------------
//   banner                 | first network priority, then normal   | by the first show call
//   interstitial           | priority, normal, second network      | when each network has started
//   rewarded               | first network, second network         | on LoadRewardedAd
//   rewarded interstitial  | first network                         | on LoadRewardedInterstitialAd
//   app-open               | first network                         | when the first network has
//   started MREC                   | first network, second network         | first network on
//   ShowMREC; second
//                          |                                       | when it has started
//
// Every first-network request carries the extra "npa" with the player's consent answer as read at
// the last ServerInitialized. Development builds use the published test units for the first network
// (the request is still made only when the real unit is configured).
//
// Handlers of the second network's global events are registered once per service object and stay
// registered until it is destroyed; an interstitial or MREC (of either network) whose loads keep
// failing is asked again 2^min(6, n) s after the n-th failure in a row.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/ads/ad_reward_event.h"
#include "game/ads/data_countainer.h"
#include "game/core/generic_singleton.h"
#include "sdk/admob.h"
#include "sdk/applovin_max.h"

class OrvelSDK : public GenericSingletonClass<OrvelSDK> {
 public:
  using AdPosition = cw::admob::AdPosition;

  // --- configuration (scene data, overridden by the ad config file at start-up) -----------------
  DataCountainer commonIds;
  // The first network's test devices (set in every build) and the second network's test device
  // advertising identifiers (set in development builds).
  std::vector<std::string> testDeviceIds;
  std::vector<std::string> maxTestDeviceIds;

  // --- state, in the order the game's record lists it --------------------------------------------
  bool isBannerAdmobShowed = false;
  bool isBannerAdmobShowed_P = false;
  bool MrecHideCalled = false;
  bool BannerHideCalled = false;
  AdPosition adPosition = AdPosition::kTop;
  AdPosition LoadedBannerPosition = AdPosition::kTop;
  int retryAttemptBanner = 0;
  int retryAttemptInterstitial = 0;
  int retryAttemptReward = 0;
  bool isRequestedBannerApplovin = false;
  bool IsRewardAdLoadedApplovin = false;
  bool mrecAdstatusLoaded = false;
  bool isMrecRequested = false;
  std::shared_ptr<cw::admob::BannerView> bannerView;
  std::shared_ptr<cw::admob::BannerView> bannerView_P;
  std::shared_ptr<cw::admob::BannerView> mrecViewAdmob;
  std::shared_ptr<cw::admob::InterstitialAd> interstitialAd;
  std::shared_ptr<cw::admob::InterstitialAd> interstitialAd_P;
  std::shared_ptr<cw::admob::RewardedInterstitialAd> rewardedInterstitialAd;
  std::string NPA = "0";
  bool isDebugBuild = false;
  std::shared_ptr<cw::admob::RewardedAd> rewardedAd;
  AdRewardEvent OnRewardAdReward;
  bool IsBannerLoadedAdmob = false;
  bool IsBannerLoadedAdmob_P = false;
  bool IsIntersitialLoadedAdmob = false;
  bool IsIntersitialLoadedAdmob_P = false;
  bool IsRewardAdLoadedAdmob = false;
  cw::admob::AdSize AdSizeBanner;
  bool isRequestedBannerAdmob_P = false;
  bool isRequestedBannerAdmob = false;
  bool isIntersitialRequested_P = false;
  bool isIntersitialRequested = false;
  bool isRewardedAdRequested = false;
  bool isRewardSuccess = false;
  std::shared_ptr<cw::admob::AppOpenAd> ad;
  bool isShowingAd = false;
  bool IsLoadedMrecAdmob = false;
  bool isRequestedMrecAdmob = false;
  bool isMrecAdmobShowed = false;
  bool isRewardedInterLoaded = false;
  bool isRewardedInterRequested = false;
  // Failures in a row of the first network's interstitials and MREC, and of the second network's
  // MREC (the retry backoff).
  int retryAttemptInterAdmob = 0;
  int retryAttemptInterAdmob_P = 0;
  int retryAttemptMrecAdmob = 0;
  int retryAttemptMrec = 0;

  // --- start-up ---------------------------------------------------------------------------------
  // Reads the consent answer ("npa", "0" when absent), the development-build flag and the ad config
  // file, then starts both networks.
  void ServerInitialized();
  void ApplovinInit();

  // --- banners ----------------------------------------------------------------------------------
  void ShowBanner();        // top-left
  void ShowBannerBottom();  // bottom-left
  void HideBanner();
  void RequestBannerSample();

  // --- interstitials ----------------------------------------------------------------------------
  void ShowInterstitial();
  void RequestInterSample();

  // --- rewarded ---------------------------------------------------------------------------------
  void LoadRewardedAd();
  void ShowRewardedAd();
  bool isRewardAdLoaded() const { return IsRewardAdLoadedAdmob || IsRewardAdLoadedApplovin; }
  void LoadRewardedInterstitialAd() { RequestRewardedInterstitial(); }
  void ShowRewardedInterstitialAd();
  bool IsRewardedInterstitialLoaded() const { return isRewardedInterLoaded; }

  // --- app-open and MREC ------------------------------------------------------------------------
  void LoadAppOpenAd();
  void ShowAppOpenAd();
  void ShowMREC();
  void HideMREC();
  void HideMRECApplovin();

  // --- configured units, as reported (never the test units) -------------------------------------
  const std::string& GetAdmobBannerId() const { return commonIds.bannerAdmobID; }
  const std::string& GetAdmobInterId() const { return commonIds.interAdmobID; }
  const std::string& GetAdmobRewardId() const { return commonIds.rewardAdmobID; }
  const std::string& GetAdmobAppOpenId() const { return commonIds.appOpenAdmobID; }
  const std::string& GetApplovinBannerId() const { return commonIds.bannerApplovinID; }
  const std::string& GetApplovinInterId() const { return commonIds.interApplovinID; }
  const std::string& GetApplovinRewardId() const { return commonIds.rewardApplovinID; }
  const std::string& GetApplovinMrecId() const { return commonIds.mrecApplovinID; }
  const std::string& GetAdmobBanner_P_Id() const { return commonIds.Priority_bannerAdmobID; }
  const std::string& GetAdmobInter_P_Id() const { return commonIds.Priority_interAdmobID; }

  // For tests: how many of the service's handlers are registered on the second network's events
  // and on its own first-network ad objects (each at most once).
  struct HandlerCounts {
    int maxInit = 0, maxInterstitial = 0, maxRewarded = 0, maxMrec = 0;
  };
  HandlerCounts handlerCounts() const;

  void OnDestroy() override;

 private:
  // Handler ids on one first-network ad object.
  struct Registration {
    uint64_t ids[6] = {};
    const void* on = nullptr;  // the object they were added to
  };

  cw::Handle<OrvelSDK> Self() { return cw::Handle<OrvelSDK>(this); }
  const std::string& Unit(const std::string& test, const std::string& real) const {
    return isDebugBuild ? test : real;
  }
  cw::admob::AdRequest CreateAdRequest() const;
  static float Backoff(int failures);
  void LoadAdConfig();

  // Banners.
  void ShowBannerAdAdmob_P();
  void ShowBannerAdAdmob();
  void RequestBannerAd_P();
  void RequestBannerAd();
  void DestroyBannerAd_P();
  void DestroyBannerAd();
  void RegisterBannerEvents(bool priority);
  void UnRegisterBannerEvents(bool priority);
  void HandleOnAdLoadedBanner_P();
  void HandleOnAdFailedToLoadBanner_P(const cw::sdk::AdError& error);
  void HandleOnAdOpenedBanner_P() {}
  void HandleOnAdClosedBanner_P();
  void HandleOnAdLoadedBanner();
  void HandleOnAdFailedToLoadBanner(const cw::sdk::AdError& error);
  void HandleOnAdOpenedBanner() {}
  void HandleOnAdClosedBanner();

  // Interstitials.
  void ShowInterstitialAdmob_P();
  void ShowInterstitialAdmob();
  void ShowInterstitialAppLovin();
  void RequestAndLoadInterstitialAd_P();
  void RequestAndLoadInterstitialAd();
  void CreateInterstitial(bool priority);
  void UnRegisterInterEvents_P();
  void UnRegisterInterEvents();
  void HandleOnAdLoadedInter_P();
  void HandleOnAdFailedToLoadInter_P(const cw::sdk::AdError& error);
  void HandleOnAdOpeningInter_P() {}
  void HandleOnAdClosedInter_P();
  void HandleOnAdLoadedInter();
  void HandleOnAdFailedToLoadInter(const cw::sdk::AdError& error);
  void HandleOnAdOpeningInter() {}
  void HandleOnAdClosedInter();
  void InitializeInterstitialAds();
  void LoadInterstitial();
  void RegisterInterApplovinEvents();
  void UnregisterInterApplovinEvents();
  void OnInterstitialLoadedEvent();
  void OnInterstitialLoadFailedEvent();
  void OnInterstitialDisplayedEvent() {}
  void OnInterstitialClickedEvent() {}
  void OnInterstitialHiddenEvent();
  void OnInterstitialAdFailedToDisplayEvent();

  // Rewarded.
  void RequestRewardedAdAdmob();
  void ShowRewardAdAdmob();
  void UnregisterRewardEvents();
  void HandleRewardedAdLoaded();
  void HandleRewardedAdFailedToLoad();
  void HandleRewardedAdOpening() {}
  void HandleRewardedAdFailedToShow();
  void HandleUserEarnedReward();
  void HandleRewardedAdClosed();
  void InitializeRewardedAds();
  void LoadRewardedAdApplovin();
  void ShowRewardedAdApplovin();
  void RegisterRewardApplovinEvents();
  void UnregisterRewardApplovinEvents();
  void OnRewardedAdLoadedEvent();
  void OnRewardedAdLoadFailedEvent();
  void OnRewardedAdDisplayedEvent() {}
  void OnRewardedAdClickedEvent() {}
  void OnRewardedAdRevenuePaidEvent() {}
  void OnRewardedAdHiddenEvent();
  void OnRewardedAdFailedToDisplayEvent();
  void OnRewardedAdReceivedRewardEvent();

  // Rewarded interstitial.
  void RequestRewardedInterstitial();
  void RewardedInterLoadedCallback(std::shared_ptr<cw::admob::RewardedInterstitialAd> loaded,
                                   const cw::sdk::AdError* error);
  void ShowRewardedInterstitialAdmob();
  void userEarnedRewardCallback();
  void DestroyRewardedInterAd();
  void UnRegisterRewardedInterEvents();
  void HandleAdFailedToPresent();
  void HandleAdDidPresent();
  void HandleAdDidDismiss();
  void HandleRewardedInterPaidEvent();

  // App-open.
  bool IsAdAvailable() const { return ad != nullptr; }
  void HandleAdDidPresentFullScreenContent();
  void HandleAdDidDismissFullScreenContent();
  void HandleAdFailedToPresentFullScreenContent(const cw::sdk::AdError& error);
  void HandleAdDidRecordImpression();
  void HandlePaidEvent(const cw::admob::AdValue& value);
  void UnregisterAppOpenEvents();

  // MREC.
  void ShowMrecAdAdmob();
  void RequestMrecAdAdmob();
  void DestroyMrecAd();
  void HideMrecAdAdmob();
  void UnRegisterMrecAdmobEvents();
  void HandleOnAdLoadedMrec();
  void HandleOnAdFailedToLoadMrec(const cw::sdk::AdError& error);
  void HandleOnAdOpenedMrec() {}
  void HandleOnAdClosedMrec();
  void InitializeMRecAds();
  void ShowMRECApplovin();
  void RegisterMrecApplovinEvents();
  void UnregisterMrecApplovinEvents();
  void OnMRecAdLoadedEvent();
  void OnMRecAdLoadFailedEvent();

  void RegisterMaxInitHandler();

  Registration bannerReg_, bannerReg_P_, interReg_, interReg_P_, rewardReg_, rewardedInterReg_,
      appOpenReg_, mrecReg_;
  std::shared_ptr<cw::admob::AppOpenAd> appOpenShown_;  // the app-open ad our handlers are on
  uint64_t maxInitId_ = 0;
  std::vector<uint64_t> maxInterIds_, maxRewardIds_, maxMrecIds_;
};
