#pragma once
// The ad test panel: one button operation per ad operation of the service, looked up at each press,
// and a marker object shown for 5 s whenever a reward arrives while the panel is active.

#include <cstdint>

#include "engine/core/behaviour.h"
#include "engine/core/handle.h"
#include "engine/core/object.h"

class OrvelSDK;

class Sample : public cw::Behaviour {
 public:
  cw::Handle<cw::GameObject> RewardObject;

  void OnEnable() override;
  void OnDisable() override;

  void ShowSecondryBanner();
  void ShowBanner();
  void HideBanner();
  void RequestAppOpen();
  void ShowAppOpen();
  void RequestInter();
  void ShowInter();
  void RequestReward();
  void ShowReward();
  void RequestMrec();  // the normal banner request: no MREC is asked for here
  void ShowMrec();
  void HideMrec();
  void ShowRewardedInter();
  void RequestRewardedInter();

  // The reward listener.
  void RewardedInterShown();

 private:
  void HideObject();

  cw::Handle<OrvelSDK> listenedOn_;
  uint64_t listenerId_ = 0;
};
