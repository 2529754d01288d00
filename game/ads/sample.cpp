/*
 * Forwards each panel button to the ad service and shows a marker object when a reward is
 * announced. Enabling the panel subscribes to the service's reward event and disabling it
 * unsubscribes, so the stored handle and listener id must stay a matching pair. The reward path
 * runs from the event through RewardedInterShown to a delayed HideObject.
 */
#include "game/ads/sample.h"

#include "engine/log/log.h"
#include "game/ads/orvel_sdk.h"

void Sample::OnEnable() {
  OrvelSDK* service = OrvelSDK::Instance();
  listenedOn_ = service;
  // The callback holds a handle instead of a bare pointer, so an event that arrives after the
  // panel is destroyed finds null and does nothing.
  cw::Handle<Sample> self(this);
  listenerId_ = service->OnRewardAdReward.AddListener([self] {
    if (Sample* s = self.get()) s->RewardedInterShown();
  });
}

void Sample::OnDisable() {
  // Removed from the object it was added to; looking the service up here could make a new one
  // while the app shuts down.
  if (OrvelSDK* service = listenedOn_.get()) service->OnRewardAdReward.RemoveListener(listenerId_);
  // Clearing both leaves nothing to remove if this runs again before the next OnEnable.
  listenedOn_.Reset();
  listenerId_ = 0;
}

void Sample::ShowSecondryBanner() { OrvelSDK::Instance()->ShowBannerBottom(); }
void Sample::ShowBanner() { OrvelSDK::Instance()->ShowBanner(); }
void Sample::HideBanner() { OrvelSDK::Instance()->HideBanner(); }
void Sample::RequestAppOpen() { OrvelSDK::Instance()->LoadAppOpenAd(); }
void Sample::ShowAppOpen() { OrvelSDK::Instance()->ShowAppOpenAd(); }
void Sample::RequestInter() { OrvelSDK::Instance()->RequestInterSample(); }
void Sample::ShowInter() { OrvelSDK::Instance()->ShowInterstitial(); }
void Sample::RequestReward() { OrvelSDK::Instance()->LoadRewardedAd(); }
void Sample::ShowReward() { OrvelSDK::Instance()->ShowRewardedAd(); }
void Sample::RequestMrec() { OrvelSDK::Instance()->RequestBannerSample(); }
void Sample::ShowMrec() { OrvelSDK::Instance()->ShowMREC(); }
void Sample::HideMrec() { OrvelSDK::Instance()->HideMREC(); }
void Sample::ShowRewardedInter() { OrvelSDK::Instance()->ShowRewardedInterstitialAd(); }
void Sample::RequestRewardedInter() { OrvelSDK::Instance()->LoadRewardedInterstitialAd(); }

void Sample::RewardedInterShown() {
  cw::Log::Info("Rewarded call back reached home");
  if (cw::GameObject* marker = RewardObject.get())
    marker->SetActive(true);
  else
    cw::Log::Error("Sample: RewardObject is not set (or was destroyed); no reward marker to show");
  // Scheduled even when no marker was found; HideObject then has nothing to do.
  Invoke([this] { HideObject(); }, 5.f, "HideObject");
}

void Sample::HideObject() {
  // Looked up again because the marker may have been destroyed during the 5 s wait.
  if (cw::GameObject* marker = RewardObject.get()) marker->SetActive(false);
}
