// Banners, interstitials, rewarded, rewarded interstitials, app-open and MREC: the edge cases.
#include <functional>

#include "tests/game/ads/ads_fixture.h"

namespace ads_test {
namespace {

using P = cw::admob::AdPosition;

// --- banners ------------------------------------------------------------------------------------

TEST_F(AdsTest, BannerPriorityFirstAndShownAgainWithoutARequestAtTheSamePosition) {
  Start();
  ads->ShowBannerBottom();
  // An ad's id is its handle for the rest of the test: destroyed ads stay findable, so
  // sdk->Find(first.id) can still report the state after the service has dropped the view.
  const LiveAd& first = Latest(Network::kAdMob, AdFormat::kBanner);
  EXPECT_EQ(first.unit, "real-banner-P-1111111");
  EXPECT_EQ(first.position, static_cast<int>(P::kBottomLeft));
  sdk->DeliverLoaded(first.id);
  EXPECT_TRUE(ads->isBannerAdmobShowed_P);
  // Hiding keeps the loaded view. The next show at the same position makes it visible again, so
  // the Create count stays at 1 instead of reaching 2.
  ads->HideBanner();
  EXPECT_FALSE(sdk->Find(first.id)->visible);
  ads->ShowBannerBottom();
  EXPECT_EQ(Count("BannerView.Create"), 1u);
  EXPECT_TRUE(sdk->Find(first.id)->visible);
  // A change of position destroys it and asks for a new priority banner at top-left.
  ads->ShowBanner();
  EXPECT_EQ(sdk->Find(first.id)->state, AdState::kDestroyed);
  const LiveAd& second = Latest(Network::kAdMob, AdFormat::kBanner);
  EXPECT_NE(second.id, first.id);
  EXPECT_EQ(second.position, static_cast<int>(P::kTopLeft));
  EXPECT_EQ(second.unit, "real-banner-P-1111111");
}

// The wish to hide must outlive the load. Hide calls are counted over the whole test, so the early
// HideBanner and the later load together make exactly one, and the view must not appear when it
// loads.
TEST_F(AdsTest, BannerHiddenBeforeItLoadsIsHiddenWhenItLoads) {
  Start();
  ads->ShowBannerBottom();
  ads->HideBanner();
  const LiveAd& view = Latest(Network::kAdMob, AdFormat::kBanner);
  sdk->DeliverLoaded(view.id);
  EXPECT_EQ(Count("BannerView.Hide"), 1u);
  EXPECT_FALSE(sdk->Find(view.id)->visible);
}

TEST_F(AdsTest, BannerFallsBackToTheNormalUnitOnceThenWaitsForTheNextShow) {
  Start();
  ads->ShowBannerBottom();
  // No frame is stepped between this failure and the next lookup, so the normal unit has to be
  // requested inside the failure handler itself, at the position the priority banner had.
  sdk->DeliverLoadFailed(Latest(Network::kAdMob, AdFormat::kBanner).id, {"no fill", 3});
  const LiveAd& normal = Latest(Network::kAdMob, AdFormat::kBanner);
  EXPECT_EQ(normal.unit, "real-banner-2222222");
  EXPECT_EQ(normal.position, static_cast<int>(P::kBottomLeft));
  sdk->DeliverLoadFailed(normal.id, {"no fill", 3});
  EXPECT_EQ(Count("BannerView.Create"), 2u);  // no timed retry
  // 70 s is longer than the 64 s cap on the pauses of the formats that do retry, so a banner retry
  // on that schedule would have shown up as a third Create.
  h.StepSeconds(70);
  EXPECT_EQ(Count("BannerView.Create"), 2u);
  // After both units have failed, a new show starts the order over with the priority unit rather
  // than staying on the normal one.
  ads->ShowBannerBottom();
  EXPECT_EQ(Latest(Network::kAdMob, AdFormat::kBanner).unit, "real-banner-P-1111111");
}

// A view that is still loading is not reused, unlike a loaded one: the second show destroys it and
// creates another, even at the same position.
TEST_F(AdsTest, BannerSecondShowWhileLoadingReplacesTheLoadingView) {
  Start();
  ads->ShowBannerBottom();
  const uint64_t loading = Latest(Network::kAdMob, AdFormat::kBanner).id;
  ads->ShowBannerBottom();
  EXPECT_EQ(sdk->Find(loading)->state, AdState::kDestroyed);
  EXPECT_EQ(Count("BannerView.Create"), 2u);
  // The old view is destroyed once; later steps that destroy it again have no effect.
  ads->RequestBannerSample();
  ads->ShowBannerBottom();
  // For each Destroy call, counts the Destroy calls that carry the same ad id. A second destroy of
  // one view gives 2 and fails, while destroying different views once each passes.
  for (const auto& call : sdk->CallsNamed("BannerView.Destroy"))
    EXPECT_EQ(std::count_if(sdk->calls().begin(), sdk->calls().end(),
                            [&](const auto& c) {
                              return c.name == "BannerView.Destroy" &&
                                     c.Arg("ad") == call.Arg("ad");
                            }),
              1);
}

// The normal unit is only a fallback from a failed priority load. With no priority unit there is
// no load to fail, so it is not tried either. The repeated show and the change of position check
// that no later call gets round this.
TEST_F(AdsTest, BannerEmptyPriorityUnitMeansNoBannerAtAll) {
  ads->commonIds.Priority_bannerAdmobID.clear();
  Start();
  ads->ShowBannerBottom();
  ads->ShowBannerBottom();
  ads->ShowBanner();
  EXPECT_EQ(Count("BannerView.Create"), 0u);
}

// Here the normal unit is requested directly, without a failed priority load. The priority view is
// destroyed although it has loaded, so that the two banners do not share the screen.
TEST_F(AdsTest, RequestBannerSampleReplacesThePriorityBannerWithANormalOne) {
  Start();
  ads->ShowBanner();
  const uint64_t priority = Latest(Network::kAdMob, AdFormat::kBanner).id;
  sdk->DeliverLoaded(priority);
  ads->RequestBannerSample();
  EXPECT_EQ(sdk->Find(priority)->state, AdState::kDestroyed);
  EXPECT_EQ(Latest(Network::kAdMob, AdFormat::kBanner).unit, "real-banner-2222222");
  EXPECT_EQ(Latest(Network::kAdMob, AdFormat::kBanner).position, static_cast<int>(P::kTopLeft));
}

// --- interstitials ------------------------------------------------------------------------------

TEST(AdsFormatTest, InterstitialOrderIsPriorityThenNormalThenMax) {
  struct Case {
    bool priority, normal, max;
    const char* shown;  // the call expected, or nullptr for none
    const char* unit;
  };
  // Each row takes away the ad that won the row before. In the second, normal and MAX are loaded
  // and normal must win. Both AdMob ads go through InterstitialAd.Show, so only the unit tells
  // them apart.
  const Case cases[] = {
      {true, true, true, "InterstitialAd.Show", "real-inter-P-3333333"},
      {false, true, true, "InterstitialAd.Show", "real-inter-4444444"},
      {false, false, true, "MaxSdk.ShowInterstitial", "max-inter-bbbbbbb"},
      {false, false, false, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    AdWorld w;
    w.Start();
    // Start requests the priority unit first and the normal one second, and the indexes below rely
    // on that order. MAX has its own ad, found by unit.
    const auto inters = w.sdk->AdsOf(Network::kAdMob, AdFormat::kInterstitial);
    ASSERT_EQ(inters.size(), 2u);
    if (c.priority) w.sdk->DeliverLoaded(inters[0]->id);
    if (c.normal) w.sdk->DeliverLoaded(inters[1]->id);
    if (c.max) w.sdk->DeliverLoaded(w.MaxAd(AdFormat::kInterstitial, "max-inter-bbbbbbb")->id);
    w.sdk->ClearCalls();
    w.ads->ShowInterstitial();
    // Adding both networks catches a show that reaches AdMob and MAX at once: the sum would be 2,
    // not 1.
    size_t shows = w.Count("InterstitialAd.Show") + w.Count("MaxSdk.ShowInterstitial");
    if (!c.shown) {
      EXPECT_EQ(shows, 0u);
      continue;
    }
    ASSERT_EQ(shows, 1u);
    EXPECT_EQ(w.sdk->CallsNamed(c.shown)[0].Arg("unit"), c.unit);
  }
}

// The closed ad is destroyed at once, but its replacement is requested only in the next frame.
// Until then the second show must be served by the normal ad, which is already loaded.
TEST_F(AdsTest, InterstitialClosedIsReplacedAtTheNextFrameWhileTheNormalOneServes) {
  Start();
  const auto inters = sdk->AdsOf(Network::kAdMob, AdFormat::kInterstitial);
  const uint64_t priority = inters[0]->id, normal = inters[1]->id;
  sdk->DeliverLoaded(priority);
  sdk->DeliverLoaded(normal);
  ads->ShowInterstitial();
  sdk->DeliverPresented(priority);
  sdk->DeliverDismissed(priority);
  EXPECT_EQ(sdk->Find(priority)->state, AdState::kDestroyed);
  sdk->ClearCalls();
  ads->ShowInterstitial();
  EXPECT_EQ(sdk->CallsNamed("InterstitialAd.Show").at(0).Arg("ad"), std::to_string(normal));
  // The calls were cleared after the close, so a request made during the close would be missing
  // from this list. Only one made since then can be found at index 0.
  h.Step();
  EXPECT_EQ(sdk->CallsNamed("InterstitialAd.Create").at(0).Arg("unit"), "real-inter-P-3333333");
}

// The single Create is the normal unit's. Asking again adds none, neither for the empty priority
// unit nor for the normal one still loading, and two frames are stepped so that a request put off
// to a later frame would be counted.
TEST_F(AdsTest, InterstitialEmptyPriorityUnitIsTriedOnceForTheRun) {
  ads->commonIds.Priority_interAdmobID.clear();
  Start();
  EXPECT_EQ(Count("InterstitialAd.Create"), 1u);
  ads->RequestInterSample();
  h.Step(2);
  EXPECT_EQ(Count("InterstitialAd.Create"), 1u);
}

// --- retries ------------------------------------------------------------------------------------

// Each format that retries a failed load: pauses of 2, 4, 8 ... s, capped at 64 s, and a load heard
// starts the pauses again at 2 s.
TEST(AdsFormatTest, FailedLoadsAreRetriedAfterDoublingPausesCappedAtSixtyFourSeconds) {
  struct Case {
    const char* what;
    std::function<uint64_t(AdWorld&)> current;  // the ad whose load fails
    const char* retryCall;
    // Pointers to members let one routine read a different counter and flag of the service for
    // each format. A null loaded pointer means that the format has no flag to check.
    int OrvelSDK::*attempts;
    bool OrvelSDK::*loaded = nullptr;  // the format's loaded flag, where it has one
  };
  const Case cases[] = {
      {"AdMob interstitial",
       [](AdWorld& w) {
         // Every retry creates a new ad, so the newest one is the one to fail. The unit check
         // guards against picking the priority ad, which sits in the same list.
         const LiveAd* ad = w.sdk->AdsOf(Network::kAdMob, AdFormat::kInterstitial).back();
         EXPECT_EQ(ad->unit, "real-inter-4444444");
         return ad->id;
       },
       "InterstitialAd.Create", &OrvelSDK::retryAttemptInterAdmob},
      {"MAX interstitial",
       [](AdWorld& w) { return w.MaxAd(AdFormat::kInterstitial, "max-inter-bbbbbbb")->id; },
       "MaxSdk.LoadInterstitial", &OrvelSDK::retryAttemptInterstitial},
      {"MAX MREC", [](AdWorld& w) { return w.MaxAd(AdFormat::kMrec, "max-mrec-ddddddd")->id; },
       "MaxSdk.CreateMRec", &OrvelSDK::retryAttemptMrec, &OrvelSDK::mrecAdstatusLoaded},
  };
  // Fails the current ad, then looks just before and just after the pause ends. For 8 s it expects
  // no retry at 7.9 s and exactly one at 8.1 s. The retry leaves a new load under way, which the
  // next call can fail.
  auto FailAndWait = [](AdWorld& w, const Case& c, float pause) {
    SCOPED_TRACE(pause);
    w.sdk->DeliverLoadFailed(c.current(w), {"no fill", 3});
    if (c.loaded) {
      EXPECT_FALSE(w.ads->*c.loaded);
    }
    w.sdk->ClearCalls();
    w.h.StepSeconds(pause - 0.1f);
    EXPECT_EQ(w.Count(c.retryCall), 0u) << "too early";
    w.h.StepSeconds(0.2f);
    EXPECT_EQ(w.Count(c.retryCall), 1u);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AdWorld w;
    w.Start();
    // The second 64 tests the cap: without it the seventh pause would be 128 s, and no retry would
    // come by 64.1 s.
    for (float pause : {2, 4, 8, 16, 32, 64, 64}) FailAndWait(w, c, pause);
    w.sdk->DeliverLoaded(c.current(w));
    EXPECT_EQ(w.ads->*c.attempts, 0);
    if (c.loaded) {
      EXPECT_TRUE(w.ads->*c.loaded);
    }
    // The counter was seen to be 0 above. This round shows that the pause follows it, since it is
    // 2 s again and not 64.
    FailAndWait(w, c, 2);
  }
}

// --- rewarded -----------------------------------------------------------------------------------

TEST_F(AdsTest, RewardRaisedAtTheCloseOnlyIfEarned) {
  Start();
  int rewards = 0;
  ads->OnRewardAdReward.AddListener([&] { ++rewards; });
  // The earned round comes first on purpose: the second uses the same service, so an earned mark
  // left over from the first would raise a reward here and fail.
  for (bool earned : {true, false}) {
    SCOPED_TRACE(earned);
    ads->ShowRewardedAd();  // nothing loaded: nothing happens
    // Count covers the whole test. The second round therefore expects 1, the show made in the
    // first round, and not 0.
    EXPECT_EQ(Count("RewardedAd.Show"), earned ? 0u : 1u);
    ads->LoadRewardedAd();
    h.Step();
    const uint64_t id = Latest(Network::kAdMob, AdFormat::kRewarded).id;
    sdk->DeliverLoaded(id);
    ads->ShowRewardedAd();
    const int before = rewards;
    sdk->DeliverPresented(id);
    if (earned) sdk->DeliverEarnedReward(id);
    EXPECT_EQ(rewards, before);  // not before the close
    sdk->DeliverDismissed(id);
    EXPECT_EQ(rewards - before, earned ? 1 : 0);
    EXPECT_FALSE(ads->IsRewardAdLoadedAdmob);
  }
}

// The networks differ in when they reward: AdMob waits for the close, MAX raises the event as soon
// as the reward arrives. A MAX close must therefore not raise it a second time.
TEST_F(AdsTest, MaxRewardIsRaisedAtTheRewardBeforeTheCloseAndAdMobGoesFirst) {
  Start();
  int rewards = 0;
  ads->OnRewardAdReward.AddListener([&] { ++rewards; });
  ads->LoadRewardedAd();
  ads->LoadRewardedAd();  // under way: no second AdMob request, MAX asked again
  h.Step();
  EXPECT_EQ(Count("RewardedAd.Create"), 1u);
  EXPECT_EQ(Count("MaxSdk.LoadRewardedAd"), 2u);
  const uint64_t admob = Latest(Network::kAdMob, AdFormat::kRewarded).id;
  const uint64_t max = MaxAd(AdFormat::kRewarded, "max-reward-ccccccc")->id;
  sdk->DeliverLoaded(admob);
  sdk->DeliverLoaded(max);
  ads->ShowRewardedAd();
  EXPECT_EQ(Count("RewardedAd.Show"), 1u);
  // Showing the AdMob ad must leave the loaded MAX ad untouched, because the next show depends on
  // it.
  EXPECT_TRUE(ads->IsRewardAdLoadedApplovin);
  sdk->DeliverDismissed(admob);
  ads->ShowRewardedAd();
  EXPECT_EQ(Count("MaxSdk.ShowRewardedAd"), 1u);
  sdk->DeliverPresented(max);
  sdk->DeliverEarnedReward(max);
  EXPECT_EQ(rewards, 1);
  sdk->DeliverDismissed(max);
  EXPECT_EQ(rewards, 1);
  // Two of the three loads come from the LoadRewardedAd calls above, the third from the close.
  EXPECT_EQ(sdk->CallsNamed("MaxSdk.LoadRewardedAd").size(), 3u);  // closed: the next one loads
}

TEST_F(AdsTest, RewardedInterstitialRewardsThroughItsCallbackAndLogs) {
  cw::Application::SetDevelopmentBuild(true);
  Start();
  int rewards = 0;
  ads->OnRewardAdReward.AddListener([&] { ++rewards; });
  ads->LoadRewardedInterstitialAd();
  sdk->DeliverLoadFailed(Latest(Network::kAdMob, AdFormat::kRewardedInterstitial).id,
                         {"No fill.", 3});
  // The log text is matched letter for letter, spelling included, so a change to the message in
  // the service has to be made here too.
  EXPECT_TRUE(h.log().Contains(cw::LogLevel::kWarning, "Rewarded Inter Faild to laod : No fill."));
  EXPECT_TRUE(h.log().Contains(cw::LogLevel::kWarning, " Error code: 3"));
  ads->LoadRewardedInterstitialAd();
  const uint64_t id = Latest(Network::kAdMob, AdFormat::kRewardedInterstitial).id;
  sdk->DeliverLoaded(id);
  EXPECT_TRUE(ads->IsRewardedInterstitialLoaded());
  ads->ShowRewardedInterstitialAd();
  sdk->DeliverPresented(id);
  EXPECT_TRUE(h.log().Contains(cw::LogLevel::kInfo, "Rewarded interstitial ad has presented."));
  // The reward is raised right here, before the close is delivered, as with MAX rewarded ads and
  // unlike AdMob rewarded ones.
  sdk->DeliverEarnedReward(id);
  EXPECT_EQ(rewards, 1);
  EXPECT_TRUE(h.log().Contains(cw::LogLevel::kInfo, "User win reward"));
  EXPECT_FALSE(ads->IsRewardedInterstitialLoaded());
  // Used and not reloaded: shown again, and no handler of ours is on it.
  sdk->DeliverDismissed(id);
  EXPECT_FALSE(h.log().Contains("dismissed presentation"));
  ads->ShowRewardedInterstitialAd();
  EXPECT_EQ(Count("RewardedInterstitialAd.Show"), 2u);
}

// --- app-open -----------------------------------------------------------------------------------

TEST_F(AdsTest, AppOpenShownOnceAndNeverWhileOnScreen) {
  ads->ShowAppOpenAd();  // nothing loaded
  EXPECT_EQ(Count("AppOpenAd.Show"), 0u);
  Start();
  const uint64_t id = Latest(Network::kAdMob, AdFormat::kAppOpen).id;
  sdk->DeliverLoaded(id);
  ads->ShowAppOpenAd();
  // Between the request to show and the presented event the ad is not on screen yet, so a check of
  // that event alone would let this second show through.
  ads->ShowAppOpenAd();  // asked already, not yet presented
  sdk->DeliverPresented(id);
  ads->ShowAppOpenAd();
  EXPECT_EQ(Count("AppOpenAd.Show"), 1u);
  EXPECT_TRUE(h.log().Contains(cw::LogLevel::kWarning, "Displayed app open ad"));
  // Drops the load made by Start, so the one counted below is the load started by the close
  // itself, with no frame stepped in between.
  sdk->ClearCalls();
  sdk->DeliverDismissed(id);
  EXPECT_TRUE(h.log().Contains(cw::LogLevel::kWarning, "Closed app open ad"));
  EXPECT_FALSE(ads->isShowingAd);
  EXPECT_EQ(ads->ad, nullptr);
  EXPECT_EQ(Count("AppOpenAd.LoadAd"), 1u);
}

TEST_F(AdsTest, AppOpenFailureToPresentLogsBothLinesAndLoadsAnother) {
  Start();
  const uint64_t id = Latest(Network::kAdMob, AdFormat::kAppOpen).id;
  sdk->DeliverLoaded(id);
  ads->ShowAppOpenAd();
  sdk->ClearCalls();
  // The ad never gets a presented event here. The failure has to do the same clean-up as a close:
  // drop the ad and request the next one at once.
  sdk->DeliverShowFailed(id, {"expired", 4});
  EXPECT_TRUE(h.log().Contains(cw::LogLevel::kInfo, "Failed to present the ad (reason: expired)"));
  EXPECT_TRUE(h.log().Contains(cw::LogLevel::kWarning, "Failed to present the ad"));
  EXPECT_EQ(ads->ad, nullptr);
  EXPECT_EQ(Count("AppOpenAd.LoadAd"), 1u);
  // An empty unit: only the load line.
  ads->commonIds.appOpenAdmobID.clear();
  h.log().Clear();
  ads->LoadAppOpenAd();
  // Comparing the whole list also rules out an added error or warning line.
  EXPECT_EQ(h.log().Texts(), std::vector<std::string>{"appOpenLoadEvent"});
}

// --- MREC ---------------------------------------------------------------------------------------

TEST(AdsFormatTest, MrecFallsBackToMaxOnlyWhenMaxIsLoadedAndNoHideWasAsked) {
  struct Case {
    bool maxLoaded, hideFirst;
    size_t maxShows, admobRequestsAtOnce;
  };
  // The trace shows the two flags as digits, so the rows read 10, 11 and 00. In 10 MAX takes over,
  // in 11 the earlier hide forbids it, and in 00 MAX has nothing to show.
  for (const Case c : {Case{true, false, 1, 0}, Case{true, true, 0, 0}, Case{false, false, 0, 0}}) {
    SCOPED_TRACE(::testing::Message() << c.maxLoaded << c.hideFirst);
    AdWorld w;
    w.Start();
    if (c.maxLoaded) w.sdk->DeliverLoaded(w.MaxAd(AdFormat::kMrec, "max-mrec-ddddddd")->id);
    w.ads->ShowMREC();
    if (c.hideFirst) w.ads->HideMREC();
    w.sdk->ClearCalls();
    w.sdk->DeliverLoadFailed(w.Latest(Network::kAdMob, AdFormat::kMrec).id, {"no fill", 3});
    EXPECT_EQ(w.Count("MaxSdk.ShowMRec"), c.maxShows);
    EXPECT_EQ(w.Count("BannerView.Create"), c.admobRequestsAtOnce);
    // Without the fallback the first network is asked again after a pause, not at once.
    w.h.StepSeconds(2.1f);
    // This follows maxLoaded, not maxShows: in row 11 MAX is not shown, yet AdMob is not asked
    // again after the 2 s pause either. AdMob MRECs are banner views, hence the BannerView call.
    EXPECT_EQ(w.Count("BannerView.Create"), c.maxLoaded ? 0u : 1u);
  }
}

// A hide that arrives while the AdMob MREC is loading does two things: it goes to MAX at once, and
// it is remembered, so the AdMob view is hidden when it loads. The later show uses that same view.
TEST_F(AdsTest, MrecHiddenBeforeLoadIsHiddenOnLoadAndHideGoesToMaxOtherwise) {
  Start();
  ads->ShowMREC();
  ads->HideMREC();
  EXPECT_EQ(Count("MaxSdk.HideMRec"), 1u);  // the AdMob MREC is not on screen yet
  const uint64_t id = Latest(Network::kAdMob, AdFormat::kMrec).id;
  sdk->DeliverLoaded(id);
  EXPECT_FALSE(ads->isMrecAdmobShowed);
  EXPECT_EQ(Count("BannerView.Hide"), 1u);
  ads->ShowMREC();
  EXPECT_TRUE(sdk->Find(id)->visible);
  EXPECT_EQ(Latest(Network::kAdMob, AdFormat::kMrec).unit, "real-mrec-7777777");
}

}  // namespace
}  // namespace ads_test
