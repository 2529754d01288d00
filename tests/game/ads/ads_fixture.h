#pragma once
// A headless engine with the scripted SDK backend and one ad service with every unit configured.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/scene.h"
#include "engine/harness/harness.h"
#include "engine/platform/application.h"
#include "game/ads/orvel_sdk.h"
#include "game/ads/register.h"
#include "game/core/register.h"
#include "game/core/task_handler.h"
#include "sdk/scripted_backend.h"

namespace ads_test {

using cw::sdk::AdFormat;
using cw::sdk::AdState;
using cw::sdk::LiveAd;
using cw::sdk::Network;

inline void ConfigureAllUnits(DataCountainer& ids) {
  ids.Priority_bannerAdmobID = "real-banner-P-1111111";
  ids.bannerAdmobID = "real-banner-2222222";
  ids.Priority_interAdmobID = "real-inter-P-3333333";
  ids.interAdmobID = "real-inter-4444444";
  ids.rewardAdmobID = "real-reward-5555555";
  ids.appOpenAdmobID = "real-appopen-6666666";
  ids.mrecAdmobID = "real-mrec-7777777";
  ids.rewardedInterAdmobID = "real-rewinter-8888888";
  ids.bannerApplovinID = "max-banner-aaaaaaa";
  ids.interApplovinID = "max-inter-bbbbbbb";
  ids.rewardApplovinID = "max-reward-ccccccc";
  ids.mrecApplovinID = "max-mrec-ddddddd";
  ids.maxSdkKey = "max-sdk-key";
}

// One engine, the scripted backend and one configured service. Several can be made in a row (one
// per case of a table); only one may be alive at a time.
class AdWorld {
 public:
  explicit AdWorld(bool development = false) {
    cw::Application::SetDevelopmentBuild(development);
    h.BuildScene([](cw::Scene& s) { s.CreateObject("TaskHandler")->AddComponent<TaskHandler>(); });
    ads = OrvelSDK::Instance();
    ConfigureAllUnits(ads->commonIds);
  }
  ~AdWorld() { cw::Application::ResetDevelopmentBuild(); }

  // Start-up with both networks answering: the first network's loads are queued to the next frame.
  void Start() {
    ads->ServerInitialized();
    sdk->CompleteInitialization(Network::kAdMob);
    sdk->CompleteInitialization(Network::kMax);
    h.Step(2);  // the start-up's main-thread action, then the interstitials it queued
  }

  // The ad of that kind registered last, which must exist.
  const LiveAd& Latest(Network n, AdFormat f) {
    const LiveAd* ad = sdk->Latest(n, f);
    EXPECT_NE(ad, nullptr) << "no " << cw::sdk::FormatName(f) << " of " << cw::sdk::NetworkName(n);
    static LiveAd none;
    return ad ? *ad : none;
  }
  const LiveAd* MaxAd(AdFormat f, const std::string& unit) {
    return sdk->ForUnit(Network::kMax, f, unit);
  }
  size_t Count(const char* call) { return sdk->CountCalls(call); }

  cw::Harness h{
      cw::Harness::Options{.registrations = {RegisterGameCoreComponents, RegisterAdsComponents}}};
  cw::sdk::ScopedScriptedBackend sdk;  // installed in the harness's run
  OrvelSDK* ads = nullptr;
};

class AdsTest : public ::testing::Test, public AdWorld {};

}  // namespace ads_test
