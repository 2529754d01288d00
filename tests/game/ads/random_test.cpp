// Seeded random SDK events in any order against random game calls: no crash, no handler registered
// twice, and no loaded flag without its ad object.
#include <random>

#include "game/ads/sample.h"
#include "tests/game/ads/ads_fixture.h"

namespace ads_test {
namespace {

// The flag checks run one way: a flag that says loaded needs an ad object behind it, while an
// object without its flag is fine, since its load may still be running. The checks are EXPECTs, so
// one call reports every broken rule of the step; the caller then stops on the first failing step.
void CheckInvariants(OrvelSDK& a, uint32_t seed, int step) {
  SCOPED_TRACE(::testing::Message() << "seed " << seed << " step " << step);
  // A null slot and a destroyed object both count as not live; null is tested first so that
  // destroyed() is not called through an empty pointer.
  auto live = [](const auto& p) { return p && !p->destroyed(); };
  if (a.IsBannerLoadedAdmob_P) { EXPECT_TRUE(live(a.bannerView_P)); }
  if (a.IsBannerLoadedAdmob) { EXPECT_TRUE(live(a.bannerView)); }
  if (a.IsIntersitialLoadedAdmob_P) { EXPECT_TRUE(live(a.interstitialAd_P)); }
  if (a.IsIntersitialLoadedAdmob) { EXPECT_TRUE(live(a.interstitialAd)); }
  if (a.IsRewardAdLoadedAdmob) { EXPECT_TRUE(live(a.rewardedAd)); }
  if (a.IsLoadedMrecAdmob) { EXPECT_TRUE(live(a.mrecViewAdmob)); }
  // Only the presence of the object is checked here, not whether it was destroyed.
  if (a.isRewardedInterLoaded) { EXPECT_NE(a.rewardedInterstitialAd, nullptr); }
  // Each handler at most once, on the global events and on each ad object of ours.
  using E = cw::max::MaxSdkCallbacks;
  // These events are static and shared by the whole process, so a repeated ServerInitialized (case
  // 14 below) that subscribed again would show here as a size of 2. Zero is allowed.
  EXPECT_LE(E::OnSdkInitializedEvent.size(), 1u);
  EXPECT_LE(E::Interstitial::OnAdLoadFailedEvent.size(), 1u);
  EXPECT_LE(E::Interstitial::OnAdHiddenEvent.size(), 1u);
  EXPECT_LE(E::Rewarded::OnAdReceivedRewardEvent.size(), 1u);
  EXPECT_LE(E::MRec::OnAdLoadFailedEvent.size(), 1u);
  // Raw pointers let the three slots share one loop without touching ownership; empty slots are
  // skipped.
  for (const auto* v : {a.bannerView.get(), a.bannerView_P.get(), a.mrecViewAdmob.get()})
    if (v) { EXPECT_LE(v->OnAdLoaded.size(), 1u); }
  for (const auto* i : {a.interstitialAd.get(), a.interstitialAd_P.get()})
    if (i) { EXPECT_LE(i->OnAdClosed.size(), 1u); }
  if (a.rewardedAd) { EXPECT_LE(a.rewardedAd->OnAdClosed.size(), 1u); }
  if (a.ad) { EXPECT_LE(a.ad->OnAdDidDismissFullScreenContent.size(), 1u); }
  if (a.rewardedInterstitialAd) {
    EXPECT_LE(a.rewardedInterstitialAd->OnAdDidDismissFullScreenContent.size(), 1u);
  }
}

// Each seed gets a fresh world: 2 and 4 run as development builds, 1 and 3 as release builds. A
// failure repeats from the seed and step in its trace, because every choice comes from this one
// generator.
TEST(AdsRandomTest, ThousandsOfEventsInAnyOrder) {
  for (uint32_t seed : {1u, 2u, 3u, 4u}) {
    AdWorld w(seed % 2 == 0);
    std::mt19937 rng(seed);
    // Gives 0 to n - 1. The remainder is taken unsigned, and n must not be 0.
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<uint32_t>(n)); };
    auto* panel = w.h.scene().CreateObject("Panel")->AddComponent<Sample>();
    panel->RewardObject = w.h.scene().CreateObject("Marker");
    // One run has no priority banner unit at all; it is cleared before Start so that start-up
    // already sees it empty.
    if (seed == 3) w.ads->commonIds.Priority_bannerAdmobID.clear();
    w.Start();
    for (int step = 0; step < 3000; ++step) {
      // About 1000 of the 3000 steps are game calls, 200 are network start-ups (2/3 x 1/10) and
      // 1800 are ad events.
      if (pick(3) == 0) {
        switch (pick(17)) {
          case 0:
            w.ads->ShowBanner();
            break;
          case 1:
            w.ads->ShowBannerBottom();
            break;
          case 2:
            w.ads->HideBanner();
            break;
          case 3:
            w.ads->RequestBannerSample();
            break;
          case 4:
            w.ads->ShowInterstitial();
            break;
          case 5:
            w.ads->RequestInterSample();
            break;
          case 6:
            w.ads->LoadRewardedAd();
            break;
          case 7:
            w.ads->ShowRewardedAd();
            break;
          case 8:
            w.ads->LoadRewardedInterstitialAd();
            break;
          case 9:
            w.ads->ShowRewardedInterstitialAd();
            break;
          case 10:
            w.ads->LoadAppOpenAd();
            break;
          case 11:
            w.ads->ShowAppOpenAd();
            break;
          case 12:
            w.ads->ShowMREC();
            break;
          case 13:
            w.ads->HideMREC();
            break;
          case 14:
            w.ads->ServerInitialized();
            break;
          case 15:
            panel->gameObject().SetActive(!panel->gameObject().activeSelf());
            break;
          case 16:  // written from outside, then used: one error line, a new request
            // The flag alone would break the first invariant when no live view is behind it, so
            // ShowBannerBottom has to settle it before CheckInvariants runs at the end of this
            // same step.
            w.ads->IsBannerLoadedAdmob_P = true;
            w.ads->ShowBannerBottom();
            break;
        }
      } else if (pick(10) == 0) {
        // A network may report its start again and again, also after its ads are already loading.
        w.sdk->CompleteInitialization(pick(2) ? Network::kAdMob : Network::kMax);
      } else {
        // Any event on any ad ever made, destroyed or not.
        std::vector<const LiveAd*> all;
        for (Network n : {Network::kAdMob, Network::kMax})
          for (AdFormat f :
               {AdFormat::kBanner, AdFormat::kMrec, AdFormat::kInterstitial, AdFormat::kRewarded,
                AdFormat::kRewardedInterstitial, AdFormat::kAppOpen})
            for (const LiveAd* ad : w.sdk->AdsOf(n, f)) all.push_back(ad);
        // With no ads yet, pick(0) would divide by zero.
        if (!all.empty()) {
          const uint64_t id = all[pick(static_cast<int>(all.size()))]->id;
          // Loaded and load-failed take two of the ten numbers each, so they come up twice as
          // often as the other events.
          switch (pick(10)) {
            case 0:
            case 1:
              w.sdk->DeliverLoaded(id);
              break;
            case 2:
            case 3:
              w.sdk->DeliverLoadFailed(id, {"no fill", 3});
              break;
            case 4:
              w.sdk->DeliverPresented(id);
              break;
            case 5:
              w.sdk->DeliverEarnedReward(id);
              break;
            case 6:
              w.sdk->DeliverDismissed(id);
              break;
            case 7:
              w.sdk->DeliverShowFailed(id, {"expired", 4});
              break;
            case 8:
              pick(2) ? w.sdk->DeliverClicked(id) : w.sdk->DeliverReturned(id);
              break;
            case 9:
              w.sdk->DeliverPaid(id, "USD", 1200);
              break;
          }
        }
      }
      // Time moves in only about a quarter of the steps, so several events often land within one
      // frame. The 3 s jump is longer than a first retry pause of 2 s.
      if (pick(4) == 0) w.h.StepSeconds(pick(2) ? cw::Harness::kFrame : 3.f);
      CheckInvariants(*w.ads, seed, step);
      // Ends the whole test, later seeds included, so the first broken step is not buried under
      // its consequences.
      if (::testing::Test::HasFailure()) return;
    }
  }
}

}  // namespace
}  // namespace ads_test
