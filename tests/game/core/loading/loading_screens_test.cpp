// Loading screens: bar timing, the two route tables, the interstitial on the way to the finish
// scene, and time scale 0.
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/harness/harness.h"
#include "engine/ui/graphic.h"
#include "game/ads/register.h"
#include "game/core/game_manager.h"
#include "game/core/loading/loading_screens.h"
#include "game/core/scenes.h"
#include "sdk/scripted_backend.h"

namespace {

// The five stand-in scenes, each holding one object named after its index, and a sixth that no
// route leads to, where every test starts: a load of any table scene shows as a change of scene.
constexpr int kElsewhere = SceneIndex::kCount;

// Stands in for the real scene table. Building a scene both records its index and leaves a named
// object behind, so a test can check which loads happened as well as which scene is there now.
struct MarkerScenes {
  std::vector<int> built;  // every scene index built, in order: one entry per load
  // The table has kCount + 1 entries, the last being kElsewhere. Each builder holds a pointer to
  // this struct, which must therefore stay in place for as long as the table is used.
  std::vector<cw::SceneSource> Table() {
    std::vector<cw::SceneSource> table;
    for (int i = 0; i <= kElsewhere; ++i)
      table.push_back({"Scene" + std::to_string(i), "", [this, i](cw::Scene& s) {
                         built.push_back(i);
                         s.CreateObject("InScene" + std::to_string(i));
                         return true;
                       }});
    return table;
  }
};

// Finds the current scene by its marker object; -1 means that no marker was found.
int LoadedScene() {
  for (int i = 0; i <= kElsewhere; ++i)
    if (cw::GameObject::Find("InScene" + std::to_string(i))) return i;
  return -1;
}

struct LoadingTest : ::testing::Test {
  // Declared before the harness because the harness takes its table on construction and the
  // builders write into it. Members are destroyed in reverse order, so it also outlives the
  // harness.
  MarkerScenes scenes;
  cw::Harness h{{.registrations = {RegisterAdsComponents, RegisterLoadingComponents},
                 .sceneTable = scenes.Table()}};
  cw::sdk::ScopedScriptedBackend sdk;  // installed in the harness's run
  cw::Image* bar = nullptr;

  void SetUp() override {
    ASSERT_TRUE(h.LoadScene(kElsewhere));
    // Loading the starting scene is recorded too, so the list is emptied to count only what the
    // test causes.
    scenes.built.clear();
  }
  // The scenes loaded since the test began: {} for none, {n} for exactly one load of scene n.
  const std::vector<int>& Loads() const { return scenes.built; }
  void TearDown() override {
    // The route name and the time scale are kept outside the fixture and would carry over into the
    // next test.
    GameManager::Instance().Scene_Name.clear();
    cw::Time::SetTimeScale(1);
  }
  // Counts how often the SDK was asked whether an interstitial is ready, which stands for one
  // attempt to show it.
  size_t InterstitialShows() const { return sdk->CountCalls("MaxSdk.IsInterstitialReady"); }

  Fake_Loading_Ad* AddTimedScreen(bool active) {
    cw::GameObject* screen = cw::GameObject::Create("Loading_Screen");
    // The screen is switched off while it is put together, so that the bar is already assigned
    // when the component first becomes active. Tests that pass false set the route and then switch
    // it on themselves.
    screen->SetActive(false);
    bar = screen->AddComponent<cw::Image>();
    auto* timed = screen->AddComponent<Fake_Loading_Ad>();
    timed->fillImage = bar;
    if (active) screen->SetActive(true);
    return timed;
  }
};

TEST_F(LoadingTest, TimedScreenWithRouteCutLoadsTheCutSceneAfterTwoAndAHalfSeconds) {
  AddTimedScreen(false);
  GameManager::Instance().Scene_Name = "Cut";
  h.Step();  // a running game: the frame delta is a real one when the screen is switched on
  const float start = cw::Time::time();
  h.scene().FindRoot("Loading_Screen")->SetActive(true);
  ASSERT_TRUE(h.StepUntil([&] { return h.engine().scenes().loadPending(); }, 400));
  const float took = cw::Time::time() - start;
  EXPECT_GE(took, 2.5f - 1e-4f);
  EXPECT_LE(took, 2.5f + cw::Harness::kFrame + 1e-4f) << "the load starts 2.5 s in, plus at most one frame";
  // The load is only pending at this point, and the old scene is still in place.
  EXPECT_EQ(LoadedScene(), kElsewhere);
  h.Step();  // a background load swaps one frame later
  EXPECT_EQ(LoadedScene(), SceneIndex::kCut);
  const auto lines = h.log().Texts(cw::LogLevel::kInfo);
  const auto show = std::find(lines.begin(), lines.end(), "Show Interstitial Called");
  const auto cut = std::find(lines.begin(), lines.end(), "Loading Cut Scene ");
  ASSERT_NE(show, lines.end());
  ASSERT_NE(cut, lines.end());
  // The log line about the interstitial appears on this route as well, ahead of the route's own
  // line. It marks the end of the bar and does not prove that an ad was asked for; the SDK call
  // count does that.
  EXPECT_LT(show, cut);
  EXPECT_EQ(InterstitialShows(), 0u) << "no ad on the way to the cut scene";
}

TEST_F(LoadingTest, BarFillsWithScaledTimeAndItsLastFillIsBelowOne) {
  AddTimedScreen(true);
  std::vector<float> fills;
  h.StepUntil([&] {
    // The condition doubles as a sampler and notes the fill each time it is checked, up to the
    // moment the bar's end is logged.
    fills.push_back(bar->fillAmount());
    return h.log().Contains("Show Interstitial Called");
  }, 400);
  // A nearly empty list would pass the sorted check without showing anything.
  ASSERT_GT(fills.size(), 100u);
  EXPECT_EQ(fills.front(), 0.f);
  EXPECT_LT(*std::max_element(fills.begin(), fills.end()), 1.f);
  EXPECT_TRUE(std::is_sorted(fills.begin(), fills.end()));
}

// One route name with the results expected from both screens. The screens read the same Scene_Name
// but lead to different scenes: "Finish" takes the timed screen to kFinish and the stepped one to
// kCut.
struct RouteCase {
  const char* route;
  int timedLoads;   // scene the timed screen loads, -1 none
  bool timedAd;
  int steppedLoads;  // scene the stepped screen loads, -1 none
};

class RouteTableTest : public LoadingTest, public ::testing::WithParamInterface<RouteCase> {
 protected:
  // Turns -1 into an empty list and scene n into {n}. Compared with Loads(), this also catches a
  // scene that is loaded twice.
  static std::vector<int> Expected(int scene) { return scene < 0 ? std::vector<int>{} : std::vector<int>{scene}; }
};

TEST_P(RouteTableTest, TimedScreenLoadsItsTableScene) {
  AddTimedScreen(false);
  GameManager::Instance().Scene_Name = GetParam().route;
  h.scene().FindRoot("Loading_Screen")->SetActive(true);
  h.StepSeconds(3.5f);
  EXPECT_EQ(Loads(), Expected(GetParam().timedLoads));
  EXPECT_EQ(LoadedScene(), GetParam().timedLoads < 0 ? kElsewhere : GetParam().timedLoads);
  EXPECT_EQ(InterstitialShows(), GetParam().timedAd ? 1u : 0u);
  if (GetParam().timedLoads < 0) { EXPECT_EQ(h.scene().FindRoot("Loading_Screen")->activeSelf(), false); }
}

TEST_P(RouteTableTest, SteppedScreenLoadsItsOwnTableScene) {
  cw::GameObject* holder = cw::GameObject::Create("Bar");
  auto* image = holder->AddComponent<cw::Image>();
  image->SetFillAmount(0);
  cw::GameObject::Create("Stepped")->AddComponent<Loading>()->Loading_obj = holder;
  GameManager::Instance().Scene_Name = GetParam().route;
  // One second is too short for the bar, which needs about two. The image is not read after the
  // longer wait below, because a load may by then have replaced the scene that holds it.
  h.StepSeconds(1.0f);
  EXPECT_LT(image->fillAmount(), 1.f);
  h.StepSeconds(3.5f);
  EXPECT_EQ(Loads(), Expected(GetParam().steppedLoads));
  EXPECT_EQ(LoadedScene(), GetParam().steppedLoads < 0 ? kElsewhere : GetParam().steppedLoads);
  EXPECT_EQ(InterstitialShows(), GetParam().steppedLoads == SceneIndex::kCut ? 1u : 0u)
      << "only the way to the finish shows an ad";
}

// The lower-case "washing" shows that route names are matched with their case, and the empty
// string stands for no route set.
INSTANTIATE_TEST_SUITE_P(Routes, RouteTableTest,
                         ::testing::Values(RouteCase{"Washing", SceneIndex::kWashing, false, SceneIndex::kMainMenu},
                                           RouteCase{"Cut", SceneIndex::kCut, false, -1},
                                           RouteCase{"Finish", SceneIndex::kFinish, true, SceneIndex::kCut},
                                           RouteCase{"MainMenu", SceneIndex::kMainMenu, false, SceneIndex::kStart},
                                           RouteCase{"washing", -1, false, -1}, RouteCase{"", -1, false, -1}),
                         [](const auto& info) {
                           // GoogleTest does not accept an empty test name, so the empty route is
                           // called "none"; the index keeps the names unique.
                           return std::string(*info.param.route ? info.param.route : "none") + "_" +
                                  std::to_string(info.index);
                         });

TEST_F(LoadingTest, FinishRouteShowsTheAdSetsTimeScaleOneAndLoadsInOneStep) {
  AddTimedScreen(false);
  GameManager::Instance().Scene_Name = "Finish";
  h.scene().FindRoot("Loading_Screen")->SetActive(true);
  // Stepping stops as soon as the line is logged. The checks below run without another step, so
  // all the effects must come from that same one.
  ASSERT_TRUE(h.StepUntil([&] { return h.log().Contains("Enetering Finish Scene"); }, 400));
  // The same step showed the ad, set the time scale and asked for the load.
  EXPECT_EQ(InterstitialShows(), 1u);
  EXPECT_EQ(cw::Time::timeScale(), 1.f);
  EXPECT_TRUE(h.engine().scenes().loadPending());
}

TEST_F(LoadingTest, AtTimeScaleZeroTheTimedBarNeverFills) {
  AddTimedScreen(true);
  cw::Time::SetTimeScale(0);
  // Ten seconds of frames is four times what the bar needs at normal speed, so a bar running on
  // unscaled time would have finished.
  h.StepSeconds(10);
  EXPECT_EQ(bar->fillAmount(), 0.f);
  EXPECT_FALSE(h.log().Contains("Show Interstitial Called"));
}

TEST_F(LoadingTest, SteppedBarReachesExactlyOneInTwentySteps) {
  cw::GameObject* holder = cw::GameObject::Create("Bar");
  auto* image = holder->AddComponent<cw::Image>();
  image->SetFillAmount(0);
  cw::GameObject::Create("Stepped")->AddComponent<Loading>()->Loading_obj = holder;
  h.StepSeconds(2.1f);
  // The comparison is exact, so twenty steps must not leave a rounding remainder below one. No
  // route is set, hence no scene is loaded and the image is still there to read.
  EXPECT_EQ(image->fillAmount(), 1.f);
}

// A scene's script brings its screen up; under an inactive object (bad scene data) the screen
// cannot run, and the route's scene loads at once, with one error line, instead of never.
TEST_F(LoadingTest, AScreenThatCannotRunIsAnErrorLineAndTheRouteLoadsWithoutIt) {
  Fake_Loading_Ad* timed = AddTimedScreen(false);
  cw::GameObject* canvas = cw::GameObject::Create("Loading_Canvas");
  timed->gameObject().SetParent(canvas);
  GameManager::Instance().Scene_Name = "MainMenu";

  ShowLoadingScreen(&timed->gameObject());  // its canvas is up: the bar runs, nothing loads yet
  h.Step();
  EXPECT_FALSE(h.engine().scenes().loadPending());
  EXPECT_EQ(h.log().Count(cw::LogLevel::kError), 0u);

  timed->gameObject().SetActive(false);
  canvas->SetActive(false);
  ShowLoadingScreen(&timed->gameObject());
  EXPECT_TRUE(h.log().Contains(cw::LogLevel::kError,
                               "loading screen \"Loading_Canvas/Loading_Screen\": an object above it "
                               "is inactive"));
  EXPECT_EQ(h.log().Count(cw::LogLevel::kError), 1u);
  ASSERT_TRUE(h.StepUntil([&] { return LoadedScene() == SceneIndex::kMainMenu; }, 10));
  EXPECT_EQ(Loads(), std::vector<int>{SceneIndex::kMainMenu});
}

TEST_F(LoadingTest, MissingBarsAreErrorLinesNotCrashes) {
  cw::GameObject* screen = cw::GameObject::Create("NoBar");
  screen->AddComponent<Fake_Loading_Ad>();
  cw::GameObject::Create("Stepped")->AddComponent<Loading>();
  // Three seconds run past the 2.5 s at which a timed bar would end, so both components go through
  // their whole course without a bar and must only log.
  h.StepSeconds(3);
  EXPECT_TRUE(h.log().Contains(cw::LogLevel::kError, "no fillImage"));
  EXPECT_TRUE(h.log().Contains(cw::LogLevel::kError, "Loading_obj has no image"));
}

}  // namespace
