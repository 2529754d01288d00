// The main menu: app-open on the first visit of a run, the banner, the play button, the carousel
// with its ends, the vehicle choice, the two popups with the stars, and the links.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/audio_source.h"
#include "engine/core/tween.h"
#include "engine/gfx/sprite_renderer.h"
#include "game/ads/orvel_sdk.h"
#include "menu_fixture.h"

namespace menu_test {
namespace {

using cw::sdk::AdFormat;
using cw::sdk::Network;

// Clicks through the real main menu scene by object name, steps the harness in frames or seconds,
// and then reads back scene state, the scripted SDK's record, the log and the opened links.
// LoadMenu comes first in a visit because it sets `menu`, and Play goes on from it to the open
// carousel. The harness, SDK, UI system and list of opened links come from MenuWorld, which
// GoogleTest builds anew for each test with the app-open flag set and the chosen vehicle cleared.
// Vehicles are named from Car1 while `count` starts at 0, so index 2 is Car3. Many checks sit just
// before or after a timed change, so altering a step length can move them past it.
class MainMenuTest : public ::testing::Test, public MenuWorld {
 protected:
  // Returns void because GoogleTest's fatal assertions can only be used in a function that does. A
  // test may call it again for another visit, which replaces `menu` with the script of the newly
  // loaded scene.
  void LoadMenu() {
    std::string error;
    ASSERT_TRUE(h.LoadScene(SceneIndex::kMainMenu, &error)) << error;
    h.Step();  // scene start
    menu = Get<MainMenu_Script>("MainMenu_Script");
  }
  void Play() {
    LoadMenu();
    ASSERT_TRUE(h.ClickButton("play button"));
  }
  // Looks among active objects only; a missing object is recorded as a failure by Named and gives
  // null here.
  cw::Button* ButtonOf(const std::string& name) {
    cw::GameObject* o = Named(name);
    return o ? o->GetComponent<cw::Button>() : nullptr;
  }
  cw::Image* ImageOf(const std::string& name) {
    cw::GameObject* o = Named(name);
    return o ? o->GetComponent<cw::Image>() : nullptr;
  }
  cw::Vec3 Where(const std::string& name) { return Named(name)->transform().position(); }
  // Compares x and y within half a unit each and ignores z, so a marker at another depth still
  // matches.
  bool At(const std::string& object, const std::string& marker) {
    const cw::Vec3 a = Where(object), b = Where(marker);
    return std::abs(a.x - b.x) < 0.5f && std::abs(a.y - b.y) < 0.5f;
  }
  // Whether a tyre turns over one frame.
  bool Turning(const std::string& path) {
    // Steps one frame itself, so each call also moves the clock on for the checks after it. The
    // angle is local: a tyre merely carried along by its vehicle does not count as turning.
    cw::GameObject* tyre = Path(path);
    const float before = tyre->transform().localEulerAngles().z;
    h.Step();
    return std::abs(tyre->transform().localEulerAngles().z - before) > 0.01f;
  }
  // Takes a path, unlike the helpers that go through Named. The popup tests read a scale of 0 as
  // closed.
  float ScaleOf(const std::string& name) { return Path(name)->transform().localScale().x; }
  bool Filled(int star) {
    return Path("Canvas/Rate_Popup/Star" + std::to_string(star) + "/Filled")
        ->GetComponent<cw::Image>()
        ->enabled();
  }
  bool ClickPlaying() { return Get<cw::AudioSource>("Btn_sound")->isPlaying(); }

  // Null until LoadMenu has run; the component belongs to the loaded scene, not to the fixture.
  MainMenu_Script* menu = nullptr;
};

// --- app-open and banner ------------------------------------------------------------------------

TEST_F(MainMenuTest, AppOpenOnTheFirstVisitOnlyAndTheBannerHalfASecondIntoEveryVisit) {
  // The ad service as the start scene leaves it: started, with an app-open ad ready.
  h.BuildScene([](cw::Scene&) {});
  OrvelSDK* ads = OrvelSDK::Instance();
  ads->commonIds.appOpenAdmobID = "appopen-unit";
  ads->commonIds.Priority_bannerAdmobID = "banner-unit";
  ads->ServerInitialized();
  sdk->CompleteInitialization(Network::kAdMob);
  h.Step();
  // Answers the newest app-open request as loaded, then steps a frame before checking that the
  // service holds the ad. It needs a request to have been made already, which is why the loop
  // calls LoadAppOpenAd before using it again.
  auto deliverAppOpen = [&] {
    const auto* appOpen = sdk->Latest(Network::kAdMob, AdFormat::kAppOpen);
    ASSERT_NE(appOpen, nullptr);
    sdk->DeliverLoaded(appOpen->id);
    h.Step();
    ASSERT_NE(ads->ad, nullptr) << "an app-open ad is ready";
  };
  deliverAppOpen();

  for (int visit = 0; visit < 2; ++visit) {
    SCOPED_TRACE(visit == 0 ? "first visit" : "second visit");
    // Clears the record so that the counts below belong to this visit alone.
    sdk->ClearCalls();
    LoadMenu();
    EXPECT_EQ(sdk->CountCalls("AppOpenAd.Show"), visit == 0 ? 1u : 0u);
    EXPECT_FALSE(MainMenu_Script::showAppOpen());
    // The two waits bracket the half second: nothing at about 0.4 s, the banner by about 0.6 s.
    h.StepSeconds(0.4f);
    EXPECT_EQ(sdk->CountCalls("BannerView.Create"), 0u) << "not before 0.5 s";
    h.StepSeconds(0.2f);
    // The banner may be newly created or an existing one shown again; the sum accepts either, but
    // not both in one visit.
    EXPECT_EQ(sdk->CountCalls("BannerView.Create") + sdk->CountCalls("BannerView.Show"), 1u);
    EXPECT_EQ(ads->adPosition, OrvelSDK::AdPosition::kBottomLeft);
    // Another app-open ad is ready before the next visit, which must still not show it.
    ads->LoadAppOpenAd();
    deliverAppOpen();
  }
}

// --- play button and carousel -------------------------------------------------------------------

TEST_F(MainMenuTest, PlayRevealsTheCarouselAtItsFirstVehicle) {
  LoadMenu();
  EXPECT_FALSE(h.ClickButton("Car1")) << "the first vehicle does not react before play";
  EXPECT_FALSE(Path("Canvas/MainMenu_obj/CarParent")->activeSelf());
  ASSERT_TRUE(h.ClickButton("play button"));
  // Only the image is switched off; the object itself stays active, or the lookup by name would
  // fail.
  EXPECT_FALSE(ImageOf("play button")->enabled());
  EXPECT_TRUE(ImageOf("Right_Arrow")->enabled());
  EXPECT_TRUE(ImageOf("Left_Arrow")->enabled());
  EXPECT_FALSE(ButtonOf("Left_Arrow")->interactable);
  EXPECT_TRUE(ButtonOf("Right_Arrow")->IsInteractable());
  EXPECT_TRUE(ButtonOf("Car1")->enabled());
  EXPECT_TRUE(Path("Canvas/MainMenu_obj/CarParent")->activeSelf());
  EXPECT_EQ(menu->count, 0);
  EXPECT_EQ(Events("MainMenu_PlayButton_0"), 1);
  // The total is checked as well as the named event, so an extra event under another name would
  // fail the test.
  EXPECT_EQ(sdk->events().size(), 1u);
}

TEST_F(MainMenuTest, RightArrowAtTheFirstVehicleStepByStep) {
  Play();
  ASSERT_TRUE(h.ClickButton("Right_Arrow"));
  // Step 1: both arrows dead, the shadow hidden, the two vehicles driving with turning tyres.
  EXPECT_FALSE(ImageOf("SHADOW")->enabled());
  EXPECT_FALSE(h.ClickButton("Right_Arrow"));
  EXPECT_FALSE(h.ClickButton("Left_Arrow"));
  // About halfway through the 0.8 s drive, so the tyres are sampled while the vehicles move.
  h.StepSeconds(0.4f);
  EXPECT_TRUE(Turning("Canvas/MainMenu_obj/Container/Car2/Tyre1"));
  EXPECT_TRUE(Turning("Canvas/MainMenu_obj/Container/Car1/Tyre2"));
  EXPECT_FALSE(Turning("Canvas/MainMenu_obj/Container/Car4/Tyre3")) << "no third tyre from index 0";
  h.StepSeconds(0.45f);
  // Step 2 (0.81 s): the second vehicle in the centre, the first at the right arrow's exit.
  EXPECT_TRUE(At("Car2", "ref"));
  EXPECT_TRUE(At("Car1", "ref_out"));
  EXPECT_TRUE(ImageOf("SHADOW")->enabled());
  EXPECT_FALSE(Turning("Canvas/MainMenu_obj/Container/Car2/Tyre1"))
      << "tyres pause after the drive";
  EXPECT_EQ(menu->count, 1);
  // The two flags change at different times: `interactable` already tells that there is a vehicle
  // to the left, while `enabled` stays off until step 3.
  EXPECT_TRUE(ButtonOf("Left_Arrow")->interactable);
  EXPECT_FALSE(ButtonOf("Left_Arrow")->enabled()) << "arrows come back only in step 3";
  // Finding the object under this path shows that it still bears its own name; the vehicle's name
  // is checked on carParentButton after step 3.
  EXPECT_EQ(Path("Canvas/MainMenu_obj/CarParent")->name(), "CarParent");
  h.StepSeconds(0.82f);
  // Step 3.
  EXPECT_TRUE(ButtonOf("Left_Arrow")->IsInteractable());
  EXPECT_TRUE(ButtonOf("Right_Arrow")->IsInteractable());
  EXPECT_EQ(menu->carParentButton->name(), menu->Car_Array[1]->name());
}

// The whole carousel, right to the end and back: which tyres turn, and the arrows at each stop.
TEST_F(MainMenuTest, CarouselRunsToBothEndsAndGreysTheArrowThere) {
  Play();
  // Makes one move from index `from` and checks it while driving and at rest. The waits add up to
  // 1.7 s, enough for the drive and for the arrows to come back, so the next move can start at
  // once.
  auto move = [&](const char* arrow, int from) {
    SCOPED_TRACE(std::string(arrow) + " from " + std::to_string(from));
    ASSERT_EQ(menu->count, from);
    ASSERT_TRUE(h.ClickButton(arrow));
    h.StepSeconds(0.3f);
    const bool right = std::string(arrow) == "Right_Arrow";
    // The third tyre is expected to turn when leaving index 3 either way, and between 8 and 9 in
    // both directions. Going right from 2 gives false, although Car4 is then the vehicle arriving.
    const bool third = from == 3 || from == (right ? 8 : 9);
    EXPECT_EQ(Turning("Canvas/MainMenu_obj/Container/Car4/Tyre3"), third);
    EXPECT_TRUE(Turning("Canvas/MainMenu_obj/Container/Car1/Tyre1"));
    h.StepSeconds(1.4f);
    const int to = right ? from + 1 : from - 1;
    EXPECT_EQ(menu->count, to);
    EXPECT_TRUE(At("Car" + std::to_string(to + 1), "ref"));
    // Each direction has its own exit marker, so the vehicle that leaves by the right arrow ends
    // at a different place from one that leaves by the left.
    EXPECT_TRUE(At("Car" + std::to_string(from + 1), right ? "ref_out" : "ref_out (1)"));
    EXPECT_FALSE(Turning("Canvas/MainMenu_obj/Container/Car4/Tyre3"));
    // With ten vehicles the indexes run from 0 to 9: at 0 only the right arrow works, at 9 only
    // the left, and in between both do.
    EXPECT_EQ(ButtonOf("Left_Arrow")->IsInteractable(), to > 0);
    EXPECT_EQ(ButtonOf("Right_Arrow")->IsInteractable(), to < 9);
    EXPECT_EQ(menu->carParentButton->name(), "Car" + std::to_string(to + 1));
  };
  // Nine moves lead from index 0 to 9; the loop back starts at 9 and ends with the move from 1 to
  // 0.
  for (int c = 0; c < 9; ++c) move("Right_Arrow", c);
  EXPECT_FALSE(h.ClickButton("Right_Arrow")) << "greyed at the last vehicle";
  for (int c = 9; c > 0; --c) move("Left_Arrow", c);
  EXPECT_FALSE(h.ClickButton("Left_Arrow")) << "greyed at the first vehicle";
}

TEST_F(MainMenuTest, AMoveOutsideTheArrowRangeOnlyRenames) {
  Play();
  const cw::Vec3 first = Where("Car1");
  // Called directly, because the left arrow is greyed at the first vehicle and a click on it would
  // be refused.
  menu->LeftMovement();  // count 0: the left arrow has nowhere to go
  // Longer than a whole move, so a late change of position or count would show.
  h.StepSeconds(2);
  EXPECT_EQ(menu->count, 0);
  EXPECT_EQ(Where("Car1").x, first.x);
  EXPECT_EQ(menu->carParentButton->name(), "Car1");
  EXPECT_TRUE(ImageOf("SHADOW")->enabled());
  EXPECT_FALSE(ButtonOf("Left_Arrow")->interactable);
}

TEST_F(MainMenuTest, CarouselWithTooFewVehiclesReportsAndDoesNotCrash) {
  Play();
  menu->Car_Array.resize(1);
  cw::GameObject* container = Named("Container");
  // Runs from the last child down so that the remaining indexes stay valid as children go; child 0
  // is kept.
  for (int i = container->childCount() - 1; i >= 1; --i)
    cw::GameObject::Destroy(container->child(i));
  h.Step();
  ASSERT_TRUE(h.ClickButton("Right_Arrow"));
  h.StepSeconds(2);
  // The container and the array are reported separately, since each is short of a vehicle on its
  // own account.
  EXPECT_TRUE(h.log().Contains(cw::LogLevel::kError, "\"Container\" has 1 children"));
  EXPECT_TRUE(h.log().Contains(cw::LogLevel::kError, "Car_Array has no vehicle at index 1"));
  EXPECT_TRUE(ButtonOf("Right_Arrow")->enabled()) << "the arrows still come back";
}

// --- vehicle choice -----------------------------------------------------------------------------

TEST_F(MainMenuTest, PressingTheTaxiRoutesCutAndStartsTheLoadingScreen) {
  Play();
  // Two moves from index 0 bring Car3 to the centre; each wait lets the arrows return before the
  // next click.
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(h.ClickButton("Right_Arrow"));
    h.StepSeconds(1.7f);
  }
  ASSERT_EQ(ImageOf("Car3")->sprite->name, "taxi");
  ASSERT_TRUE(h.ClickButton("Car3"));
  // What is recorded is the name of the vehicle's sprite, not of its object: pressing Car3 stores
  // "taxi".
  EXPECT_EQ(GameManager::Instance().Car_Name, "taxi");
  EXPECT_EQ(GameManager::Instance().Scene_Name, "Cut");
  EXPECT_TRUE(h.log().Contains(cw::LogLevel::kInfo, "taxi"));
  EXPECT_FALSE(Path("Canvas/MainMenu_obj")->activeSelf());
  EXPECT_FALSE(Get<cw::SpriteRenderer>("Menu hand/hand")->enabled());
  EXPECT_TRUE(Path("Canvas/Loading_Screen")->activeSelf());
  const size_t events = sdk->events().size();
  // Waits until the loading screen has asked for the next scene, then steps on so that the load
  // can take effect before the active scene is read.
  ASSERT_TRUE(h.StepUntil([&] { return h.engine().scenes().loadPending(); }, 200));
  h.Step(2);
  EXPECT_EQ(ActiveSceneIndex(), SceneIndex::kCut);
  EXPECT_EQ(sdk->events().size(), events) << "no event for the choice";
  EXPECT_EQ(sdk->CountCalls("MaxSdk.IsInterstitialReady"), 0u)
      << "no ad on the way to the cut scene";
}

TEST_F(MainMenuTest, AChoiceWithoutAPressedVehicleIsReportedAndStaysInTheMenu) {
  Play();
  // The choice depends on the object selected in the UI system, so with none selected the direct
  // call below has no vehicle to read.
  ui->SetSelectedGameObject(nullptr);
  menu->CarSelection_Working();
  EXPECT_TRUE(h.log().Contains(cw::LogLevel::kError, "no pressed vehicle button"));
  EXPECT_TRUE(GameManager::Instance().Car_Name.empty());
  EXPECT_TRUE(Path("Canvas/MainMenu_obj")->activeSelf());
  EXPECT_FALSE(Path("Canvas/Loading_Screen")->activeSelf());
}

// --- quit popup ---------------------------------------------------------------------------------

TEST_F(MainMenuTest, QuitThenNo) {
  LoadMenu();
  ASSERT_TRUE(h.ClickButton("Quit_btn"));
  EXPECT_TRUE(ClickPlaying());
  EXPECT_TRUE(Path("Canvas/Dull_screen")->activeSelf());
  // The opening passes scale 1 on its way to its resting 1.3, and the event comes only at the end:
  // none at 0.85 s, one by 0.95 s.
  h.StepSeconds(0.85f);
  EXPECT_GT(ScaleOf("Canvas/Quit_Popup"), 1.f);
  EXPECT_EQ(Events("MainMenu_QuitButton_0"), 0);
  h.StepSeconds(0.1f);
  EXPECT_EQ(Events("MainMenu_QuitButton_0"), 1);
  EXPECT_NEAR(ScaleOf("Canvas/Quit_Popup"), 1.3f, 1e-3f);
  ASSERT_TRUE(h.ClickButton("No_btn"));
  h.Step();
  EXPECT_EQ(ScaleOf("Canvas/Quit_Popup"), 0.f);
  EXPECT_FALSE(Path("Canvas/Dull_screen")->activeSelf());
  // Leaves time for a late event to appear; the total must still be the single one from opening
  // the popup.
  h.StepSeconds(1);
  EXPECT_EQ(sdk->events().size(), 1u);
  EXPECT_FALSE(cw::Application::quitRequested());
}

TEST_F(MainMenuTest, NoDuringTheOpeningBounceKeepsThePopupClosed) {
  LoadMenu();
  ASSERT_TRUE(h.ClickButton("Quit_btn"));
  // The popup is still growing here. If No left the opening tween running, it would scale the
  // popup up again within the second that follows.
  h.StepSeconds(0.2f);
  ASSERT_TRUE(h.ClickButton("No_btn"));
  h.StepSeconds(1);
  EXPECT_EQ(ScaleOf("Canvas/Quit_Popup"), 0.f);
}

TEST_F(MainMenuTest, QuitThenYesQuitsAndLogs) {
  LoadMenu();
  ASSERT_TRUE(h.ClickButton("Quit_btn"));
  h.StepSeconds(1);
  ASSERT_TRUE(h.ClickButton("Yes_btn"));
  // Only a request flag is read, and MenuWorld's destructor resets it so that it does not reach
  // the next test.
  EXPECT_TRUE(cw::Application::quitRequested());
  EXPECT_EQ(Events("MainMenu_YesQuitButton_0"), 1);
}

// --- rate-us popup and stars --------------------------------------------------------------------

TEST_F(MainMenuTest, RateUsClosesTheQuitPopupPausesThePlayPulseAndLogsLater) {
  LoadMenu();
  ASSERT_TRUE(h.ClickButton("Quit_btn"));
  h.StepSeconds(1);
  ASSERT_TRUE(h.ClickButton("Rate_btn"));
  h.Step();
  EXPECT_EQ(ScaleOf("Canvas/Quit_Popup"), 0.f);
  // Sampled after the step that follows the press; the later comparison is exact because a paused
  // tween must not change the scale at all.
  const float play = ScaleOf("Canvas/MainMenu_obj/play button");
  h.StepSeconds(0.3f);
  EXPECT_EQ(ScaleOf("Canvas/MainMenu_obj/play button"), play) << "\"p_ind\" is paused";
  EXPECT_GT(ScaleOf("Canvas/Rate_Popup"), 0.5f);
  // Rate_btn logs under this name, once its popup has opened; No_btn logs nothing, as QuitThenNo
  // checks.
  EXPECT_EQ(Events("MainMenu_NoQuitButton_0"), 0);
  h.StepSeconds(0.6f);
  EXPECT_EQ(Events("MainMenu_NoQuitButton_0"), 1);
  EXPECT_NEAR(ScaleOf("Canvas/Rate_Popup"), 1.3f, 1e-3f);
}

TEST_F(MainMenuTest, EachStarFillsItselfAndTheOnesBefore) {
  LoadMenu();
  ASSERT_TRUE(h.ClickButton("Rate_btn"));
  h.StepSeconds(1);
  for (int chosen = 1; chosen <= 5; ++chosen) {
    ASSERT_TRUE(h.ClickButton("Star" + std::to_string(chosen)));
    for (int s = 1; s <= 5; ++s)
      EXPECT_EQ(Filled(s), s <= chosen) << "chose " << chosen << ", star " << s;
    // The flag follows the latest choice and is true for four or five stars, the ratings that lead
    // to the store.
    EXPECT_EQ(menu->S_helepr, chosen >= 4);
    EXPECT_TRUE(h.log().Contains(cw::LogLevel::kInfo, "Star" + std::to_string(chosen)));
  }
  EXPECT_EQ(sdk->events().size(), 1u) << "only the popup's own event; choosing stars logs nothing";
}

struct RateCase {
  const char* name;
  // Must not be empty, because the test takes the last entry as the rating that counts.
  std::vector<int> stars;  // chosen in this order
  bool closeAndReopen;     // close with the close button and open the popup again before rating
  bool opensStore;
};

// MainMenuTest already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class RateTest : public MainMenuTest, public ::testing::WithParamInterface<RateCase> {};

TEST_P(RateTest, RateButtonOpensTheStoreOnlyForFourOrFiveStars) {
  LoadMenu();
  ASSERT_TRUE(h.ClickButton("Rate_btn"));
  h.StepSeconds(1);
  for (int s : GetParam().stars) ASSERT_TRUE(h.ClickButton("Star" + std::to_string(s)));
  const int last = GetParam().stars.back();
  if (GetParam().closeAndReopen) {
    ASSERT_TRUE(h.ClickButton("Close_btn"));
    h.Step();
    EXPECT_EQ(ScaleOf("Canvas/Rate_Popup"), 0.f);
    EXPECT_FALSE(Path("Canvas/Dull_screen")->activeSelf());
    ASSERT_TRUE(h.ClickButton("Rate_btn"));
    h.StepSeconds(1);
    for (int s = 1; s <= 5; ++s) EXPECT_EQ(Filled(s), s <= last) << "the earlier choice is kept";
  }
  // Counted just before the press, because opening the popup has already logged events of its own.
  const size_t events = sdk->events().size();
  ASSERT_TRUE(h.ClickButton("Rate_Now_btn"));
  h.Step();
  EXPECT_TRUE(ClickPlaying());
  if (GetParam().opensStore) {
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], menu->gameStoreUrl);
  } else {
    EXPECT_TRUE(opened.empty());
  }
  EXPECT_EQ(ScaleOf("Canvas/Rate_Popup"), 0.f);
  EXPECT_FALSE(Path("Canvas/Dull_screen")->activeSelf());
  // Rating clears the stars and the flag whether or not the store opened, whereas closing the
  // popup keeps the choice.
  for (int s = 1; s <= 5; ++s) EXPECT_FALSE(Filled(s));
  EXPECT_FALSE(menu->S_helepr);
  EXPECT_EQ(sdk->events().size(), events) << "rating logs nothing";
}

// Each case's name becomes part of its test's name, so it must be unique and hold only letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Choices, RateTest,
    ::testing::Values(RateCase{"Four", {4}, false, true}, RateCase{"ThreeOnly", {3}, false, false},
                      RateCase{"FiveClosedAndReopened", {5}, true, true},
                      // Changing one's mind to a low rating takes the store visit back.
                      RateCase{"FiveThenTwo", {5, 2}, false, false},
                      RateCase{"TwoThenFour", {2, 4}, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

// --- plain buttons ------------------------------------------------------------------------------

struct LinkCase {
  const char* button;
  // A pointer to member lets the table name a field before any scene exists; the test reads its
  // value from the loaded script.
  std::string MainMenu_Script::*url;  // nullptr: no page
  const char* event;
  // Whether the press is expected to start the click sound; the two buttons that open a page do so
  // silently.
  bool click;
};

class PlainButtonTest : public MainMenuTest, public ::testing::WithParamInterface<LinkCase> {};

TEST_P(PlainButtonTest, OpensItsPageLogsOnceAndClicksOnlyWhereItShould) {
  LoadMenu();
  ASSERT_TRUE(h.ClickButton(GetParam().button));
  if (GetParam().url) {
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], menu->*GetParam().url);
    EXPECT_TRUE(opened[0].starts_with("https://"));
  } else {
    EXPECT_TRUE(opened.empty());
  }
  EXPECT_EQ(Events(GetParam().event), 1);
  // Together with the line above, this shows that the expected event is the only one.
  EXPECT_EQ(sdk->events().size(), 1u);
  EXPECT_EQ(ClickPlaying(), GetParam().click);
  EXPECT_FALSE(Path("Canvas/Dull_screen")->activeSelf());
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, PlainButtonTest,
    ::testing::Values(LinkCase{"MoreGames_btn", &MainMenu_Script::moreGamesUrl,
                               "MainMenu_MoreGames_0", false},
                      LinkCase{"Privacy_btn", &MainMenu_Script::privacyPolicyUrl,
                               "MainMenu_PrivacyPolicy_0", false},
                      LinkCase{"RemoveAds_btn", nullptr, "MainMenu_RemoveAds_0", true}),
    [](const auto& info) { return std::string(info.param.button); });

TEST_F(MainMenuTest, OnlyWebLinksAreOpened) {
  LoadMenu();
  // Set after the scene has loaded, so these values replace the ones the script held. A file link
  // must be refused, and an empty one must also be reported as not set.
  menu->moreGamesUrl = "file:///etc/passwd";
  menu->privacyPolicyUrl = "";
  ASSERT_TRUE(h.ClickButton("MoreGames_btn"));
  ASSERT_TRUE(h.ClickButton("Privacy_btn"));
  EXPECT_TRUE(opened.empty());
  EXPECT_TRUE(h.log().Contains(cw::LogLevel::kError, "no privacyPolicyUrl set"));
  EXPECT_EQ(Events("MainMenu_MoreGames_0"), 1) << "the press is still reported";
}

}  // namespace
}  // namespace menu_test
