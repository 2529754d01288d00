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
  listenedOn_.Reset();
  listenerId_ = 0;
}

// The service is looked up at each press.
#define CW_DEFINE_BUTTON(button, operation) \
  void Sample::button() { OrvelSDK::Instance()->operation(); }
CW_AD_PANEL_BUTTONS(CW_DEFINE_BUTTON)
#undef CW_DEFINE_BUTTON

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
