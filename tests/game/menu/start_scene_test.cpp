// The start scene: consent asked only while "npa" is unanswered, the stored answers, the two
// services started in order (ads first), the bar and the main-menu load.
#include <gtest/gtest.h>

#include "engine/settings/player_prefs.h"
#include "game/menu/loading1.h"
#include "menu_fixture.h"

namespace menu_test {
namespace {

// FirstCall gives -1 for a call that was not made, so these two strings must match the recorded
// call names exactly: a misspelt one would make the "nothing started" checks pass for nothing.
constexpr const char* kAdsStart = "MobileAds.Initialize";
constexpr const char* kAnalyticsStart = "FirebaseApp.CheckAndFixDependenciesAsync";

class StartSceneTest : public ::testing::Test, public MenuWorld {
 protected:
  // The stored answer is read as the scene starts, so a test that needs one must set "npa" before
  // calling this.
  void LoadStart() {
    std::string error;
    ASSERT_TRUE(h.LoadScene(SceneIndex::kStart, &error)) << error;
    h.Step();  // scene start
  }
  bool PopupUp() { return Path("Canvas/GDPR_Popup")->activeSelf(); }
  bool PanelUp() { return Path("Canvas/LoadingPanel")->activeSelf(); }
  cw::Image* Bar() { return Get<cw::Image>("Canvas/LoadingPanel/Bar_Frame/Bar_Fill"); }
};

TEST_F(StartSceneTest, FreshInstallAsksAndStartsNothing) {
  LoadStart();
  // Three seconds is longer than the 2.2 s an answered start takes to ask for the menu, so an
  // unanswered start that went ahead would show below.
  h.StepSeconds(3);
  EXPECT_TRUE(PopupUp());
  EXPECT_FALSE(PanelUp());
  EXPECT_EQ(cw::Time::timeScale(), 0.f);
  EXPECT_FALSE(cw::PlayerPrefs::HasKey("npa"));
  EXPECT_EQ(FirstCall(kAdsStart), -1) << "no ad may be asked for before the answer";
  EXPECT_EQ(FirstCall(kAnalyticsStart), -1);
  EXPECT_FALSE(h.engine().scenes().loadPending());
}

struct AnswerCase {
  // The button's object name doubles as the test's name suffix, so it may hold just letters,
  // digits and underscores.
  const char* button;
  const char* stored;
};

class ConsentAnswerTest : public StartSceneTest,
                          public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(ConsentAnswerTest, AnswerIsStoredServicesStartInOrderAndTheMenuLoads) {
  LoadStart();
  ASSERT_TRUE(h.ClickButton(GetParam().button));
  // The fallback "-1" is neither answer, so a missing key cannot pass for a stored one.
  EXPECT_EQ(cw::PlayerPrefs::GetString("npa", "-1"), GetParam().stored);
  EXPECT_FALSE(PopupUp());
  EXPECT_EQ(cw::Time::timeScale(), 1.f);
  // Both calls must exist before they are compared: a missing ad start would give -1, which is
  // less than any real position and would pass the order check.
  ASSERT_NE(FirstCall(kAdsStart), -1);
  ASSERT_NE(FirstCall(kAnalyticsStart), -1);
  EXPECT_LT(FirstCall(kAdsStart), FirstCall(kAnalyticsStart)) << "the ad service starts first";
  EXPECT_TRUE(PanelUp());

  // With no delay the load comes after 0.2 s and here after 2.2 s, so the bar has about 2 s to
  // fill; one second in, it stands near 1 / 2 = 0.5.
  h.StepSeconds(1);
  EXPECT_GT(Bar()->fillAmount(), 0.4f);
  EXPECT_LT(Bar()->fillAmount(), 0.6f);
  EXPECT_FALSE(h.engine().scenes().loadPending());
  // The click came one second of stepping ago, so that second is taken off to time the load from
  // the answer.
  const float answeredAt = cw::Time::time() - 1;
  ASSERT_TRUE(h.StepUntil([&] { return h.engine().scenes().loadPending(); }, 300));
  EXPECT_NEAR(cw::Time::time() - answeredAt, 2.2f, 0.05f);
  EXPECT_LT(Bar()->fillAmount(), 1.f) << "the bar is never set full";
  h.Step(2);
  EXPECT_EQ(ActiveSceneIndex(), SceneIndex::kMainMenu);
  // The answer survives a restart of the app.
  h.RestartSettings();
  EXPECT_EQ(cw::PlayerPrefs::GetString("npa", "-1"), GetParam().stored);
}

INSTANTIATE_TEST_SUITE_P(Answers, ConsentAnswerTest,
                         ::testing::Values(AnswerCase{"Accept_btn", "0"},
                                           AnswerCase{"Decline_btn", "1"}),
                         [](const auto& info) { return std::string(info.param.button); });

TEST_F(StartSceneTest, PrivacyButtonOpensThePageAndChangesNothingElse) {
  LoadStart();
  ASSERT_TRUE(h.ClickButton("Privacy_btn"));
  h.StepSeconds(0.5f);
  ASSERT_EQ(opened.size(), 1u);
  // Compared with the component's own field, so a changed page address needs no edit here.
  EXPECT_EQ(opened[0], Get<Loading1>("Loading1")->privacyPolicyUrl);
  EXPECT_TRUE(opened[0].starts_with("https://"));
  EXPECT_TRUE(PopupUp());
  EXPECT_EQ(cw::Time::timeScale(), 0.f);
  EXPECT_FALSE(cw::PlayerPrefs::HasKey("npa"));
  EXPECT_EQ(FirstCall(kAdsStart), -1);
  EXPECT_TRUE(sdk->events().empty());
}

class StoredAnswerTest : public StartSceneTest,
                         public ::testing::WithParamInterface<const char*> {};

TEST_P(StoredAnswerTest, NoPopupAndEverythingStartsAtOnce) {
  cw::PlayerPrefs::SetString("npa", GetParam());
  LoadStart();
  EXPECT_FALSE(PopupUp());
  EXPECT_TRUE(PanelUp());
  EXPECT_EQ(cw::Time::timeScale(), 1.f);
  // A missing analytics start (-1) fails this order check, but a missing ad start would pass it;
  // the next line rules that out.
  EXPECT_LT(FirstCall(kAdsStart), FirstCall(kAnalyticsStart));
  EXPECT_NE(FirstCall(kAdsStart), -1);
  EXPECT_EQ(sdk->CallsNamed("MobileAds.Initialize").size(), 1u);
  EXPECT_EQ(cw::PlayerPrefs::GetString("npa", "-1"), GetParam())
      << "the stored answer is left alone";
  h.StepSeconds(0.5f);
  EXPECT_GT(Bar()->fillAmount(), 0.f);
}

INSTANTIATE_TEST_SUITE_P(Answers, StoredAnswerTest, ::testing::Values("0", "1"));

class UnknownAnswerTest : public StartSceneTest,
                          public ::testing::WithParamInterface<const char*> {};

// Only "0" and "1" are answers; any other stored text asks again, with one error line.
TEST_P(UnknownAnswerTest, ThePopupShowsAgainAndNothingStarts) {
  cw::PlayerPrefs::SetString("npa", GetParam());
  LoadStart();
  EXPECT_TRUE(PopupUp());
  EXPECT_FALSE(PanelUp());
  EXPECT_EQ(cw::Time::timeScale(), 0.f);
  EXPECT_EQ(FirstCall(kAdsStart), -1);
  EXPECT_EQ(h.log().Count(cw::LogLevel::kError), 1u);
  EXPECT_TRUE(h.log().Contains(cw::LogLevel::kError, "is neither \"0\" nor \"1\"; asking again"));
  ASSERT_TRUE(h.ClickButton("Decline_btn"));
  EXPECT_EQ(cw::PlayerPrefs::GetString("npa", "-1"), "1");
}

// Values such as " 0" are not legal in test names, so the index is used: " 0" runs as Case3.
INSTANTIATE_TEST_SUITE_P(Stored, UnknownAnswerTest, ::testing::Values("yes", "", "2", " 0", "-2"),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST_F(StartSceneTest, ZeroDelayNeverSetsTheBarAndLoadsAfterAFifthOfASecond) {
  cw::PlayerPrefs::SetString("npa", "0");
  cw::Image* bar = nullptr;
  h.BuildScene([&](cw::Scene& s) {
    cw::GameObject* panel = s.CreateObject("Panel");
    panel->SetActive(false);
    bar = panel->AddComponent<cw::Image>();
    // Half full is neither empty nor full, so a write of either value would show in the last
    // check.
    bar->SetFillAmount(0.5f);
    auto* start = s.CreateObject("Start")->AddComponent<Loading1>();
    // The fields are filled before the first step, because StartGame runs in that step and uses
    // them.
    start->loadingDelay = 0;
    start->LoadingPanel = panel;
    start->fillImage = bar;
  });
  h.Step();  // scene start: StartGame
  const float started = cw::Time::time();
  ASSERT_TRUE(h.StepUntil([&] { return h.engine().scenes().loadPending(); }, 100));
  // The load is noticed at the end of a step, so it may be seen up to one frame late; the 1e-4
  // allows for float rounding.
  EXPECT_NEAR(cw::Time::time() - started, 0.2f, cw::Harness::kFrame + 1e-4f);
  EXPECT_EQ(bar->fillAmount(), 0.5f);
}

TEST_F(StartSceneTest, MissingSceneValuesAreReportedAndTheLoadStillHappens) {
  cw::PlayerPrefs::SetString("npa", "1");
  // A bare component with no references set: each missing one is logged, and neither may stop the
  // menu load.
  h.BuildScene([&](cw::Scene& s) { s.CreateObject("Start")->AddComponent<Loading1>(); });
  h.Step();
  EXPECT_TRUE(h.log().Contains("no LoadingPanel"));
  EXPECT_TRUE(h.log().Contains("no fillImage"));
  EXPECT_TRUE(h.StepUntil([&] { return h.engine().scenes().loadPending(); }, 300));
}

}  // namespace
}  // namespace menu_test
