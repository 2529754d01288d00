#pragma once
// The game's advertising service over the two ad networks: one object for the whole run, and the
// one face of advertising the game, the scene data and the test panel see.
//
// Inside, each network is an adapter behind AdNetwork (admob_network.cpp, max_network.cpp) that
// serves each of its formats through a source, and each source keeps its state in its own slot of
// the fields below (requested, loaded, failures in a row, the ad). Which sources a format has, in
// the order they are tried, and what a failed load hands on, is one table: ad_waterfall.h.
//
//   format                 | loaded
//   -----------------------+-----------------------------------------------------------------
//   banner                 | by the first show call
//   interstitial           | when each network has started
//   rewarded               | on LoadRewardedAd
//   rewarded interstitial  | on LoadRewardedInterstitialAd
//   app-open               | when the first network has started
//   MREC                   | first network on ShowMREC; the second's when it has started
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

#include "game/ads/ad_network.h"
#include "game/ads/ad_reward_event.h"
#include "game/ads/data_countainer.h"
#include "game/core/generic_singleton.h"
#include "sdk/admob.h"
#include "sdk/applovin_max.h"

namespace ads {
class AdHost;
}

class OrvelSDK : public GenericSingletonClass<OrvelSDK> {
 public:
  using AdPosition = cw::admob::AdPosition;

  // --- configuration (scene data, overridden by the ad config file at start-up) ------------------
  DataCountainer commonIds;
  // The first network's test devices (set in every build) and the second network's test device
  // advertising identifiers (set in development builds).
  std::vector<std::string> testDeviceIds;
  std::vector<std::string> maxTestDeviceIds;

  // --- state, in the order the game's record lists it (one line a slot) --------------------------
  bool isBannerAdmobShowed = false, isBannerAdmobShowed_P = false;
  bool MrecHideCalled = false, BannerHideCalled = false;  // the game's last call was a hide
  AdPosition adPosition = AdPosition::kTop, LoadedBannerPosition = AdPosition::kTop;
  int retryAttemptBanner = 0, retryAttemptInterstitial = 0, retryAttemptReward = 0;
  bool isRequestedBannerApplovin = false;  // for a MAX banner nothing makes
  bool IsRewardAdLoadedApplovin = false;
  bool mrecAdstatusLoaded = false, isMrecRequested = false;
  std::shared_ptr<cw::admob::BannerView> bannerView, bannerView_P, mrecViewAdmob;
  std::shared_ptr<cw::admob::InterstitialAd> interstitialAd, interstitialAd_P;
  std::shared_ptr<cw::admob::RewardedInterstitialAd> rewardedInterstitialAd;
  std::string NPA = "0";
  bool isDebugBuild = false;
  std::shared_ptr<cw::admob::RewardedAd> rewardedAd;
  AdRewardEvent OnRewardAdReward;
  bool IsBannerLoadedAdmob = false, IsBannerLoadedAdmob_P = false;
  bool IsIntersitialLoadedAdmob = false, IsIntersitialLoadedAdmob_P = false;
  bool IsRewardAdLoadedAdmob = false;
  cw::admob::AdSize AdSizeBanner;
  bool isRequestedBannerAdmob_P = false, isRequestedBannerAdmob = false;
  bool isIntersitialRequested_P = false, isIntersitialRequested = false;
  bool isRewardedAdRequested = false, isRewardSuccess = false;
  std::shared_ptr<cw::admob::AppOpenAd> ad;
  bool isShowingAd = false;
  bool IsLoadedMrecAdmob = false, isRequestedMrecAdmob = false, isMrecAdmobShowed = false;
  bool isRewardedInterLoaded = false, isRewardedInterRequested = false;
  // Failures in a row of the first network's interstitials and MREC, and of the second network's
  // MREC (the retry backoff).
  int retryAttemptInterAdmob = 0, retryAttemptInterAdmob_P = 0;
  int retryAttemptMrecAdmob = 0;
  int retryAttemptMrec = 0;

  // --- start-up ----------------------------------------------------------------------------------
  // Reads the consent answer ("npa", "0" when absent), the development-build flag and the ad config
  // file, then starts both networks.
  void ServerInitialized();
  void ApplovinInit();

  // --- banners -----------------------------------------------------------------------------------
  void ShowBanner();        // top-left
  void ShowBannerBottom();  // bottom-left
  void HideBanner();
  void RequestBannerSample();

  // --- interstitials -----------------------------------------------------------------------------
  void ShowInterstitial();
  void RequestInterSample();

  // --- rewarded ----------------------------------------------------------------------------------
  void LoadRewardedAd();
  void ShowRewardedAd();
  bool isRewardAdLoaded() const;
  void LoadRewardedInterstitialAd();
  void ShowRewardedInterstitialAd();
  bool IsRewardedInterstitialLoaded() const { return isRewardedInterLoaded; }

  // --- app-open and MREC -------------------------------------------------------------------------
  void LoadAppOpenAd();
  void ShowAppOpenAd();
  void ShowMREC();
  void HideMREC();
  void HideMRECApplovin();

  // --- configured units, as reported (never the test units) --------------------------------------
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

  OrvelSDK();
  ~OrvelSDK() override;
  void OnDestroy() override;

 private:
  void LoadAdConfig();
  // Each format's sources, in the order of its waterfall (ad_waterfall.h).
  void Offer(ads::Format format);  // the first that takes the show call
  void RequestFirst(ads::Format format);

  std::unique_ptr<ads::AdHost> host_;  // the networks, their sources and the waterfalls
};
