// The test panel's scene file loads, and each of its buttons reaches the ad service.
#include "engine/ui/register_ui.h"
#include "game/ads/sample.h"
#include "tests/game/ads/ads_fixture.h"

namespace ads_test {
namespace {

TEST(AdTestSceneTest, EveryButtonCallsItsServiceOperation) {
  cw::Harness h({.registrations = {cw::RegisterUiComponents, RegisterGameCoreComponents,
                                   RegisterAdsComponents}});
  cw::sdk::ScopedScriptedBackend sdk;  // installed in the harness's run
  std::string error;
  ASSERT_TRUE(h.LoadSceneFile(std::string(CW_SOURCE_DIR) + "/assets/scenes/ad-test.json", &error))
      << error;
  OrvelSDK* ads = OrvelSDK::Instance();
  ASSERT_EQ(ads->gameObject().name(), "OrvelSDK");  // the scene's own object
  ConfigureAllUnits(ads->commonIds);
  ads->ServerInitialized();
  struct Case {
    const char* button;
    const char* call;
  };
  const Case cases[] = {
      {"ShowSecondryBanner_btn", "BannerView.Create"},
      {"ShowBanner_btn", "BannerView.Create"},
      {"RequestAppOpen_btn", "AppOpenAd.LoadAd"},
      {"RequestInter_btn", "MaxSdk.LoadInterstitial"},
      {"ShowInter_btn", "MaxSdk.IsInterstitialReady"},
      {"RequestReward_btn", "MaxSdk.LoadRewardedAd"},
      {"RequestMrec_btn", "BannerView.Create"},
      {"ShowMrec_btn", "BannerView.Create"},
      {"HideMrec_btn", "MaxSdk.HideMRec"},
      {"RequestRewardedInter_btn", "RewardedInterstitialAd.LoadAd"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    const size_t before = sdk->CountCalls(c.call);
    ASSERT_TRUE(h.ClickButton(c.button));
    h.Step();
    EXPECT_GT(sdk->CountCalls(c.call), before);
  }
  // The marker of the scene shows when a reward arrives.
  ads->OnRewardAdReward.Invoke();
  cw::GameObject* marker = h.scene().FindPath("Canvas/RewardMarker");
  ASSERT_NE(marker, nullptr);
  EXPECT_TRUE(marker->activeSelf());
}

}  // namespace
}  // namespace ads_test
