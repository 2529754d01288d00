/*
 * Makes the ad service, the test panel and AdTestScript known to a registry by name, so that scene
 * files can create them and reach their fields and operations. Each chain pairs a text name with a
 * member pointer. The work is done once per registry, since the first type added doubles as the
 * mark that the rest are there too.
 */
#include "game/ads/register.h"

#include "engine/core/reflect.h"
#include "game/ads/ad_test_script.h"
#include "game/ads/orvel_sdk.h"
#include "game/ads/sample.h"

void RegisterAdsComponents(cw::Registry& r) {
  // OrvelSDK stands for all three types because they are added together below; a repeated call
  // leaves the registry as it is.
  if (r.Find<OrvelSDK>()) return;  // registered already
  r.Add<OrvelSDK>("OrvelSDK")
      .Field("commonIds", &OrvelSDK::commonIds)
      .Field("testDeviceIds", &OrvelSDK::testDeviceIds)
      .Field("maxTestDeviceIds", &OrvelSDK::maxTestDeviceIds)
      .Field("OnRewardAdReward", &OrvelSDK::OnRewardAdReward)
      .Op("ServerInitialized", &OrvelSDK::ServerInitialized)
      .Op("ShowBanner", &OrvelSDK::ShowBanner)
      .Op("ShowBannerBottom", &OrvelSDK::ShowBannerBottom)
      .Op("HideBanner", &OrvelSDK::HideBanner)
      .Op("RequestBannerSample", &OrvelSDK::RequestBannerSample)
      .Op("ShowInterstitial", &OrvelSDK::ShowInterstitial)
      .Op("RequestInterSample", &OrvelSDK::RequestInterSample)
      .Op("LoadRewardedAd", &OrvelSDK::LoadRewardedAd)
      .Op("ShowRewardedAd", &OrvelSDK::ShowRewardedAd)
      .Op("LoadRewardedInterstitialAd", &OrvelSDK::LoadRewardedInterstitialAd)
      .Op("ShowRewardedInterstitialAd", &OrvelSDK::ShowRewardedInterstitialAd)
      .Op("LoadAppOpenAd", &OrvelSDK::LoadAppOpenAd)
      .Op("ShowAppOpenAd", &OrvelSDK::ShowAppOpenAd)
      .Op("ShowMREC", &OrvelSDK::ShowMREC)
      .Op("HideMREC", &OrvelSDK::HideMREC)
      .Op("HideMRECApplovin", &OrvelSDK::HideMRECApplovin);
  // RewardedInterShown is the reward listener but is also an operation, so it can be triggered by
  // name without an ad. The listener handle and id are left out: they are run-time state set in
  // OnEnable.
  r.Add<Sample>("Sample")
      .Field("RewardObject", &Sample::RewardObject)
      .Op("ShowSecondryBanner", &Sample::ShowSecondryBanner)
      .Op("ShowBanner", &Sample::ShowBanner)
      .Op("HideBanner", &Sample::HideBanner)
      .Op("RequestAppOpen", &Sample::RequestAppOpen)
      .Op("ShowAppOpen", &Sample::ShowAppOpen)
      .Op("RequestInter", &Sample::RequestInter)
      .Op("ShowInter", &Sample::ShowInter)
      .Op("RequestReward", &Sample::RequestReward)
      .Op("ShowReward", &Sample::ShowReward)
      .Op("RequestMrec", &Sample::RequestMrec)
      .Op("ShowMrec", &Sample::ShowMrec)
      .Op("HideMrec", &Sample::HideMrec)
      .Op("ShowRewardedInter", &Sample::ShowRewardedInter)
      .Op("RequestRewardedInter", &Sample::RequestRewardedInter)
      .Op("RewardedInterShown", &Sample::RewardedInterShown);
  // Registered by name alone, with no fields or operations.
  r.Add<AdTestScript>("AdTestScript");
}
