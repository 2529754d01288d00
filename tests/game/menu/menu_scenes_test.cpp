// The two scene files against the code: every name the menu code looks up exists (and is active
// when it is looked up), every reference and resource loads, the settings are web links.
#include <gtest/gtest.h>

#include <set>

#include "engine/audio/audio_source.h"
#include "engine/core/tween.h"
#include "engine/gfx/sprite_renderer.h"
#include "game/core/loading/loading_screens.h"
#include "game/core/task_handler.h"
#include "game/menu/loading1.h"
#include "menu_fixture.h"

namespace menu_test {
namespace {

class MenuScenesTest : public ::testing::Test, public MenuWorld {
 protected:
  void Load(int index) {
    std::string error;
    ASSERT_TRUE(h.LoadScene(index, &error))
        << error;  // a missing object or resource fails the load
  }
  // Each scene keeps its camera and an active task handler (the ad-unit report needs one).
  void ExpectCameraAndTasks() {
    EXPECT_NE(h.scene().FindRoot("Main Camera"), nullptr);
    cw::GameObject* tasks = h.scene().FindRoot("TaskHandler");
    ASSERT_NE(tasks, nullptr);
    EXPECT_TRUE(tasks->activeInHierarchy());
    EXPECT_NE(tasks->GetComponent<TaskHandler>(), nullptr);
  }
  static bool WebLink(const std::string& url) {
    return url.starts_with("https://") && url.size() > 12;
  }
};

TEST_F(MenuScenesTest, StartSceneCarriesWhatItsControllerNeeds) {
  Load(SceneIndex::kStart);
  ExpectCameraAndTasks();
  auto* start = Get<Loading1>("Loading1");
  ASSERT_NE(start, nullptr);
  ASSERT_TRUE(start->GDPR_Popup);
  ASSERT_TRUE(start->LoadingPanel);
  ASSERT_TRUE(start->fillImage);
  EXPECT_FALSE(start->GDPR_Popup->activeSelf()) << "only the controller opens the popup";
  EXPECT_FALSE(start->LoadingPanel->activeSelf());
  EXPECT_EQ(start->loadingDelay, 2.f);
  EXPECT_TRUE(WebLink(start->privacyPolicyUrl)) << start->privacyPolicyUrl;
  // The three popup buttons are bound to the controller; the answers click first, the privacy
  // link (like the menu's) plays no click.
  start->GDPR_Popup->SetActive(true);
  for (auto [b, bindings] : {std::pair{"Accept_btn", 2u}, {"Decline_btn", 2u}, {"Privacy_btn", 1u}}) {
    cw::GameObject* o = Named(b);
    ASSERT_NE(o, nullptr);
    auto* button = o->GetComponent<cw::Button>();
    ASSERT_NE(button, nullptr) << b;
    EXPECT_EQ(button->onClick.persistent.size(), bindings) << b;
  }
}

TEST_F(MenuScenesTest, MainMenuCarriesEveryNameAndArrayTheControllerUses) {
  Load(SceneIndex::kMainMenu);
  ExpectCameraAndTasks();
  auto* menu = Get<MainMenu_Script>("MainMenu_Script");
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->count, 0);

  // Looked up before the carousel is shown, so active from the start.
  for (const char* name : {"play button", "Right_Arrow", "Left_Arrow"}) {
    cw::GameObject* o = Named(name);
    ASSERT_NE(o, nullptr);
    EXPECT_NE(o->GetComponent<cw::Image>(), nullptr) << name;
    EXPECT_NE(o->GetComponent<cw::Button>(), nullptr) << name;
  }
  EXPECT_FALSE(Named("Right_Arrow")->GetComponent<cw::Image>()->enabled())
      << "arrows appear with play";
  ASSERT_NE(Named("Car1"), nullptr);
  EXPECT_FALSE(Named("Car1")->GetComponent<cw::Button>()->enabled());
  ASSERT_NE(Named("hand"), nullptr);
  EXPECT_NE(Named("hand")->GetComponent<cw::SpriteRenderer>(), nullptr);
  ASSERT_NE(Named("Btn_sound"), nullptr);
  ASSERT_NE(Named("Btn_sound")->GetComponent<cw::AudioSource>(), nullptr);
  EXPECT_TRUE(Named("Btn_sound")->GetComponent<cw::AudioSource>()->clip);
  for (const char* name : {"ref", "ref_out", "ref_out (1)", "SHADOW", "Container"})
    EXPECT_NE(Named(name), nullptr);
  EXPECT_NE(Named("SHADOW")->GetComponent<cw::Image>(), nullptr);

  // Ten vehicles, each with its own sprite and a button bound to the choice; Car_Array is them.
  cw::GameObject* container = Named("Container");
  ASSERT_EQ(container->childCount(), 10);
  ASSERT_EQ(menu->Car_Array.size(), 10u);
  std::set<std::string> sprites;
  for (int i = 0; i < 10; ++i) {
    cw::GameObject* car = container->child(i);
    EXPECT_EQ(menu->Car_Array[i].get(), car) << i;
    auto* image = car->GetComponent<cw::Image>();
    ASSERT_TRUE(image && image->sprite) << i;
    sprites.insert(image->sprite->name);
    ASSERT_NE(car->GetComponent<cw::Button>(), nullptr);
    EXPECT_EQ(car->GetComponent<cw::Button>()->onClick.persistent.size(), 2u) << "click, choice";
  }
  EXPECT_EQ(sprites,
            (std::set<std::string>{"police car", "sports car", "taxi", "firetruck", "truck", "bus",
                                   "ambulance", "jeep", "ice cream van", "pickup"}));
  // The vehicles with a third wheel sit where the third tyre tween is played.
  for (int i : {3, 9}) EXPECT_NE(container->child(i)->FindChild("Tyre3"), nullptr) << i;

  ASSERT_TRUE(menu->carParentButton && menu->MainMenu_obj && menu->Loading_obj);
  EXPECT_FALSE(menu->carParentButton->activeSelf());
  EXPECT_FALSE(menu->Loading_obj->activeSelf());
  auto* loading = menu->Loading_obj->GetComponent<Fake_Loading_Ad>();
  ASSERT_NE(loading, nullptr);
  EXPECT_TRUE(loading->fillImage);
  // The hand is hidden after the menu interface, so it must not live inside it.
  for (cw::GameObject* p = Named("hand"); p; p = p->parent())
    EXPECT_NE(p, menu->MainMenu_obj.get());

  // Popups, stars and links.
  ASSERT_TRUE(menu->Qpopup_Obj && menu->Rpopup_Obj && menu->Dull_screen);
  EXPECT_EQ(menu->Qpopup_Obj->transform().localScale().x, 0.f) << "popups start closed";
  EXPECT_EQ(menu->Rpopup_Obj->transform().localScale().x, 0.f);
  EXPECT_FALSE(menu->Dull_screen->activeSelf());
  ASSERT_EQ(menu->Star_Array.size(), 5u);
  for (int s = 0; s < 5; ++s) {
    cw::GameObject* star = menu->Star_Array[s].get();
    ASSERT_NE(star, nullptr);
    EXPECT_EQ(star->name(), "Star" + std::to_string(s + 1));
    ASSERT_NE(star->child(0), nullptr);
    ASSERT_NE(star->child(0)->GetComponent<cw::Image>(), nullptr);
    EXPECT_FALSE(star->child(0)->GetComponent<cw::Image>()->enabled());
  }
  EXPECT_TRUE(WebLink(menu->gameStoreUrl));
  EXPECT_TRUE(WebLink(menu->moreGamesUrl));
  EXPECT_TRUE(WebLink(menu->privacyPolicyUrl));
  EXPECT_NE(menu->gameStoreUrl, menu->moreGamesUrl);

  // Every button of the menu is bound to something; the stars play the click before their choice.
  for (auto [b, bindings] : {std::pair{"Quit_btn", 1u}, {"Privacy_btn", 1u}, {"RemoveAds_btn", 1u},
                             {"Rate_btn", 1u}, {"MoreGames_btn", 1u}, {"No_btn", 1u}, {"Yes_btn", 1u},
                             {"Rate_Now_btn", 1u}, {"Close_btn", 1u}, {"Star1", 2u}, {"Star5", 2u}}) {
    cw::GameObject* o = Named(b);
    ASSERT_NE(o, nullptr);
    ASSERT_NE(o->GetComponent<cw::Button>(), nullptr) << b;
    EXPECT_EQ(o->GetComponent<cw::Button>()->onClick.persistent.size(), bindings) << b;
  }

  // Tween identifiers the controller plays and pauses: the tyres (waiting for play) and the two
  // pulses (running).
  cw::TweenManager& tweens = h.engine().tweens();
  h.Step();
  EXPECT_EQ(tweens.Pause("Ctyre_1"), 10);
  EXPECT_EQ(tweens.Pause("Ctyre_2"), 10);
  EXPECT_EQ(tweens.Pause("Ctyre_3"), 2);
  EXPECT_EQ(tweens.Pause("r_ind"), 1);
  EXPECT_EQ(tweens.Pause("p_ind"), 1);
}

TEST_F(MenuScenesTest, BothScenesPointAtTheSamePrivacyPage) {
  Load(SceneIndex::kStart);
  const std::string start = Get<Loading1>("Loading1")->privacyPolicyUrl;
  Load(SceneIndex::kMainMenu);
  EXPECT_EQ(Get<MainMenu_Script>("MainMenu_Script")->privacyPolicyUrl, start);
}

}  // namespace
}  // namespace menu_test
