// Start-up: the consent extra, the unit each request uses, repeated start-ups, the ad config file.
#include <fstream>
#include <functional>

#include "engine/settings/player_prefs.h"
#include "tests/game/ads/ads_fixture.h"

namespace ads_test {
namespace {

// Every first-network load made so far, whatever the format.
std::vector<cw::sdk::SdkCall> AdmobLoads(cw::sdk::ScriptedBackend& sdk) {
  std::vector<cw::sdk::SdkCall> out;
  for (const auto& c : sdk.calls())
    if (c.name.ends_with(".LoadAd")) out.push_back(c);
  return out;
}

void AskForEveryFormat(OrvelSDK& ads, cw::Harness& h) {
  ads.ShowBannerBottom();
  ads.LoadRewardedAd();
  ads.LoadRewardedInterstitialAd();
  ads.ShowMREC();
  h.Step();
}

TEST(AdsStartTest, NpaExtraIsTheStoredAnswerReadAgainOnlyAtTheNextStart) {
  struct Case {
    const char* stored;  // nullptr: nothing stored
    const char* expected;
  };
  // Text that is not an answer is never sent: it reads as no answer.
  for (const Case c : {Case{nullptr, "0"}, Case{"0", "0"}, Case{"1", "1"}, Case{"yes", "0"},
                       Case{"", "0"}, Case{"1\n", "0"}}) {
    SCOPED_TRACE(c.stored ? c.stored : "(none)");
    AdWorld w;
    if (c.stored) cw::PlayerPrefs::SetString("npa", c.stored);
    w.Start();
    AskForEveryFormat(*w.ads, w.h);
    const auto loads = AdmobLoads(*w.sdk);
    // Interstitials (2), app-open, banner, rewarded, rewarded interstitial, MREC.
    ASSERT_EQ(loads.size(), 7u);
    for (const auto& l : loads) EXPECT_EQ(l.Arg("npa"), c.expected) << l.name;
  }
  AdWorld w;
  cw::PlayerPrefs::SetString("npa", "1");
  w.Start();
  auto& sdk = w.sdk;
  auto& ads = w.ads;
  // A changed answer waits for the next start-up.
  cw::PlayerPrefs::SetString("npa", "0");
  ads->LoadAppOpenAd();
  EXPECT_EQ(sdk->CallsNamed("AppOpenAd.LoadAd").back().Arg("npa"), "1");
  ads->ServerInitialized();
  ads->LoadAppOpenAd();
  EXPECT_EQ(sdk->CallsNamed("AppOpenAd.LoadAd").back().Arg("npa"), "0");
}

struct UnitCase {
  const char* format;
  std::function<void(OrvelSDK&)> ask;
  const char* loadCall;
  std::string DataCountainer::*test;
  std::string DataCountainer::*real;
};

const UnitCase kUnitCases[] = {
    {"priority banner", [](OrvelSDK& a) { a.ShowBannerBottom(); }, "BannerView.LoadAd",
     &DataCountainer::BannerAdmobTestID, &DataCountainer::Priority_bannerAdmobID},
    {"normal banner", [](OrvelSDK& a) { a.RequestBannerSample(); }, "BannerView.LoadAd",
     &DataCountainer::BannerAdmobTestID, &DataCountainer::bannerAdmobID},
    {"rewarded", [](OrvelSDK& a) { a.LoadRewardedAd(); }, "RewardedAd.LoadAd",
     &DataCountainer::RewardAdmobTestID, &DataCountainer::rewardAdmobID},
    {"rewarded interstitial", [](OrvelSDK& a) { a.LoadRewardedInterstitialAd(); },
     "RewardedInterstitialAd.LoadAd", &DataCountainer::RewardedInterstitialAdmobTestID,
     &DataCountainer::rewardedInterAdmobID},
    {"app-open", [](OrvelSDK& a) { a.LoadAppOpenAd(); }, "AppOpenAd.LoadAd",
     &DataCountainer::AppOpenAdmobTestID, &DataCountainer::appOpenAdmobID},
    {"MREC", [](OrvelSDK& a) { a.ShowMREC(); }, "BannerView.LoadAd",
     &DataCountainer::MrecAdmobTestID, &DataCountainer::mrecAdmobID},
};

TEST(AdsStartTest, DevelopmentBuildsUseTheTestUnitsAndReleaseBuildsTheRealOnes) {
  for (bool development : {true, false}) {
    for (const UnitCase& c : kUnitCases) {
      SCOPED_TRACE(std::string(c.format) + (development ? " (development)" : " (release)"));
      AdWorld w(development);
      w.ads->ServerInitialized();
      w.sdk->ClearCalls();
      c.ask(*w.ads);
      w.h.Step();
      const auto loads = w.sdk->CallsNamed(c.loadCall);
      ASSERT_EQ(loads.size(), 1u);
      EXPECT_EQ(loads[0].Arg("unit"), w.ads->commonIds.*(development ? c.test : c.real));
    }
  }
  // Interstitials are asked for at start-up, the priority one first: told apart in a release
  // build, where the two units differ (a development build uses one test unit for both).
  {
    AdWorld release(false);
    release.Start();
    const auto created = release.sdk->CallsNamed("InterstitialAd.Create");
    ASSERT_EQ(created.size(), 2u);
    EXPECT_EQ(created[0].Arg("unit"), "real-inter-P-3333333");
    EXPECT_EQ(created[1].Arg("unit"), "real-inter-4444444");
  }
  AdWorld w(true);
  auto& sdk = w.sdk;
  auto& ads = w.ads;
  auto Count = [&](const char* call) { return w.Count(call); };
  w.Start();
  const auto created = sdk->CallsNamed("InterstitialAd.Create");
  ASSERT_EQ(created.size(), 2u);
  EXPECT_EQ(created[0].Arg("unit"), ads->commonIds.InterAdmobTestID);
  EXPECT_EQ(created[1].Arg("unit"), ads->commonIds.InterAdmobTestID);
  // The identifier properties report the real units whatever the build.
  EXPECT_EQ(ads->GetAdmobInter_P_Id(), "real-inter-P-3333333");
  EXPECT_EQ(ads->GetAdmobBanner_P_Id(), "real-banner-P-1111111");
  // The second network always uses its configured unit; its test device id only in development.
  EXPECT_EQ(sdk->CallsNamed("MaxSdk.LoadInterstitial").back().Arg("unit"), "max-inter-bbbbbbb");
  EXPECT_EQ(Count("MaxSdk.SetTestDeviceAdvertisingIdentifiers"), 1u);
}

TEST_F(AdsTest, EmptyRealUnitsMakeNoRequestExceptTheRewardedInterstitial) {
  cw::Application::SetDevelopmentBuild(true);
  ads->commonIds = DataCountainer{};  // only the test defaults
  Start();
  AskForEveryFormat(*ads, h);
  ads->LoadAppOpenAd();
  ads->ShowBanner();
  h.Step(2);
  for (const char* call :
       {"BannerView.Create", "InterstitialAd.Create", "RewardedAd.Create", "AppOpenAd.LoadAd",
        "MaxSdk.LoadInterstitial", "MaxSdk.LoadRewardedAd", "MaxSdk.CreateMRec"})
    EXPECT_EQ(Count(call), 0u) << call;
  const auto rewardedInter = sdk->CallsNamed("RewardedInterstitialAd.LoadAd");
  ASSERT_EQ(rewardedInter.size(), 1u);
  EXPECT_EQ(rewardedInter[0].Arg("unit"), DataCountainer{}.RewardedInterstitialAdmobTestID);
  EXPECT_TRUE(h.log().Contains(cw::LogLevel::kInfo,
                               "Rew Inter requested:ca-app-pub-3940256099942544/5354046379"));
  // Release build, empty unit: still requested, with the empty unit.
  cw::Application::SetDevelopmentBuild(false);
  ads->ServerInitialized();
  sdk->ClearCalls();
  sdk->DeliverLoadFailed(sdk->Latest(Network::kAdMob, AdFormat::kRewardedInterstitial)->id,
                         {"no fill", 3});
  ads->LoadRewardedInterstitialAd();
  ASSERT_EQ(Count("RewardedInterstitialAd.LoadAd"), 1u);
  EXPECT_EQ(sdk->CallsNamed("RewardedInterstitialAd.LoadAd")[0].Arg("unit"), "");
}

TEST_F(AdsTest, RepeatedStartRegistersEveryHandlerOnceAndDoesNotDoubleLoads) {
  Start();
  ads->ServerInitialized();
  ads->ServerInitialized();
  sdk->ClearCalls();
  // One notification per start of the second network.
  EXPECT_EQ(sdk->CompleteInitialization(Network::kMax), 2);
  EXPECT_EQ(Count("MaxSdk.LoadInterstitial"),
            2u);  // one per notification, not one per registration
  using E = cw::max::MaxSdkCallbacks;
  EXPECT_EQ(E::OnSdkInitializedEvent.size(), 1u);
  EXPECT_EQ(E::Interstitial::OnAdLoadFailedEvent.size(), 1u);
  EXPECT_EQ(E::Rewarded::OnAdReceivedRewardEvent.size(), 1u);
  EXPECT_EQ(E::MRec::OnAdLoadFailedEvent.size(), 1u);
  // The second network's failures stay heard, by one handler: one retry, not one per start.
  const std::string unit = ads->commonIds.interApplovinID;
  sdk->DeliverLoadFailed(MaxAd(AdFormat::kInterstitial, unit)->id, {"no fill", 204});
  EXPECT_EQ(ads->retryAttemptInterstitial, 1);
  sdk->ClearCalls();
  h.StepSeconds(2.1f);
  EXPECT_EQ(Count("MaxSdk.LoadInterstitial"), 1u);
}

TEST_F(AdsTest, SecondStartClearsLoadedFlagsButKeepsRequestedOnes) {
  Start();
  sdk->DeliverLoaded(Latest(Network::kAdMob, AdFormat::kInterstitial).id);
  ASSERT_TRUE(ads->IsIntersitialLoadedAdmob);
  ads->ServerInitialized();
  EXPECT_FALSE(ads->IsIntersitialLoadedAdmob);
  EXPECT_TRUE(ads->isIntersitialRequested);
}

TEST_F(AdsTest, AdConfigFileOverridesTheSceneDataFieldByField) {
  {
    std::ofstream f(std::filesystem::path(h.dataDir()) / "ad-config.json");
    f << R"({ // units for this build
      "interAdmobID": "file-inter-1234567", "maxSdkKey": "file-key",
      "admobTestDeviceIds": ["dev-a", "dev-b"], "mrecApplovinID": 5, "bogus": "x" })";
  }
  Start();
  EXPECT_EQ(ads->commonIds.interAdmobID, "file-inter-1234567");
  EXPECT_EQ(ads->commonIds.Priority_interAdmobID, "real-inter-P-3333333");  // not in the file
  EXPECT_EQ(ads->commonIds.mrecApplovinID, "max-mrec-ddddddd");             // wrong type: kept
  EXPECT_TRUE(h.log().Contains(cw::LogLevel::kError, "\"mrecApplovinID\" must be a text"));
  EXPECT_TRUE(h.log().Contains(cw::LogLevel::kError, "unknown key \"bogus\""));
  EXPECT_EQ(sdk->CallsNamed("MaxSdk.SetSdkKey").back().Arg("key"), "file-key");
  EXPECT_EQ(sdk->CallsNamed("MobileAds.SetRequestConfiguration").back().Arg("testDeviceIds"),
            "dev-a,dev-b");

  std::ofstream(std::filesystem::path(h.dataDir()) / "ad-config.json") << "{ not json";
  h.log().Clear();
  ads->ServerInitialized();
  EXPECT_EQ(h.log().Count(cw::LogLevel::kError), 1u);
  EXPECT_EQ(ads->commonIds.interAdmobID, "file-inter-1234567");

  // An id with a line break would forge lines in the logs it is written to: refused, kept as it was.
  const std::pair<std::string, const char*> bad[] = {
      {R"({"interAdmobID": "ca-app\n2026-01-01 00:00:00\tforged"})", "without control characters"},
      {R"({"admobTestDeviceIds": ["a\u001b[2J"]})", "array of texts without control characters"},
      {R"({"interAdmobID": 1e400})", "not valid JSON at line 1"},
      {"{\"interAdmobID\": " + std::string(300, '[') + std::string(300, ']') + "}", "nested deeper than"},
  };
  for (const auto& [text, expected] : bad) {
    std::ofstream(std::filesystem::path(h.dataDir()) / "ad-config.json") << text;
    h.log().Clear();
    ads->ServerInitialized();
    ASSERT_EQ(h.log().Count(cw::LogLevel::kError), 1u) << text;
    EXPECT_TRUE(h.log().Contains(cw::LogLevel::kError, expected)) << h.log().Texts(cw::LogLevel::kError)[0];
    EXPECT_TRUE(h.log().Contains(cw::LogLevel::kError, "ad-config.json")) << text;
    EXPECT_EQ(ads->commonIds.interAdmobID, "file-inter-1234567");
  }
}

}  // namespace
}  // namespace ads_test
