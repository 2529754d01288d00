// Event names, the development-build echo, the dependency check and the ad-unit report.
#include "game/analytics/firebase_manager.h"

#include <gtest/gtest.h>

#include "engine/core/time.h"
#include "engine/harness/harness.h"
#include "engine/platform/application.h"
#include "game/ads/orvel_sdk.h"
#include "game/ads/register.h"
#include "game/core/register.h"
#include "game/core/task_handler.h"
#include "sdk/scripted_backend.h"

namespace {

using cw::sdk::DependencyStatus;

// Fixture for analytics in a release build. Members are built in declaration order and destroyed
// in reverse, so the scripted SDK goes in after the harness exists and comes out before the
// harness does; swapping the two fields would break that.
class AnalyticsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Set before any test first calls FirebaseManager::Instance(), because the service copies the
    // flag when it is created; a later change would not reach it.
    cw::Application::SetDevelopmentBuild(false);
    h.BuildScene([](cw::Scene& s) { s.CreateObject("TaskHandler")->AddComponent<TaskHandler>(); });
  }
  // The override is static, so without this reset it would carry over into whichever test runs
  // next in the process.
  void TearDown() override { cw::Application::ResetDevelopmentBuild(); }

  // Each unit has its own last seven characters, the part the report sends, so a swapped or
  // missing unit shows in the event name. "inter-P-2222222" becomes "admob_inter_" + "2222222" +
  // the number 0, giving "admob_inter_22222220".
  void ConfigureUnits() {
    DataCountainer& ids = OrvelSDK::Instance()->commonIds;
    ids.Priority_bannerAdmobID = "ca-app-pub-0000000000000000/6300978111";
    ids.Priority_interAdmobID = "inter-P-2222222";
    ids.rewardAdmobID = "reward-3333333";
    ids.appOpenAdmobID = "1234567";  // exactly seven: reported whole
    ids.bannerApplovinID = "maxbanner-5555555";
    ids.interApplovinID = "maxinter-6666666";
    ids.rewardApplovinID = "maxreward-7777777";
    ids.mrecApplovinID = "maxmrec-8888888";
  }
  // Starts analytics with a working SDK: the continuation runs at the next frame.
  void StartAnalytics() {
    // The order matters: this call opens the dependency check, the next line answers it, and the
    // frame step lets the continuation run.
    FirebaseManager::Instance()->InstantiateFirebase();
    sdk->CompleteDependencyCheck(DependencyStatus::kAvailable);
    h.Step();
  }

  cw::Harness h{
      cw::Harness::Options{.registrations = {RegisterGameCoreComponents, RegisterAdsComponents,
                                             RegisterAnalyticsComponents}}};
  cw::sdk::ScopedScriptedBackend sdk;  // installed in the harness's run
};

// An event name is scene, action and number joined with nothing between them; the underscores
// belong to the texts passed in.
TEST_F(AnalyticsTest, EventNamesOfTheCatalogue) {
  const std::pair<const char*, const char*> catalogue[] = {
      {"MainMenu_", "PlayButton_"},
      {"MainMenu_", "QuitButton_"},
      {"MainMenu_", "YesQuitButton_"},
      {"MainMenu_", "NoQuitButton_"},
      {"MainMenu_", "MoreGames_"},
      {"MainMenu_", "PrivacyPolicy_"},
      {"MainMenu_", "RemoveAds_"},
      {"Washingcar_", "SkipButton_"},
      {"Washingcar_", "SoapButton_"},
      {"Washingcar_", "ShowerButton_"},
      {"Washingcar_", "BrushButton_"},
      {"Washingcar_", "SpongDrag_"},
      {"Washingcar_", "StickerDrag_"},
      {"Washingcar_", "ShowerDrag_"},
      {"Washingcar_", "BrushDrag_"},
      {"Washingcar_", "PaintbrushDrag_"},
      {"Washingcar_", "PaintButton_"},
      {"Washingcar_", "StickerButton_"},
      {"Washingcar_", "WheelSelection_"},
      {"Washingcar_", "PaintselectionClose_"},
      {"Washingcar_", "StickerselectionClose_"},
      {"Washingcar_", "WheelselectionClose_"},
  };
  const char* expected[] = {
      "MainMenu_PlayButton_0",
      "MainMenu_QuitButton_0",
      "MainMenu_YesQuitButton_0",
      "MainMenu_NoQuitButton_0",
      "MainMenu_MoreGames_0",
      "MainMenu_PrivacyPolicy_0",
      "MainMenu_RemoveAds_0",
      "Washingcar_SkipButton_0",
      "Washingcar_SoapButton_0",
      "Washingcar_ShowerButton_0",
      "Washingcar_BrushButton_0",
      "Washingcar_SpongDrag_0",
      "Washingcar_StickerDrag_0",
      "Washingcar_ShowerDrag_0",
      "Washingcar_BrushDrag_0",
      "Washingcar_PaintbrushDrag_0",
      "Washingcar_PaintButton_0",
      "Washingcar_StickerButton_0",
      "Washingcar_WheelSelection_0",
      "Washingcar_PaintselectionClose_0",
      "Washingcar_StickerselectionClose_0",
      "Washingcar_WheelselectionClose_0",
  };
  for (const auto& [scene, action] : catalogue)
    FirebaseManager::Instance()->LogFirebaseEvent(scene, action, 0);
  // Before any dependency check has finished: handed over at once, nothing queued by the game.
  EXPECT_EQ(sdk->events(), std::vector<std::string>(std::begin(expected), std::end(expected)));
  // Emptied so that the next comparison sees just the two events below.
  sdk->ClearEvents();
  // An empty scene leaves action plus number, the form the unit report uses: "1234567" followed by
  // 0 reads "12345670". A negative number keeps its sign.
  FirebaseManager::Instance()->LogFirebaseEvent("", "admob_banner_1234567", 0);
  FirebaseManager::Instance()->LogFirebaseEvent("A_", "B_", -12);
  EXPECT_EQ(sdk->events(), (std::vector<std::string>{"admob_banner_12345670", "A_B_-12"}));
  EXPECT_EQ(h.log().Count(cw::LogLevel::kWarning), 0u);  // no echo in a release build
}

// The echo is a warning with the action first and no number, while the event sent keeps the scene
// first and the number last. This test stands outside the fixture, which would set a release
// build.
TEST(AnalyticsDevTest, DevelopmentBuildEchoesActionThenScreen) {
  cw::Harness h({.registrations = {RegisterGameCoreComponents, RegisterAdsComponents,
                                   RegisterAnalyticsComponents}});
  cw::sdk::ScopedScriptedBackend sdk;  // installed in the harness's run
  h.BuildScene([](cw::Scene&) {});
  cw::Application::SetDevelopmentBuild(true);  // copied when the service is created
  FirebaseManager::Instance()->LogFirebaseEvent("MainMenu_", "PlayButton_", 0);
  // No TearDown runs for this test, so the override is undone by hand.
  cw::Application::ResetDevelopmentBuild();
  EXPECT_EQ(h.log().Texts(cw::LogLevel::kWarning),
            std::vector<std::string>{"PlayButton_MainMenu_"});
  EXPECT_EQ(sdk->events(), std::vector<std::string>{"MainMenu_PlayButton_0"});
}

// Each report event is stamped with the game time of the frame that sent it, with a pause in the
// middle to show that the delays follow scaled time.
TEST_F(AnalyticsTest, InitialisationTurnsCollectionOnSetsTimeoutAndReportsUnitsAt10To17Seconds) {
  ConfigureUnits();
  const double t0 = cw::Time::timeAsDouble();
  StartAnalytics();
  EXPECT_EQ(sdk->CallsNamed("FirebaseAnalytics.SetAnalyticsCollectionEnabled").at(0).Arg("enabled"),
            "true");
  EXPECT_EQ(sdk->CallsNamed("FirebaseAnalytics.SetSessionTimeoutDuration").at(0).Arg("seconds"),
            "1800");
  std::vector<std::pair<std::string, double>> sent;
  // The last of the eight events is due at 17 seconds, so 18.5 also leaves room to catch a surplus
  // one.
  while (cw::Time::timeAsDouble() - t0 < 18.5) {
    const size_t before = sdk->events().size();
    h.Step();
    for (size_t i = before; i < sdk->events().size(); ++i)
      sent.emplace_back(sdk->events()[i], cw::Time::timeAsDouble() - t0);
    // While paused, game time stays inside this window and the scale is set to 0 again each pass.
    // The check on unscaled time must therefore come second: its 1 then wins and the loop can end.
    if (cw::Time::timeAsDouble() - t0 > 12 && cw::Time::timeAsDouble() - t0 < 12.5)
      cw::Time::SetTimeScale(0);  // stands still while paused...
    if (cw::Time::unscaledTimeAsDouble() > 40) cw::Time::SetTimeScale(1);  // ...and goes on
  }
  const std::vector<std::string> expected = {"admob_banner_09781110",    "admob_inter_22222220",
                                             "admob_reward_33333330",    "admob_appopen_12345670",
                                             "applovin_banner_55555550", "applovin_inter_66666660",
                                             "applovin_reward_77777770", "applovin_mrec_88888880"};
  // Fatal on purpose: the loop below indexes expected by the size of sent.
  ASSERT_EQ(sent.size(), expected.size());
  for (size_t i = 0; i < sent.size(); ++i) {
    EXPECT_EQ(sent[i].first, expected[i]);
    // Event i is due at 10 + i seconds. Delays counted in real time would send event 3 during the
    // pause, at about 12 instead of 13, and fail here.
    EXPECT_GE(sent[i].second, 10.0 + static_cast<double>(i));  // game time since scheduling
    EXPECT_LT(sent[i].second, 10.0 + static_cast<double>(i) + 0.1);
  }
}

TEST_F(AnalyticsTest, StartedTwiceSendsTheReportTwice) {
  ConfigureUnits();
  StartAnalytics();
  StartAnalytics();
  h.StepSeconds(18);
  // Each start schedules its own eight events, and a second start neither replaces nor cancels the
  // first: 2 x 8 = 16.
  EXPECT_EQ(sdk->events().size(), 16u);
}

TEST_F(AnalyticsTest, MissingDependenciesLogOneErrorAndScheduleNothing) {
  ConfigureUnits();
  FirebaseManager::Instance()->InstantiateFirebase();
  sdk->CompleteDependencyCheck(DependencyStatus::kUnavailableMissing);
  h.Step();
  EXPECT_EQ(
      h.log().Texts(cw::LogLevel::kError),
      std::vector<std::string>{"Could not resolve all Firebase dependencies: UnavailableMissing"});
  EXPECT_EQ(FirebaseManager::Instance()->dependencyStatus, DependencyStatus::kUnavailableMissing);
  EXPECT_EQ(sdk->CountCalls("FirebaseAnalytics.SetAnalyticsCollectionEnabled"), 0u);
  // Runs past the 17-second mark, so a report scheduled despite the failed check would have shown
  // up.
  h.StepSeconds(18);
  EXPECT_TRUE(sdk->events().empty());
}

TEST_F(AnalyticsTest, MessagingHandlersSubscribeOnceAndOnlyLog) {
  FirebaseManager::Instance();
  h.Step();
  // A second component beside the service must not add its own handler, or each token and message
  // would be logged twice.
  h.BuildScene([](cw::Scene& s) { s.CreateObject("Dup")->AddComponent<FirebaseManager>(); });
  h.Step(2);
  EXPECT_EQ(cw::firebase::FirebaseMessaging::TokenReceived.size(), 1u);
  cw::firebase::FirebaseMessaging::TokenReceived.Raise({"secret-token"});
  cw::firebase::FirebaseMessaging::MessageReceived.Raise({{"sender-42", "m1"}});
  EXPECT_TRUE(h.log().Contains(cw::LogLevel::kInfo, "Received Registration Token: "));
  // Only the fixed prefix is logged; the token itself must not appear at any log level.
  EXPECT_FALSE(h.log().Contains("secret-token"));
  EXPECT_TRUE(h.log().Contains(cw::LogLevel::kInfo, "Received a new message from: sender-42"));
}

}  // namespace
