// The SDK stand-ins: events, destroyed objects, the main-thread executor and the simulated backend.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/engine.h"
#include "engine/harness/harness.h"
#include "sdk/admob.h"
#include "sdk/applovin_max.h"
#include "sdk/firebase.h"
#include "sdk/scripted_backend.h"
#include "sdk/simulated_backend.h"

namespace {

using namespace cw;

TEST(SdkEventTest, ListenerRemovedDuringRaiseIsNotCalledAfterwards) {
  sdk::Event<int> e;
  std::vector<int> seen;
  uint64_t second = 0;
  e.Add([&](int v) {
    seen.push_back(v);
    e.Remove(second);
    e.Add([&](int w) { seen.push_back(100 + w); });
  });
  second = e.Add([&](int v) { seen.push_back(-v); });
  e.Raise(1);
  EXPECT_EQ(seen, std::vector<int>{1});
  EXPECT_FALSE(e.Remove(second));
}

TEST(AdmobStandInTest, DestroyedViewIgnoresCallsAndDestroyingAgainDoesNothing) {
  Harness h;
  sdk::ScopedScriptedBackend backend;
  auto view = admob::BannerView::Create("unit", admob::AdSize::MediumRectangle(),
                                        admob::AdPosition::kBottomLeft);
  int loaded = 0;
  view->OnAdLoaded.Add([&] { ++loaded; });
  view->LoadAd(admob::AdRequest().AddExtra("npa", "1"));
  EXPECT_EQ(backend->CallsNamed("BannerView.LoadAd").at(0).Arg("npa"), "1");
  EXPECT_EQ(backend->Find(view->id())->format, sdk::AdFormat::kMrec);
  view->Destroy();
  view->Destroy();
  view->Show();
  EXPECT_EQ(backend->CountCalls("BannerView.Destroy"), 1u);
  EXPECT_EQ(backend->CountCalls("BannerView.Show"), 0u);
  EXPECT_FALSE(backend->DeliverLoaded(view->id()));  // a destroyed ad says nothing
  EXPECT_EQ(loaded, 0);
}

TEST(AdmobStandInTest, ExecutorRunsAtTheNextFrameUpdate) {
  Harness h;
  int ran = 0;
  admob::MobileAdsEventExecutor::ExecuteInUpdate([&] {
    EXPECT_EQ(h.engine().phase(), FramePhase::kMainThreadQueue);
    ++ran;
  });
  EXPECT_EQ(ran, 0);
  h.Step();
  EXPECT_EQ(ran, 1);
}

TEST(SimulatedBackendTest, LoadsAfterTheDelayWithConfiguredFailures) {
  Harness h;
  sdk::SimulationConfig config;
  config.loadDelaySeconds = 1;
  config.failUnits = {"bad"};
  config.fillRate[sdk::AdFormat::kRewarded] = 0;
  sdk::InstallBackend(std::make_unique<sdk::SimulatedBackend>(config));
  std::vector<std::string> outcomes;
  auto good = admob::InterstitialAd::Create("good");
  auto bad = admob::InterstitialAd::Create("bad");
  auto empty = admob::RewardedAd::Create("r");
  for (auto* ad : {good.get(), bad.get()}) {
    ad->OnAdLoaded.Add([&, ad] { outcomes.push_back(ad->unit() + " loaded"); });
    ad->OnAdFailedToLoad.Add(
        [&, ad](const sdk::AdError&) { outcomes.push_back(ad->unit() + " failed"); });
    ad->LoadAd({});
  }
  empty->OnAdFailedToLoad.Add(
      [&](const sdk::AdError& e) { outcomes.push_back("rewarded " + e.message); });
  empty->LoadAd({});
  h.StepSeconds(0.9f);
  EXPECT_TRUE(outcomes.empty());
  h.StepSeconds(0.2f);
  EXPECT_EQ(outcomes, (std::vector<std::string>{"good loaded", "bad failed", "rewarded No fill."}));
  sdk::InstallBackend(nullptr);
}

TEST(SimulatedBackendTest, RewardOnlyWhenWatchedToTheEndAndInputTakenWhileUp) {
  Harness h;
  sdk::SimulationConfig config;
  config.loadDelaySeconds = 0;
  config.rewardSeconds = 5;
  auto* sim = new sdk::SimulatedBackend(config);
  sdk::InstallBackend(std::unique_ptr<sdk::Backend>(sim));
  for (bool watchToEnd : {false, true}) {
    auto ad = admob::RewardedAd::Create("unit");
    int rewards = 0, closes = 0;
    ad->OnUserEarnedReward.Add([&](const admob::Reward&) { ++rewards; });
    ad->OnAdClosed.Add([&] { ++closes; });
    ad->LoadAd({});
    h.Step(2);
    ad->Show();
    h.Step(2);
    ASSERT_TRUE(sim->fullScreenAdShowing());
    const sdk::AdOverlay o = sim->Overlays().back();
    EXPECT_NE(o.label.find("TEST AD"), std::string::npos);
    EXPECT_TRUE(sdk::InterceptPointerForAds(
        {PointerEvent::Kind::kDown, {10, 10}}));  // not the close button
    EXPECT_TRUE(sim->fullScreenAdShowing());
    if (watchToEnd) h.StepSeconds(5.1f);
    sdk::InterceptPointerForAds({PointerEvent::Kind::kDown, {o.closeX + 1, o.closeY + 1}});
    EXPECT_FALSE(sim->fullScreenAdShowing());
    EXPECT_EQ(rewards, watchToEnd ? 1 : 0);
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(sdk::InterceptPointerForAds({PointerEvent::Kind::kDown, {10, 10}}));
  }
  sdk::InstallBackend(nullptr);
}

TEST(SimulatedBackendTest, EventLogAndConfigErrors) {
  Harness h;
  {
    std::ofstream(h.dataDir() / "sdk-simulation.json")
        << R"({"loadDelaySeconds": "soon", "seed": 7, "x": 1})";
  }
  const auto config = sdk::SimulatedBackend::LoadConfig();
  EXPECT_EQ(config.seed, 7u);
  EXPECT_EQ(config.loadDelaySeconds, 1.0);
  EXPECT_EQ(h.log().Count(LogLevel::kError), 2u);
  sdk::InstallBackend(std::make_unique<sdk::SimulatedBackend>(config));
  firebase::FirebaseAnalytics::LogEvent("MainMenu_PlayButton_0");
  std::ifstream in(h.dataDir() / "analytics-events.log");
  std::string line;
  std::getline(in, line);
  EXPECT_TRUE(line.ends_with("\tMainMenu_PlayButton_0")) << line;
  sdk::InstallBackend(nullptr);
}

}  // namespace
