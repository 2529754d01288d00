// The test panel: its buttons reach the service, and the reward marker.
#include "game/ads/sample.h"

#include "tests/game/ads/ads_fixture.h"

namespace ads_test {
namespace {

// Adds a panel and its marker to the service fixture. The marker starts inactive, so a test that
// finds it active knows that a reward turned it on.
class SampleTest : public AdsTest {
 protected:
  void SetUp() override {
    panel = h.scene().CreateObject("Panel")->AddComponent<Sample>();
    marker = h.scene().CreateObject("RewardMarker");
    marker->SetActive(false);
    panel->RewardObject = marker;
  }
  Sample* panel = nullptr;
  cw::GameObject* marker = nullptr;
};

// The second reward comes at 2 s and must not extend the display: the marker is still on at 4.9 s
// and off at 5.1 s.
TEST_F(SampleTest, RewardShowsTheMarkerForFiveSecondsFromTheFirstReward) {
  ads->OnRewardAdReward.Invoke();
  EXPECT_TRUE(h.log().Contains(cw::LogLevel::kInfo, "Rewarded call back reached home"));
  EXPECT_TRUE(marker->activeSelf());
  h.StepSeconds(2);
  ads->OnRewardAdReward.Invoke();
  h.StepSeconds(2.9f);
  EXPECT_TRUE(marker->activeSelf());
  h.StepSeconds(0.2f);
  EXPECT_FALSE(marker->activeSelf());  // the first hide, 5 s after the first reward
}

TEST_F(SampleTest, InactivePanelSeesNoReward) {
  panel->gameObject().SetActive(false);
  ads->OnRewardAdReward.Invoke();
  EXPECT_FALSE(marker->activeSelf());
  EXPECT_FALSE(h.log().Contains("Rewarded call back reached home"));
  panel->gameObject().SetActive(true);
  // Exactly one listener after switching the panel off and on: it was registered again, and not
  // twice.
  EXPECT_EQ(ads->OnRewardAdReward.codeListenerCount(), 1u);
}

TEST_F(SampleTest, RequestMrecAsksForANormalBannerAndShowMrecForTheMrec) {
  Start();
  panel->RequestMrec();
  EXPECT_EQ(Latest(Network::kAdMob, AdFormat::kBanner).unit, "real-banner-2222222");
  // sdk->Latest returns a pointer, so it can express that no MREC was requested.
  EXPECT_EQ(sdk->Latest(Network::kAdMob, AdFormat::kMrec), nullptr);
  panel->ShowMrec();
  EXPECT_EQ(Latest(Network::kAdMob, AdFormat::kMrec).unit, "real-mrec-7777777");
}

}  // namespace
}  // namespace ads_test
