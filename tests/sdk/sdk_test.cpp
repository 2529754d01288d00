// The SDK stand-ins: events, destroyed objects, the main-thread executor and the simulated backend.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>

#include "engine/core/engine.h"
#include "engine/harness/harness.h"
#include "engine/render/app_pause.h"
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
    // second is captured by reference because its value is only known once the next Add returns;
    // by the time Raise runs this line it holds that id.
    e.Remove(second);
    e.Add([&](int w) { seen.push_back(100 + w); });
  });
  second = e.Add([&](int v) { seen.push_back(-v); });
  e.Raise(1);
  // Only 1 is seen: -1 is missing because its listener was removed before its turn, and 101
  // because a listener added during a raise is not called by that raise.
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
  // The format follows from the size given to Create, so a medium rectangle is recorded as an MREC
  // although it was made as a BannerView.
  EXPECT_EQ(backend->Find(view->id())->format, sdk::AdFormat::kMrec);
  view->Destroy();
  // The second Destroy must stop in the view: the backend's count below stays at 1.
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
    // Checked inside the callback, as the phase is only meaningful while the queue is being run.
    // The zero before Step shows that ExecuteInUpdate does not call it on the spot.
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
  // Two separate ways to fail: a unit listed here fails by name, while a fill rate of 0 leaves a
  // whole format without fill, whatever the unit.
  config.failUnits = {"bad"};
  config.fillRate[sdk::AdFormat::kRewarded] = 0;
  sdk::InstallBackend(std::make_unique<sdk::SimulatedBackend>(config));
  std::vector<std::string> outcomes;
  auto good = admob::InterstitialAd::Create("good");
  auto bad = admob::InterstitialAd::Create("bad");
  auto empty = admob::RewardedAd::Create("r");
  for (auto* ad : {good.get(), bad.get()}) {
    // ad is captured by value, because the loop variable is gone when the event arrives frames
    // later; outcomes outlives the steps and is captured by reference.
    ad->OnAdLoaded.Add([&, ad] { outcomes.push_back(ad->unit() + " loaded"); });
    ad->OnAdFailedToLoad.Add(
        [&, ad](const sdk::AdError&) { outcomes.push_back(ad->unit() + " failed"); });
    ad->LoadAd({});
  }
  empty->OnAdFailedToLoad.Add(
      [&](const sdk::AdError& e) { outcomes.push_back("rewarded " + e.message); });
  empty->LoadAd({});
  // With a delay of 1 second, 0.9 leaves all three loads waiting and the further 0.2 makes 1.1,
  // past the delay. The outcomes then come in the order the loads were asked for.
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
  // Ownership goes to InstallBackend on the next line; the raw pointer is kept to ask about the
  // overlay and must not be used once another backend is installed.
  auto* sim = new sdk::SimulatedBackend(config);
  sdk::InstallBackend(std::unique_ptr<sdk::Backend>(sim));
  // The first pass closes the ad early and expects no reward; the second waits 5.1 seconds, past
  // the 5 configured, and expects exactly one. Both expect a single close.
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
    // Copied out of the list, so the close button's place is still at hand after more frames have
    // run.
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
    // The same press that was swallowed under the ad is left alone once the ad is gone; otherwise
    // the game would stay deaf to input.
    EXPECT_FALSE(sdk::InterceptPointerForAds({PointerEvent::Kind::kDown, {10, 10}}));
  }
  sdk::InstallBackend(nullptr);
}

// A backend made before the harness lands in the test program's own state, which the run never
// sees (it would get the simulated backend, whose ads load and show by themselves): the harness
// refuses to boot, naming what was made too early. Made after it, it is the backend the run uses.
TEST(ScriptedBackendTest, MadeBeforeTheHarnessItIsRefusedByName) {
  // The order is the point here: the test program marks its state as each test starts, so a
  // backend made now, before any Harness, counts as the test's own.
  sdk::ScopedScriptedBackend early;
  try {
    Harness h;
    ADD_FAILURE() << "the harness booted over a backend made before it";
  } catch (const std::logic_error& e) {
    EXPECT_EQ(std::string(e.what()),
              "Harness: \"SDK backend\" made before the harness booted, where the run never sees it; "
              "make it after the Harness");
  }
}

TEST(ScriptedBackendTest, MadeAfterTheHarnessItIsTheRunsBackend) {
  Harness h;
  sdk::ScopedScriptedBackend sdk;
  EXPECT_EQ(&sdk::CurrentBackend(), &*sdk);
  auto banner = admob::BannerView::Create(
      "b", admob::AdSize::CurrentOrientationAnchoredAdaptiveBanner(admob::AdSize::kFullWidth),
      admob::AdPosition::kBottom);
  banner->LoadAd({});
  EXPECT_EQ(sdk->Loading().size(), 1u) << "the load reached the scripted backend, and waits there";
}

// A full-screen ad pauses the app as an ad's activity does on a phone, from the moment it is up
// until it is gone however it goes; banners never do.
TEST(ScriptedBackendTest, AFullScreenAdPausesTheAppUntilItIsClosedFailsOrIsDestroyed) {
  Harness h;
  sdk::ScopedScriptedBackend sdk;
  auto banner = admob::BannerView::Create(
      "b", admob::AdSize::CurrentOrientationAnchoredAdaptiveBanner(admob::AdSize::kFullWidth),
      admob::AdPosition::kBottom);
  banner->LoadAd({});
  sdk->DeliverLoaded(sdk->Latest(sdk::Network::kAdMob, sdk::AdFormat::kBanner)->id);
  banner->Show();
  // The banner is loaded and shown before any full-screen ad, so a pause seen later can only come
  // from the interstitials.
  EXPECT_FALSE(AppPause::paused());

  using Ending = std::function<void(uint64_t)>;
  // Each ending takes the id as an argument because every pass of the loop makes a new ad.
  const std::pair<const char*, Ending> endings[] = {
      {"closed", [&](uint64_t id) { sdk->DeliverDismissed(id); }},
      {"failed", [&](uint64_t id) { sdk->DeliverShowFailed(id, {"gone", 1}); }},
      {"destroyed", [&](uint64_t id) { sdk->Destroy(id); }},
  };
  for (const auto& [how, end] : endings) {
    SCOPED_TRACE(how);
    auto ad = admob::InterstitialAd::Create("i");
    ad->LoadAd({});
    const uint64_t id = sdk->Latest(sdk::Network::kAdMob, sdk::AdFormat::kInterstitial)->id;
    sdk->DeliverLoaded(id);
    ad->Show();
    sdk->DeliverPresented(id);
    EXPECT_TRUE(AppPause::paused(AppPause::Reason::kFullScreenAd));
    const double before = h.engine().clock().unscaledTime;
    h.Step(30);
    EXPECT_EQ(h.engine().clock().unscaledTime, before) << "frames under the ad have no time";
    end(id);
    EXPECT_FALSE(AppPause::paused());
    // One frame after the ending is enough to show that time moves again, from the value it was
    // held at for 30 frames.
    h.Step();
    EXPECT_GT(h.engine().clock().unscaledTime, before);
  }
  // Focus lost and regained under an ad leaves the ad's pause in place.
  auto ad = admob::InterstitialAd::Create("i");
  ad->LoadAd({});
  const uint64_t id = sdk->Latest(sdk::Network::kAdMob, sdk::AdFormat::kInterstitial)->id;
  sdk->DeliverLoaded(id);
  ad->Show();
  sdk->DeliverPresented(id);
  // Set works on a reason of its own, apart from kFullScreenAd, so clearing it must not clear the
  // ad's. paused() without an argument still answers true until the ad is dismissed.
  AppPause::Set(true);
  AppPause::Set(false);
  EXPECT_TRUE(AppPause::paused());
  sdk->DeliverDismissed(id);
  EXPECT_FALSE(AppPause::paused());
}

TEST(SimulatedBackendTest, EventLogAndConfigErrors) {
  Harness h;
  {
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before LoadConfig reads it.
    std::ofstream(std::filesystem::path(h.dataDir()) / "sdk-simulation.json")
        << R"({"loadDelaySeconds": "soon", "seed": 7, "x": 1})";
  }
  const auto config = sdk::SimulatedBackend::LoadConfig();
  EXPECT_EQ(config.seed, 7u);
  EXPECT_EQ(config.loadDelaySeconds, 1.0);
  // One error is for the delay given as text, which falls back to 1.0, and one for the unknown key
  // x. The good seed beside them is still taken.
  EXPECT_EQ(h.log().Count(LogLevel::kError), 2u);
  sdk::InstallBackend(std::make_unique<sdk::SimulatedBackend>(config));
  firebase::FirebaseAnalytics::LogEvent("MainMenu_PlayButton_0");
  std::ifstream in(std::filesystem::path(h.dataDir()) / "analytics-events.log");
  std::string line;
  std::getline(in, line);
  EXPECT_TRUE(line.ends_with("\tMainMenu_PlayButton_0")) << line;
  sdk::InstallBackend(nullptr);
}

TEST(SimulatedBackendTest, OutOfRangeConfigValuesKeepTheirDefaultsWithOneLineEach) {
  const struct {
    std::string text;
    const char* expected;
  } cases[] = {
      {R"({"initDelaySeconds": 1e300})", "\"initDelaySeconds\" must be a number of seconds from 0 to 86400"},
      {R"({"rewardSeconds": -1})", "\"rewardSeconds\" must be a number of seconds"},
      {R"({"seed": 18446744073709551615})", "\"seed\" must be a whole number from 0 to 4294967295"},
      {R"({"seed": 4294967296})", "\"seed\" must be a whole number"},
      {"{\"fillRate\":\n 1e400}", "not valid JSON at line 2"},
      {std::string(1000, '[') + std::string(1000, ']'), "nested deeper than 128"},
  };
  for (const auto& c : cases) {
    Harness h;  // a run each: the same line twice in one run is written once
    std::ofstream(std::filesystem::path(h.dataDir()) / "sdk-simulation.json") << c.text;
    // Drops whatever booting wrote, so the count below covers LoadConfig alone.
    h.log().Clear();
    const auto config = sdk::SimulatedBackend::LoadConfig();
    EXPECT_EQ(config.initDelaySeconds, 0.5) << c.text;
    EXPECT_EQ(config.rewardSeconds, 5) << c.text;
    EXPECT_EQ(config.seed, 1u) << c.text;
    // Asserted rather than expected, because the next line reads the first log text for its
    // failure message.
    ASSERT_EQ(h.log().Count(LogLevel::kError), 1u) << c.text;
    EXPECT_TRUE(h.log().Contains(LogLevel::kError, c.expected)) << h.log().Texts()[0];
  }
}

TEST(SimulatedBackendTest, EventLogKeepsOneLinePerEventAndRotatesAtItsLimit) {
  Harness h;
  sdk::SimulationConfig config;
  config.eventLog = h.dataDir() + "/events.log";
  config.eventLogLimitBytes = 200;
  sdk::InstallBackend(std::make_unique<sdk::SimulatedBackend>(config));
  // The line break, tab and escape character must be written as visible backslash sequences; a raw
  // line break would let one event name pass for two log entries.
  firebase::FirebaseAnalytics::LogEvent("Ad_unit\n2026-01-01 00:00:00\tforged\x1b[2J");
  {
    std::ifstream in(config.eventLog);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0].ends_with("\tAd_unit\\n2026-01-01 00:00:00\\tforged\\x1b[2J")) << lines[0];
  }
  for (int i = 0; i < 40; ++i) firebase::FirebaseAnalytics::LogEvent("Wash_" + std::to_string(i));
  const auto old = std::filesystem::path(config.eventLog + ".1");
  ASSERT_TRUE(std::filesystem::exists(old));
  // The 40 bytes on top of the limit leave room for a line that carries the file past 200.
  EXPECT_LT(std::filesystem::file_size(config.eventLog), 200u + 40u);
  EXPECT_LT(std::filesystem::file_size(old), 200u + 40u);
  std::ifstream in(config.eventLog);
  std::string last;
  for (std::string l; std::getline(in, l);) last = l;
  EXPECT_TRUE(last.ends_with("\tWash_39")) << "the newest event is in the current log: " << last;
  sdk::InstallBackend(nullptr);
}

}  // namespace
