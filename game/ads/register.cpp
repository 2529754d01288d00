/*
 * Tells the component registry about the ad service, its test panel and the ad test script, so
 * that scene data can name their fields and operations. Macro lists generate the operation
 * bindings, which keeps each bound name identical to its method's name.
 */
#include "game/ads/register.h"

#include "engine/core/reflect.h"
#include "game/ads/ad_test_script.h"
#include "game/ads/orvel_sdk.h"
#include "game/ads/sample.h"

namespace {

// The service's operations scene data may bind, each under its own name, by format.
// clang-format off
#define CW_AD_SERVICE_OPERATIONS(X)                                                      \
  X(ServerInitialized)                                                                   \
  X(ShowBanner) X(ShowBannerBottom) X(HideBanner) X(RequestBannerSample)                 \
  X(ShowInterstitial) X(RequestInterSample)                                              \
  X(LoadRewardedAd) X(ShowRewardedAd)                                                    \
  X(LoadRewardedInterstitialAd) X(ShowRewardedInterstitialAd)                            \
  X(LoadAppOpenAd) X(ShowAppOpenAd) X(ShowMREC) X(HideMREC) X(HideMRECApplovin)
// clang-format on

void RegisterService(cw::Registry& r) {
  auto service = r.Add<OrvelSDK>("OrvelSDK");
  service.Field("commonIds", &OrvelSDK::commonIds)
      .Field("testDeviceIds", &OrvelSDK::testDeviceIds)
      .Field("maxTestDeviceIds", &OrvelSDK::maxTestDeviceIds)
      .Field("OnRewardAdReward", &OrvelSDK::OnRewardAdReward);
// One token gives both the text and the member pointer: ShowBanner becomes
// service.Op("ShowBanner", &OrvelSDK::ShowBanner). Renaming a method therefore also renames what
// scene data must bind.
#define CW_SERVICE_OPERATION(name) service.Op(#name, &OrvelSDK::name);
  CW_AD_SERVICE_OPERATIONS(CW_SERVICE_OPERATION)
#undef CW_SERVICE_OPERATION
}

void RegisterPanel(cw::Registry& r) {
  auto panel = r.Add<Sample>("Sample");
  panel.Field("RewardObject", &Sample::RewardObject);
// Only the button name is used here; the operation it calls is compiled into the method body in
// sample.cpp. RequestMrec is thus bound as "RequestMrec", though it runs RequestBannerSample.
#define CW_PANEL_BUTTON(button, operation) panel.Op(#button, &Sample::button);
  CW_AD_PANEL_BUTTONS(CW_PANEL_BUTTON)
#undef CW_PANEL_BUTTON
  panel.Op("RewardedInterShown", &Sample::RewardedInterShown);
}

}  // namespace

void RegisterAdsComponents(cw::Registry& r) {
  if (r.Find<OrvelSDK>()) return;  // registered already
  RegisterService(r);
  RegisterPanel(r);
  r.Add<AdTestScript>("AdTestScript");
}
