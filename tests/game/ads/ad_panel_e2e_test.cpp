// The ad test panel end to end, as the player sees it: the shipped scene file, the simulated ad
// backend, the real headless renderer with the UI system, and the pointer routed through the ad
// filter as the app routes it. Every check reads what is on screen (or what a press did).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/harness/harness.h"
#include "engine/render/renderer.h"
#include "engine/ui/event_system.h"
#include "engine/ui/register_ui.h"
#include "game/ads/orvel_sdk.h"
#include "game/ads/register.h"
#include "game/core/register.h"
#include "sdk/ad_overlay_canvas.h"
#include "sdk/simulated_backend.h"

namespace ads_test {
namespace {

using cw::Color32;
using cw::Vec2;
using cw::sdk::SimulatedBackend;

constexpr int kOutW = 1280, kOutH = 720;  // the app's headless size without --screenshot
constexpr float kToOut = static_cast<float>(kOutW) / cw::kLogicalWidth;

struct Rgb {
  int r, g, b;
};
constexpr Rgb kBanner{250, 204, 56};    // the strip's amber
constexpr Rgb kMrec{77, 189, 120};      // the MREC box
constexpr Rgb kFullScreen{18, 20, 31};  // the full-screen panel
constexpr Rgb kCloseButton{237, 237, 242};
constexpr Rgb kMarker{255, 217, 26};  // "Reward received" in the scene file

bool Near(Color32 c, Rgb want, int tolerance = 12) {
  return std::abs(c.r - want.r) <= tolerance && std::abs(c.g - want.g) <= tolerance &&
         std::abs(c.b - want.b) <= tolerance;
}

class AdPanelEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    cw::sdk::SimulationConfig config;
    config.initDelaySeconds = 0.1;
    config.loadDelaySeconds = 0.2;
    config.rewardSeconds = 5;
    config.eventLog = std::filesystem::path(h.dataDir()) / "analytics-events.log";
    auto backend = std::make_unique<SimulatedBackend>(config);
    sim = backend.get();
    previous_ = cw::sdk::InstallBackend(std::move(backend));

    renderer = cw::Renderer::CreateHeadless(kOutW, kOutH);
    ASSERT_NE(renderer, nullptr);
    renderer->Attach(h.engine());
    ui = std::make_unique<cw::EventSystem>(h.engine(), renderer.get());
    h.engine().AddPointerFilter(
        [](const cw::PointerEvent& e) { return cw::sdk::InterceptPointerForAds(e); });

    std::string error;
    ASSERT_TRUE(h.LoadSceneFile(std::string(CW_SOURCE_DIR) + "/assets/scenes/ad-test.json", &error))
        << error;
    ads = OrvelSDK::Instance();
    ASSERT_TRUE(h.ClickButton("ServerInitialized_btn"));
    // Both networks start, then the start-up loads (app-open, interstitials, MAX MREC) complete.
    h.StepSeconds(1.0f);
  }

  void TearDown() override {
    ui.reset();
    cw::sdk::InstallBackend(std::move(previous_));
  }

  // The pixel of the last frame at a logical screen point.
  Color32 At(Vec2 logical) const {
    return renderer->ReadPixel(static_cast<int>(logical.x * kToOut),
                               static_cast<int>(logical.y * kToOut));
  }
  // Whether any pixel of a logical rectangle is near the colour.
  bool AnyIn(float x, float y, float w, float hgt, Rgb want) const {
    for (int oy = static_cast<int>(y * kToOut); oy < static_cast<int>((y + hgt) * kToOut); ++oy)
      for (int ox = static_cast<int>(x * kToOut); ox < static_cast<int>((x + w) * kToOut); ++ox)
        if (Near(renderer->ReadPixel(ox, oy), want, 20)) return true;
    return false;
  }

  // A press and release at a logical screen point, one frame each, as a finger would.
  void Tap(Vec2 screen) {
    h.FeedScreen(true, screen);
    h.Step();
    h.FeedScreen(false, screen);
    h.Step();
  }
  Vec2 ScreenOf(const std::string& object) {
    cw::GameObject* o = cw::GameObject::Find(object);
    EXPECT_NE(o, nullptr) << object;
    if (!o) return {};
    const cw::Vec3 p = o->transform().position();
    return {p.x, p.y};
  }
  // The close button of the full-screen ad on screen now (its centre).
  Vec2 CloseButton() const {
    for (const auto& o : sim->Overlays())
      if (o.fullScreen) return {o.closeX + o.closeSize / 2, o.closeY + o.closeSize / 2};
    ADD_FAILURE() << "no full-screen ad is up";
    return {};
  }
  // Shows a full-screen ad with a panel button and waits until it is up.
  void ShowFullScreen(const char* button) {
    ASSERT_TRUE(h.ClickButton(button));
    ASSERT_TRUE(h.StepUntil([&] { return sim->fullScreenAdShowing(); }, 30)) << button;
    h.Step(2);  // the overlay is drawn in the frame after the show
  }
  void ExpectFullScreenDrawn() {
    EXPECT_TRUE(Near(At({200, 200}), kFullScreen)) << "panel";
    const auto o = sim->Overlays().back();
    EXPECT_TRUE(Near(At({o.closeX + 4, o.closeY + 4}), kCloseButton)) << "close button";
  }
  bool MarkerShown() {
    cw::GameObject* marker = h.scene().FindPath("Canvas/RewardMarker");
    return marker && marker->activeInHierarchy();
  }
  bool MarkerDrawn() const { return AnyIn(1660 - 220, 540 - 45, 440, 90, kMarker); }

  cw::Harness h{
      cw::Harness::Options{.registrations = {cw::RegisterUiComponents, RegisterGameCoreComponents,
                                             RegisterAdsComponents}}};
  SimulatedBackend* sim = nullptr;
  std::unique_ptr<cw::Renderer> renderer;
  std::unique_ptr<cw::EventSystem> ui;
  OrvelSDK* ads = nullptr;

 private:
  std::unique_ptr<cw::sdk::Backend> previous_;
};

TEST_F(AdPanelEndToEnd, BannersAreDrawnAtTheirPositionAcrossTheWidthAndHide) {
  EXPECT_FALSE(Near(At({20, 20}), kBanner));
  struct Case {
    const char* button;
    float y;  // a point inside the strip
  };
  for (const Case c : {Case{"ShowSecondryBanner_btn", 20}, Case{"ShowBanner_btn", 1060}}) {
    SCOPED_TRACE(c.button);
    ASSERT_TRUE(h.ClickButton(c.button));
    h.StepSeconds(0.5f);
    // Adaptive: the strip spans the screen's width, from the left edge to the right one.
    EXPECT_TRUE(Near(At({4, c.y}), kBanner));
    EXPECT_TRUE(Near(At({1915, c.y}), kBanner));
    // Only there: the other edge of the screen is not covered.
    EXPECT_FALSE(Near(At({4, 1080 - c.y}), kBanner));
  }
  ASSERT_TRUE(h.ClickButton("HideBanner_btn"));
  h.Step(2);
  EXPECT_FALSE(Near(At({4, 1060}), kBanner));
  EXPECT_FALSE(Near(At({4, 20}), kBanner));
}

TEST_F(AdPanelEndToEnd, MrecBoxShowsAtTheBottomLeftAndHides) {
  ASSERT_TRUE(h.ClickButton("ShowMrec_btn"));
  h.StepSeconds(0.5f);
  EXPECT_TRUE(Near(At({10, 10}), kMrec));
  EXPECT_TRUE(Near(At({290, 240}), kMrec));
  EXPECT_FALSE(Near(At({320, 10}), kMrec));  // 300 x 250, no wider
  EXPECT_FALSE(Near(At({10, 270}), kMrec));
  ASSERT_TRUE(h.ClickButton("HideMrec_btn"));
  h.Step(2);
  EXPECT_FALSE(Near(At({10, 10}), kMrec));
}

TEST_F(AdPanelEndToEnd, EveryFullScreenFormatIsDrawnAndClosedByItsCloseButton) {
  struct Case {
    const char* request;  // nullptr: loaded at start-up
    const char* show;
    cw::sdk::AdFormat format;
  };
  const Case cases[] = {
      {nullptr, "ShowInter_btn", cw::sdk::AdFormat::kInterstitial},
      {nullptr, "ShowAppOpen_btn", cw::sdk::AdFormat::kAppOpen},
      {"RequestReward_btn", "ShowReward_btn", cw::sdk::AdFormat::kRewarded},
      {"RequestRewardedInter_btn", "ShowRewardedInter_btn",
       cw::sdk::AdFormat::kRewardedInterstitial},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.show);
    if (c.request) {
      ASSERT_TRUE(h.ClickButton(c.request));
      h.StepSeconds(0.5f);
    }
    ShowFullScreen(c.show);
    const cw::sdk::AdOverlay up = sim->Overlays().back();
    EXPECT_EQ(up.format, c.format);
    ExpectFullScreenDrawn();
    Tap(CloseButton());
    EXPECT_FALSE(sim->fullScreenAdShowing());
    // The close went through the SDK as a player's would: the ad was dismissed, not dropped.
    const cw::sdk::LiveAd* ad = sim->Find(up.ad);
    ASSERT_NE(ad, nullptr);
    EXPECT_NE(ad->state, cw::sdk::AdState::kShowing);
    h.Step();
    EXPECT_FALSE(Near(At({200, 200}), kFullScreen));
  }
  // The service heard each close: the app-open ad is no longer on screen for it.
  EXPECT_FALSE(ads->isShowingAd);
}

TEST_F(AdPanelEndToEnd, RewardedCountdownGrantsTheMarkerForFiveSecondsOnlyWhenWatchedToTheEnd) {
  // Closed early: no reward.
  ASSERT_TRUE(h.ClickButton("RequestReward_btn"));
  h.StepSeconds(0.5f);
  ShowFullScreen("ShowReward_btn");
  EXPECT_EQ(cw::sdk::OverlayHint(sim->Overlays().back()), "Reward in 5 s");
  h.StepSeconds(2.0f);
  EXPECT_EQ(cw::sdk::OverlayHint(sim->Overlays().back()), "Reward in 3 s");
  Tap(CloseButton());
  h.Step(2);
  EXPECT_FALSE(MarkerShown());
  EXPECT_FALSE(MarkerDrawn());

  // Watched to the end: the countdown runs out, the close grants the reward.
  ASSERT_TRUE(h.ClickButton("RequestReward_btn"));
  h.StepSeconds(0.5f);
  ShowFullScreen("ShowReward_btn");
  h.StepSeconds(5.1f);
  EXPECT_EQ(cw::sdk::OverlayHint(sim->Overlays().back()), "Reward earned - close the ad");
  EXPECT_FALSE(MarkerShown());  // the first network delivers the reward at the close
  h.log().Clear();
  Tap(CloseButton());
  EXPECT_TRUE(h.log().Contains("Rewarded call back reached home"));
  h.Step();
  EXPECT_TRUE(MarkerShown());
  EXPECT_TRUE(MarkerDrawn());
  h.StepSeconds(4.8f);
  EXPECT_TRUE(MarkerDrawn());
  h.StepSeconds(0.3f);
  EXPECT_FALSE(MarkerShown());
  EXPECT_FALSE(MarkerDrawn());
}

TEST_F(AdPanelEndToEnd, PressesReachThePanelOnlyWhileNoFullScreenAdIsUp) {
  ASSERT_TRUE(h.ClickButton("ShowSecondryBanner_btn"));
  h.StepSeconds(0.5f);
  ASSERT_TRUE(Near(At({4, 20}), kBanner));
  const Vec2 hide = ScreenOf("HideBanner_btn");

  // Behind the interstitial the panel's button gets nothing, the press on it included.
  ShowFullScreen("ShowInter_btn");
  Tap(hide);
  EXPECT_TRUE(sim->fullScreenAdShowing());
  EXPECT_FALSE(ads->BannerHideCalled);
  Tap(CloseButton());
  h.Step();
  EXPECT_TRUE(Near(At({4, 20}), kBanner));  // the banner is still there under the closed ad

  // With the ad gone, the same press works.
  Tap(hide);
  h.Step();
  EXPECT_TRUE(ads->BannerHideCalled);
  EXPECT_FALSE(Near(At({4, 20}), kBanner));
}

}  // namespace
}  // namespace ads_test
