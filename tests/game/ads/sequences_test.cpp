// What each step asks of the two SDKs, in order; the lines it writes and in which builds; the
// retries the other tables leave out; and what the service leaves on the SDKs when it goes.
#include <functional>

#include "tests/game/ads/ads_fixture.h"

namespace ads_test {
namespace {

// The calls since the last ClearCalls, each as its name, its unit and (views) its position.
std::vector<std::string> Calls(AdWorld& w) {
  std::vector<std::string> out;
  for (const auto& c : w.sdk->calls()) {
    std::string line = c.name;
    // Gives lines such as "BannerView.Create real-mrec-7777777 @4"; a call without a unit stays a
    // bare name, such as "MobileAds.Initialize".
    if (c.HasArg("unit")) line += " " + c.Arg("unit");
    if (c.HasArg("position")) line += " @" + c.Arg("position");
    out.push_back(line);
  }
  return out;
}

// If there is no such ad, Latest records a test failure and the id of a blank LiveAd comes back.
// Look the id up again after a step that makes a new ad, since the answer then changes.
uint64_t LatestId(AdWorld& w, Network n, AdFormat f) { return w.Latest(n, f).id; }
// Counts in order of registration. After AdWorld::Start, 0 is the priority interstitial and 1 the
// normal one; after RequestInterSample on its own the two are the other way round. An index that
// does not exist throws.
uint64_t Inter(AdWorld& w, size_t i) {
  return w.sdk->AdsOf(Network::kAdMob, AdFormat::kInterstitial).at(i)->id;
}

// `before` builds the situation, `act` is the step under test, and `calls` is the full list it
// must produce: a missing, extra or reordered call fails the row.
struct OrderCase {
  const char* what;
  bool development;
  std::function<void(AdWorld&)> before;  // then the calls are cleared
  std::function<void(AdWorld&)> act;
  std::vector<std::string> calls;
};

// The numbers after @ are the positions passed to the SDK: in these rows ShowBanner asks for 2 and
// ShowBannerBottom for 4.
const OrderCase kOrderCases[] = {
    {"start-up, release build", false, [](AdWorld&) {},
     [](AdWorld& w) { w.ads->ServerInitialized(); },
     {"MobileAds.SetRequestConfiguration", "MobileAds.Initialize", "MaxSdk.SetSdkKey",
      "MaxSdk.InitializeSdk"}},
    {"start-up, development build", true, [](AdWorld&) {},
     [](AdWorld& w) { w.ads->ServerInitialized(); },
     {"MobileAds.SetRequestConfiguration", "MobileAds.Initialize", "MaxSdk.SetSdkKey",
      "MaxSdk.SetTestDeviceAdvertisingIdentifiers", "MaxSdk.InitializeSdk"}},
    {"first network started", false, [](AdWorld& w) { w.ads->ServerInitialized(); },
     [](AdWorld& w) {
       // The first network's loads are queued, so the frames belong to the act; without them the
       // interstitials would be missing from the list. The second network's row below needs no
       // step, because its calls are made inside the callback.
       w.sdk->CompleteInitialization(Network::kAdMob);
       w.h.Step(2);
     },
     {"AppOpenAd.LoadAd real-appopen-6666666", "InterstitialAd.Create real-inter-P-3333333",
      "InterstitialAd.LoadAd real-inter-P-3333333", "InterstitialAd.Create real-inter-4444444",
      "InterstitialAd.LoadAd real-inter-4444444"}},
    {"second network started", false, [](AdWorld& w) { w.ads->ServerInitialized(); },
     [](AdWorld& w) { w.sdk->CompleteInitialization(Network::kMax); },
     {"MaxSdk.LoadInterstitial max-inter-bbbbbbb", "MaxSdk.CreateMRec max-mrec-ddddddd @6"}},
    {"banner moved to the top", false,
     [](AdWorld& w) {
       // The banner has to be up at the bottom first. Moving it is then a destroy and a new
       // request for the same unit, not a change of position on the live view.
       w.Start();
       w.ads->ShowBannerBottom();
       w.sdk->DeliverLoaded(LatestId(w, Network::kAdMob, AdFormat::kBanner));
     },
     [](AdWorld& w) { w.ads->ShowBanner(); },
     {"BannerView.Destroy real-banner-P-1111111", "BannerView.Create real-banner-P-1111111 @2",
      "BannerView.LoadAd real-banner-P-1111111"}},
    {"priority banner asked for while the fallback is up", false,
     [](AdWorld& w) {
       // LatestId names two different ads here. The failure of the priority banner makes the
       // service request the normal one, which is then the latest and is the one that loads.
       w.Start();
       w.ads->ShowBannerBottom();
       w.sdk->DeliverLoadFailed(LatestId(w, Network::kAdMob, AdFormat::kBanner), {"no fill", 3});
       w.sdk->DeliverLoaded(LatestId(w, Network::kAdMob, AdFormat::kBanner));
     },
     [](AdWorld& w) { w.ads->ShowBannerBottom(); },
     {"BannerView.Destroy real-banner-2222222", "BannerView.Create real-banner-P-1111111 @4",
      "BannerView.LoadAd real-banner-P-1111111"}},
    {"banner hidden", false,
     [](AdWorld& w) {
       // The view must be loaded and showing for Hide to reach it. The expected list has no
       // Destroy: hiding keeps the view.
       w.Start();
       w.ads->ShowBannerBottom();
       w.sdk->DeliverLoaded(LatestId(w, Network::kAdMob, AdFormat::kBanner));
     },
     [](AdWorld& w) { w.ads->HideBanner(); }, {"BannerView.Hide real-banner-P-1111111"}},
    {"test panel's interstitial request", false, [](AdWorld& w) { w.ads->ServerInitialized(); },
     [](AdWorld& w) {
       // Neither network has reported its start in this row, yet the requests go out. The normal
       // interstitial is asked for before the priority one, the reverse of start-up.
       w.ads->RequestInterSample();
       w.h.Step();
     },
     {"MaxSdk.LoadInterstitial max-inter-bbbbbbb", "InterstitialAd.Create real-inter-4444444",
      "InterstitialAd.LoadAd real-inter-4444444", "InterstitialAd.Create real-inter-P-3333333",
      "InterstitialAd.LoadAd real-inter-P-3333333"}},
    {"interstitial shown and closed", false,
     [](AdWorld& w) {
       // Only the priority interstitial is loaded, so it is the one shown. Closing it destroys it
       // and queues a replacement, and the Step in the act lets that new request reach the list.
       w.Start();
       w.sdk->DeliverLoaded(Inter(w, 0));
     },
     [](AdWorld& w) {
       w.ads->ShowInterstitial();
       w.sdk->DeliverPresented(Inter(w, 0));
       w.sdk->DeliverDismissed(Inter(w, 0));
       w.h.Step();
     },
     {"InterstitialAd.Show real-inter-P-3333333", "InterstitialAd.Destroy real-inter-P-3333333",
      "InterstitialAd.Create real-inter-P-3333333", "InterstitialAd.LoadAd real-inter-P-3333333"}},
    {"no interstitial loaded", false, [](AdWorld& w) { w.Start(); },
     [](AdWorld& w) { w.ads->ShowInterstitial(); },
     {"MaxSdk.IsInterstitialReady max-inter-bbbbbbb"}},
    {"rewarded asked for", false, [](AdWorld& w) { w.Start(); },
     [](AdWorld& w) {
       w.ads->LoadRewardedAd();
       w.h.Step();
     },
     {"MaxSdk.LoadRewardedAd max-reward-ccccccc", "RewardedAd.Create real-reward-5555555",
      "RewardedAd.LoadAd real-reward-5555555"}},
    {"rewarded shown from the second network", false,
     [](AdWorld& w) {
       // Only the MAX ad is loaded, so the service asks MAX whether it is ready and shows that
       // one; the AdMob rewarded ad gets no call.
       w.Start();
       w.ads->LoadRewardedAd();
       w.sdk->DeliverLoaded(w.MaxAd(AdFormat::kRewarded, "max-reward-ccccccc")->id);
     },
     [](AdWorld& w) { w.ads->ShowRewardedAd(); },
     {"MaxSdk.IsRewardedAdReady max-reward-ccccccc", "MaxSdk.ShowRewardedAd max-reward-ccccccc"}},
    {"MREC asked for, then hidden before it loads", false, [](AdWorld& w) { w.Start(); },
     [](AdWorld& w) {
       // The AdMob view is not on screen yet, so it gets no Hide call of its own; only the MAX box
       // is told to hide.
       w.ads->ShowMREC();
       w.ads->HideMREC();
     },
     {"BannerView.Create real-mrec-7777777 @4", "BannerView.LoadAd real-mrec-7777777",
      "MaxSdk.HideMRec max-mrec-ddddddd"}},
    {"MREC fails while the second network's is loaded", false,
     [](AdWorld& w) {
       // The MAX box is ready before the AdMob request fails, so the failure callback itself
       // destroys the AdMob view and shows the MAX one, with no frame in between.
       w.Start();
       w.sdk->DeliverLoaded(w.MaxAd(AdFormat::kMrec, "max-mrec-ddddddd")->id);
       w.ads->ShowMREC();
     },
     [](AdWorld& w) {
       w.sdk->DeliverLoadFailed(LatestId(w, Network::kAdMob, AdFormat::kMrec), {"no fill", 3});
     },
     {"BannerView.Destroy real-mrec-7777777", "MaxSdk.ShowMRec max-mrec-ddddddd"}},
};

TEST(AdsSequenceTest, EachStepAsksTheSdksInItsOrder) {
  for (const OrderCase& c : kOrderCases) {
    SCOPED_TRACE(c.what);
    AdWorld w(c.development);
    c.before(w);
    // Drops the calls of the setup, so that only those of the act are compared.
    w.sdk->ClearCalls();
    c.act(w);
    EXPECT_EQ(Calls(w), c.calls);
  }
}

// `text` is the complete line, not a part of it. With `developmentOnly` set, the row also demands
// that a release build does not write it.
struct LineCase {
  const char* what;
  cw::LogLevel level;
  std::string text;
  bool developmentOnly;
  std::function<void(AdWorld&)> act;  // after a full start-up
};

// Needs no request of its own: start-up has already asked for the app-open ad, which only waits
// for its load to complete.
void LoadAndShowAppOpen(AdWorld& w) {
  w.sdk->DeliverLoaded(LatestId(w, Network::kAdMob, AdFormat::kAppOpen));
  w.ads->ShowAppOpenAd();
}

// The request registers its ad at once, so the id can be read without a frame in between. It is
// returned so that callers can send later events to this same ad.
uint64_t LoadRewardedInter(AdWorld& w) {
  w.ads->LoadRewardedInterstitialAd();
  const uint64_t id = LatestId(w, Network::kAdMob, AdFormat::kRewardedInterstitial);
  w.sdk->DeliverLoaded(id);
  return id;
}

// Interstitial `i` shown and closed: its replacement is queued, so the slot holds a destroyed ad.
void CloseInter(AdWorld& w, size_t i) {
  // Expects no other interstitial to be loaded, so that ShowInterstitial picks this one: with `i`
  // = 1 the priority slot is not loaded and the normal ad is shown. No frame is run, as the next
  // one would put the replacement into the slot.
  w.sdk->DeliverLoaded(Inter(w, i));
  w.ads->ShowInterstitial();
  w.sdk->DeliverDismissed(Inter(w, i));
}

const cw::LogLevel kInfo = cw::LogLevel::kInfo, kWarning = cw::LogLevel::kWarning,
                   kError = cw::LogLevel::kError;

// The row "rewarded interstitial asked for" takes its unit from a default DataCountainer: a
// development build requests the test unit, not the one set by ConfigureAllUnits.
const LineCase kLineCases[] = {
    {"priority banner loaded", kWarning, "priority Admob banner loaded", true,
     [](AdWorld& w) {
       w.ads->ShowBannerBottom();
       w.sdk->DeliverLoaded(LatestId(w, Network::kAdMob, AdFormat::kBanner));
     }},
    {"normal banner loaded", kWarning, "Normal Admob banner loaded", true,
     [](AdWorld& w) {
       // Requests the normal banner directly, so the latest banner is the normal one without a
       // failed priority load first.
       w.ads->RequestBannerSample();
       w.sdk->DeliverLoaded(LatestId(w, Network::kAdMob, AdFormat::kBanner));
     }},
    {"priority interstitial shown", kWarning, "Priority Admob interstitial shown", true,
     [](AdWorld& w) {
       w.sdk->DeliverLoaded(Inter(w, 0));
       w.ads->ShowInterstitial();
     }},
    {"normal interstitial shown", kWarning, "Normal Admob interstitial shown", true,
     [](AdWorld& w) {
       // Index 1 is the normal interstitial. The priority one stays unloaded, so the service
       // passes over it.
       w.sdk->DeliverLoaded(Inter(w, 1));
       w.ads->ShowInterstitial();
     }},
    {"rewarded interstitial asked for", kInfo,
     "Rew Inter requested:" + DataCountainer{}.RewardedInterstitialAdmobTestID, true,
     [](AdWorld& w) { w.ads->LoadRewardedInterstitialAd(); }},
    {"rewarded interstitial load failed", kWarning, " Error code: 3", true,
     [](AdWorld& w) {
       w.ads->LoadRewardedInterstitialAd();
       w.sdk->DeliverLoadFailed(LatestId(w, Network::kAdMob, AdFormat::kRewardedInterstitial),
                                {"no fill", 3});
     }},
    {"rewarded interstitial failed to present", kInfo,
     "Rewarded interstitial ad has failed to present.", false,
     [](AdWorld& w) {
       // The failure comes after the show call and in place of the presented event, so the ad
       // never gets on screen.
       const uint64_t id = LoadRewardedInter(w);
       w.ads->ShowRewardedInterstitialAd();
       w.sdk->DeliverShowFailed(id, {"expired", 4});
     }},
    {"rewarded interstitial dismissed", kInfo,
     "Rewarded interstitial ad has dismissed presentation.", false,
     [](AdWorld& w) {
       const uint64_t id = LoadRewardedInter(w);
       w.ads->ShowRewardedInterstitialAd();
       w.sdk->DeliverPresented(id);
       w.sdk->DeliverDismissed(id);
     }},
    {"rewarded interstitial paid", kInfo, "Rewarded interstitial ad has received a paid event.",
     false, [](AdWorld& w) { w.sdk->DeliverPaid(LoadRewardedInter(w), "USD", 1200); }},
    {"app-open load failed", kInfo, "Failed to load the ad. (reason: no fill)", false,
     [](AdWorld& w) {
       // The app-open ad was requested during start-up, so it can fail without being asked for
       // here.
       w.sdk->DeliverLoadFailed(LatestId(w, Network::kAdMob, AdFormat::kAppOpen), {"no fill", 3});
     }},
    {"app-open impression", kWarning, "Recorded ad impression", false,
     [](AdWorld& w) {
       LoadAndShowAppOpen(w);
       w.sdk->DeliverImpression(LatestId(w, Network::kAdMob, AdFormat::kAppOpen));
     }},
    {"app-open paid", kInfo, "Received paid event. (currency: USD, value: 1200", false,
     [](AdWorld& w) {
       LoadAndShowAppOpen(w);
       w.sdk->DeliverPaid(LatestId(w, Network::kAdMob, AdFormat::kAppOpen), "USD", 1200);
     }},
    // Flags written from outside that no ad object backs: one error line, and the step goes on.
    {"priority banner flag without a view", kError,
     "OrvelSDK: the priority banner counts as loaded but has no live view; requesting a new one",
     false,
     [](AdWorld& w) {
       w.ads->ShowBannerBottom();
       w.ads->RequestBannerSample();  // destroys the priority view
       // Set last, when the view is already destroyed. Set earlier, the flag would have had a live
       // view behind it and no error line would be due.
       w.ads->IsBannerLoadedAdmob_P = true;
       w.ads->ShowBannerBottom();
     }},
    {"priority banner on screen without a view", kError,
     "OrvelSDK: the priority banner counts as on screen but has no view to hide", false,
     [](AdWorld& w) {
       // Start-up asks for no banner, so there is no view at all behind this flag.
       w.ads->isBannerAdmobShowed_P = true;
       w.ads->HideBanner();
     }},
    {"normal banner on screen without a view", kError,
     "OrvelSDK: the normal banner counts as on screen but has no view to hide", false,
     [](AdWorld& w) {
       w.ads->isBannerAdmobShowed = true;
       w.ads->HideBanner();
     }},
    {"priority interstitial flag on a destroyed ad", kError,
     "OrvelSDK: the priority interstitial counts as loaded but has no live ad; trying the next "
     "source",
     false,
     [](AdWorld& w) {
       // After start-up the slot holds a live ad that is still loading. Closing it first leaves a
       // destroyed one, which is the state this row needs.
       CloseInter(w, 0);
       w.ads->IsIntersitialLoadedAdmob_P = true;
       w.ads->ShowInterstitial();
     }},
    {"normal interstitial flag on a destroyed ad", kError,
     "OrvelSDK: the normal interstitial counts as loaded but has no live ad; trying the next "
     "source",
     false,
     [](AdWorld& w) {
       CloseInter(w, 1);
       w.ads->IsIntersitialLoadedAdmob = true;
       w.ads->ShowInterstitial();
     }},
    {"rewarded flag without an ad", kError,
     "OrvelSDK: the rewarded ad counts as loaded but has no live ad; trying the next source",
     false,
     [](AdWorld& w) {
       // Start-up requests no rewarded ad, so the slot is empty and the flag alone makes the
       // mismatch.
       w.ads->IsRewardAdLoadedAdmob = true;
       w.ads->ShowRewardedAd();
     }},
    {"MREC flag without a view", kError,
     "OrvelSDK: the MREC counts as loaded but has no live view; requesting a new one", false,
     [](AdWorld& w) {
       // The MREC created at start-up is the MAX one; the AdMob view does not exist until ShowMREC
       // asks for it.
       w.ads->IsLoadedMrecAdmob = true;
       w.ads->ShowMREC();
     }},
    {"MREC on screen without a view", kError,
     "OrvelSDK: the MREC counts as on screen but has no view to hide", false,
     [](AdWorld& w) {
       w.ads->isMrecAdmobShowed = true;
       w.ads->HideMREC();
     }},
};

// Every row runs in a fresh world for each of the two builds, so flags and ads left by one row
// cannot affect the next.
TEST(AdsSequenceTest, EachLineAtItsLevelAndOnlyInTheBuildsThatWriteIt) {
  for (const LineCase& c : kLineCases) {
    for (bool development : {true, false}) {
      SCOPED_TRACE(std::string(c.what) + (development ? " (development)" : " (release)"));
      AdWorld w(development);
      w.Start();
      // Start-up may write lines of its own; without this they could satisfy or spoil the check.
      w.h.log().Clear();
      c.act(w);
      // False only for a development-only line in a release build, where the line must be absent;
      // the other three combinations must write it.
      const bool expected = development || !c.developmentOnly;
      EXPECT_EQ(w.h.log().Contains(c.level, c.text), expected);
      // The line is one of its own, not a fragment of another.
      if (expected) {
        const auto texts = w.h.log().Texts(c.level);
        EXPECT_NE(std::find(texts.begin(), texts.end(), c.text), texts.end());
      }
    }
  }
}

// The pauses before a failed load is asked again, for the formats the doubling table leaves out;
// and a second failure before the pause is over still makes one retry, not two.
TEST(AdsSequenceTest, OtherRetriesDoubleTheirPausesAndNeverPileUp) {
  // `ask` makes the first request, or does nothing where start-up has already made it. `current`
  // is called again before each failure, because a retry can put a new ad with a new id in place
  // of the failed one. `attempts` points to the format's own counter, so one loop can read all
  // three.
  struct Case {
    const char* what;
    std::function<void(AdWorld&)> ask;
    std::function<uint64_t(AdWorld&)> current;
    const char* retryCall;
    int OrvelSDK::*attempts;
  };
  const Case cases[] = {
      {"priority AdMob interstitial", [](AdWorld&) {},
       [](AdWorld& w) {
         // Both AdMob interstitials are in this list, so the latest entry may be the normal one.
         // Searching from the end by unit finds the newest priority ad.
         const auto all = w.sdk->AdsOf(Network::kAdMob, AdFormat::kInterstitial);
         for (auto it = all.rbegin(); it != all.rend(); ++it)
           if ((*it)->unit == "real-inter-P-3333333") return (*it)->id;
         ADD_FAILURE() << "no priority interstitial";
         // The type is spelled out because a lambda with a deduced result needs the same type from
         // each return, and the id is a uint64_t.
         return uint64_t{0};
       },
       "InterstitialAd.Create", &OrvelSDK::retryAttemptInterAdmob_P},
      {"MAX rewarded", [](AdWorld& w) { w.ads->LoadRewardedAd(); },
       [](AdWorld& w) { return w.MaxAd(AdFormat::kRewarded, "max-reward-ccccccc")->id; },
       "MaxSdk.LoadRewardedAd", &OrvelSDK::retryAttemptReward},
      {"AdMob MREC", [](AdWorld& w) { w.ads->ShowMREC(); },
       [](AdWorld& w) { return LatestId(w, Network::kAdMob, AdFormat::kMrec); }, "BannerView.Create",
       &OrvelSDK::retryAttemptMrecAdmob},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AdWorld w;
    w.Start();
    c.ask(w);
    w.h.Step();
    for (int failures = 1; failures <= 7; ++failures) {
      SCOPED_TRACE(failures);
      w.sdk->DeliverLoadFailed(c.current(w), {"no fill", 3});
      EXPECT_EQ(w.ads->*c.attempts, failures);
      // Gives 2, 4, 8, 16 and 32 s for failures 1 to 5, then 64 s for the sixth and seventh, which
      // shows that the pause stops growing.
      const float pause = failures < 6 ? static_cast<float>(1 << failures) : 64.f;
      // Clears after the failure, so calls made inside its callback do not count as a retry.
      w.sdk->ClearCalls();
      // Stops 0.1 s short of the pause, where no retry may have happened; the 0.2 s below then
      // crosses it.
      w.h.StepSeconds(pause - 0.1f);
      EXPECT_EQ(w.Count(c.retryCall), 0u) << "too early";
      w.h.StepSeconds(0.2f);
      EXPECT_EQ(w.Count(c.retryCall), 1u);
    }
    // A load that succeeds sets the counter back to 0, so the double failure below starts from the
    // shortest pause again.
    w.sdk->DeliverLoaded(c.current(w));
    EXPECT_EQ(w.ads->*c.attempts, 0);
    // Kept in a variable so that both failures hit the same ad, before any retry can replace it.
    const uint64_t failing = c.current(w);
    w.sdk->DeliverLoadFailed(failing, {"no fill", 3});
    w.sdk->DeliverLoadFailed(failing, {"no fill", 3});
    w.sdk->ClearCalls();
    // Longer than the longest pause, so a second retry queued by the second failure would have
    // fired by now and made the count 2.
    w.h.StepSeconds(64.1f);
    EXPECT_EQ(w.Count(c.retryCall), 1u);
  }
}

// The MAX events are static and outlive the service, so a handler left on them would still be
// called after its object is gone. Start and the rewarded request come first, to have the service
// in full use when it is destroyed.
TEST_F(AdsTest, TheServiceGoneLeavesNothingOnTheSecondNetworksEvents) {
  Start();
  ads->LoadRewardedAd();
  cw::GameObject::Destroy(&ads->gameObject());
  h.Step();
  using E = cw::max::MaxSdkCallbacks;
  EXPECT_EQ(E::OnSdkInitializedEvent.size(), 0u);
  for (size_t n : {E::Interstitial::OnAdLoadedEvent.size(), E::Interstitial::OnAdHiddenEvent.size(),
                   E::Rewarded::OnAdLoadedEvent.size(), E::Rewarded::OnAdReceivedRewardEvent.size(),
                   E::MRec::OnAdLoadedEvent.size(), E::MRec::OnAdCollapsedEvent.size()})
    EXPECT_EQ(n, 0u);
  // What the networks still say afterwards reaches nobody.
  sdk->ClearCalls();
  // With the service alive, a failed load would lead to a retry. The 3 s below outlast a first
  // pause of 2 s, so a timer left behind would show up as a call.
  sdk->DeliverLoadFailed(MaxAd(AdFormat::kInterstitial, "max-inter-bbbbbbb")->id, {"no fill", 3});
  sdk->DeliverLoaded(sdk->AdsOf(Network::kAdMob, AdFormat::kInterstitial).at(0)->id);
  h.StepSeconds(3);
  // Any call at all fails the test, whether a retry, a show or a destroy.
  EXPECT_TRUE(sdk->calls().empty());
}

}  // namespace
}  // namespace ads_test
