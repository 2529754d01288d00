#pragma once
// The ad test panel: one button operation per ad operation of the service, looked up at each press,
// and a marker object shown for 5 s whenever a reward arrives while the panel is active.

#include <cstdint>

#include "engine/core/behaviour.h"
#include "engine/core/handle.h"
#include "engine/core/object.h"

class OrvelSDK;

// The panel's buttons and the service operation each one calls, by format. RequestMrec asks for
// the normal banner: no MREC is requested there, only by ShowMrec.
// clang-format off
#define CW_AD_PANEL_BUTTONS(X)                                                                  \
  X(ShowSecondryBanner, ShowBannerBottom) X(ShowBanner, ShowBanner) X(HideBanner, HideBanner)   \
  X(RequestAppOpen, LoadAppOpenAd) X(ShowAppOpen, ShowAppOpenAd)                                \
  X(RequestInter, RequestInterSample) X(ShowInter, ShowInterstitial)                            \
  X(RequestReward, LoadRewardedAd) X(ShowReward, ShowRewardedAd)                                \
  X(RequestMrec, RequestBannerSample) X(ShowMrec, ShowMREC) X(HideMrec, HideMREC)               \
  X(ShowRewardedInter, ShowRewardedInterstitialAd)                                              \
  X(RequestRewardedInter, LoadRewardedInterstitialAd)
// clang-format on

class Sample : public cw::Behaviour {
 public:
  cw::Handle<cw::GameObject> RewardObject;

  void OnEnable() override;
  void OnDisable() override;

  // The buttons, each bound in the scene data to one operation of the service.
#define CW_DECLARE_BUTTON(button, operation) void button();
  CW_AD_PANEL_BUTTONS(CW_DECLARE_BUTTON)
#undef CW_DECLARE_BUTTON

  // The reward listener.
  void RewardedInterShown();

 private:
  void HideObject();

  cw::Handle<OrvelSDK> listenedOn_;
  uint64_t listenerId_ = 0;
};
