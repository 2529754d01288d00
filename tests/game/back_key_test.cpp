// The back key's table, row by row, on the real scene files: each case brings the game to one
// screen and state as a player would, presses the key the way the window does (BackKey::Press),
// and checks that the table picked that row and that what the row says happened: what opened,
// closed or was routed to. Where the row says nothing, nothing the player could notice may change:
// no object shown or hidden, no button switched, no sound, no analytics event, no route, no scene.
#include "game/core/collection.h"
#include "game/washing/collection_panel.h"
#include "game/back_key.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/time.h"
#include "engine/harness/harness.h"
#include "engine/platform/application.h"
#include "engine/render/app_pause.h"
#include "engine/render/back_key.h"
#include "engine/settings/garage_table.h"
#include "engine/settings/player_prefs.h"
#include "engine/settings/settings_store.h"
#include "engine/ui/event_system.h"
#include "engine/ui/selectable.h"
#include "game/core/game_manager.h"
#include "game/core/loading/load_notice.h"
#include "game/core/scenes.h"
#include "game/menu/garage_script.h"
#include "game/menu/main_menu_script.h"
#include "game/register.h"
#include "game/washing/panels.h"
#include "game/washing/washing_scene_script.h"
#include "sdk/scripted_backend.h"

namespace {

namespace fs = std::filesystem;
using cw::GameObject;

const fs::path kScenes = fs::path(CW_SOURCE_DIR) / "assets/scenes";

class BackKeyWorld {
 public:
  cw::Harness h{{.registrations = {RegisterGameComponents}, .sceneTable = GameSceneTable(kScenes)}};
  cw::sdk::ScopedScriptedBackend sdk;
  // The buttons' "selected object" (the rim choice reads it).
  std::unique_ptr<cw::EventSystem> ui = std::make_unique<cw::EventSystem>(h.engine(), nullptr);

  ~BackKeyWorld() {
    ui.reset();
    cw::AppPause::Set(cw::AppPause::Reason::kFullScreenAd, false);
    cw::Application::ResetQuit();
    cw::Time::SetTimeScale(1);
    GameManager::Instance().Car_Name.clear();
    GameManager::Instance().Scene_Name.clear();
  }

  // --- getting there ---------------------------------------------------------------------------

  void Load(int index) {
    std::string error;
    ASSERT_TRUE(h.LoadScene(index, &error)) << error;
    h.Step(2);
  }
  void LoadFile(const std::string& name) {
    std::string error;
    ASSERT_TRUE(h.LoadSceneFile((kScenes / (name + ".json")).string(), &error)) << error;
    h.Step(2);
  }
  void Menu() { Load(SceneIndex::kMainMenu); }
  MainMenu_Script* menu() { return GameObject::FindObjectOfType<MainMenu_Script>(); }
  Washing_Scene_script* Enter(int index, const char* route) {
    GameManager::Instance().Car_Name = "taxi";
    GameManager::Instance().Scene_Name = route;
    Load(index);
    h.StepSeconds(index == SceneIndex::kWashing ? 5.3f : 0.5f);  // past the arrival
    return GameObject::FindObjectOfType<Washing_Scene_script>();
  }
  Garage_script* Garage(int cards) {
    for (int i = 0; i < cards; ++i) {
      cw::GarageEntry e;
      e.vehicle = "taxi";
      e.savedAt = 1700000000 + i * 60;  // no picture: its card shows the placeholder
      EXPECT_TRUE(cw::Garage::Add(*cw::SettingsStore::Current(), std::move(e)));
    }
    OpenGarage();
    h.Step(2);
    return GameObject::FindObjectOfType<Garage_script>();
  }
  // A button of the scene as a finger presses it.
  void Click(const std::string& name) { ASSERT_TRUE(h.ClickButton(name)) << name; }

  // --- what the player can notice --------------------------------------------------------------

  static float Scale(GameObject* o) { return o ? o->transform().localScale().x : -1; }
  static bool ButtonOn(const char* name) {
    GameObject* o = GameObject::Find(name);
    auto* b = o ? o->GetComponent<cw::Button>() : nullptr;
    return b && b->IsInteractable();
  }
  std::string SceneName() {
    const cw::Scene* s = h.engine().scenes().activeScene();
    return s ? s->name() : "";
  }
  std::vector<std::string> Events() {
    std::vector<std::string> out;
    for (const auto& c : sdk->CallsNamed("FirebaseAnalytics.LogEvent"))
      out.push_back(c.Arg("name"));
    return out;
  }
  size_t Clicks() { return h.audio().Count("click"); }
  size_t clicksAtPress = 0;

  // Every object's shown state and every button's state, the scene, the route, the sounds and
  // events so far: what a row that does nothing must leave as it was.
  std::vector<std::string> Noticeable() {
    std::vector<std::string> out = {
        "scene " + SceneName(),
        "route " + GameManager::Instance().Scene_Name,
        "load pending " + std::to_string(h.engine().scenes().loadPending()),
        "sounds " + std::to_string(h.audio().plays.size()),
        "events " + std::to_string(Events().size()),
        "quit " + std::to_string(cw::Application::quitRequested())};
    std::function<void(GameObject*)> walk = [&](GameObject* o) {
      std::string line = o->Path() + (o->activeSelf() ? " on" : " off");
      if (auto* b = o->GetComponent<cw::Button>())
        line += std::string(" button ") + (b->enabled() ? "enabled" : "disabled") +
                (b->interactable ? "" : " greyed");
      out.push_back(line);
      for (const auto& c : o->children()) walk(c.get());
    };
    for (cw::Scene* s : {h.engine().scenes().activeScene(), &h.engine().scenes().persistentScene()})
      if (s)
        for (const auto& r : s->roots()) walk(r.get());
    return out;
  }
};

struct Row {
  const char* name;  // the case's name in the test list
  const char* screen;
  const char* state;
  std::function<void(BackKeyWorld&)> reach;
  // What the press must have done, checked a frame later; none: nothing may change.
  std::function<void(BackKeyWorld&)> after;
};

void PrintTo(const Row& r, std::ostream* os) { *os << r.screen << " / " << r.state; }

// The first rim in the wheel panel (each sits in a slot of its own name).
cw::Button* RimButton(GameObject* o) {
  for (const auto& c : o->children()) {
    if (auto* b = c->GetComponent<cw::Button>(); b && c->name().rfind("Rim (", 0) == 0) return b;
    if (cw::Button* b = RimButton(c.get())) return b;
  }
  return nullptr;
}

// A customisation panel, opened the way its bar button does, closes as its close button does:
// the click, its own event, the dim screen gone and the bar, Next and Back back on.
std::function<void(BackKeyWorld&)> PanelClosed(
    std::function<GameObject*(Washing_Scene_script*)> panel, const char* event) {
  return [panel, event](BackKeyWorld& t) {
    Washing_Scene_script* w = GameObject::FindObjectOfType<Washing_Scene_script>();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(BackKeyWorld::Scale(panel(w)), 0.f);
    EXPECT_EQ(t.Clicks(), t.clicksAtPress + 1) << "the close button's click";
    t.h.StepSeconds(0.5f);
    EXPECT_EQ(BackKeyWorld::Scale(panel(w)), 0.f) << "an opening under way does not grow it back";
    EXPECT_FALSE(w->Dark_screen->activeSelf());
    EXPECT_TRUE(BackKeyWorld::ButtonOn("Next_btn"));
    EXPECT_TRUE(BackKeyWorld::ButtonOn("Back_btn"));
    ASSERT_FALSE(t.Events().empty());
    EXPECT_EQ(t.Events().back(), event);
  };
}

int VehicleIndex(Washing_Scene_script* w) {
  for (size_t k = 0; k < w->Vehcicle_Array.size(); ++k)
    if (w->Vehcicle_Array[k] && w->Vehcicle_Array[k]->name == "taxi") return static_cast<int>(k);
  return -1;
}

const std::vector<Row> kRows = {
    {"FullScreenAd", "any screen", "a full-screen ad is up",
     [](BackKeyWorld& t) {
       t.Menu();
       cw::AppPause::Set(cw::AppPause::Reason::kFullScreenAd, true);  // as a shown ad does
     },
     nullptr},
    {"LoadNotice", "any screen", "a scene could not be loaded (its notice is up)",
     [](BackKeyWorld& t) {
       t.Menu();
       t.Click("play button");
       t.Click("Car1");
       t.h.Step();
       ShowLoadNotice(SceneIndex::kCut);  // what a failed load of the cut scene puts up
       t.h.Step();
     },
     [](BackKeyWorld& t) {
       // As its MENU button: the menu anew, the notice gone.
       t.h.Step(2);
       EXPECT_EQ(t.SceneName(), "MainMenu");
       EXPECT_EQ(GameManager::Instance().Scene_Name, "MainMenu");
       EXPECT_EQ(GameObject::Find(kLoadNoticeName), nullptr);
       EXPECT_FALSE(cw::Application::quitRequested());
     }},
    {"LoadNoticeOfTheMenu", "any screen", "a scene could not be loaded (its notice is up)",
     [](BackKeyWorld& t) {
       t.Load(SceneIndex::kStart);
       ShowLoadNotice(SceneIndex::kMainMenu);  // the menu itself cannot be loaded: QUIT
       t.h.Step();
     },
     [](BackKeyWorld& t) { EXPECT_TRUE(cw::Application::quitRequested()); }},
    {"MenuLoadingScreen", "any screen", "a loading screen is up",
     [](BackKeyWorld& t) {
       t.Menu();
       t.Click("play button");
       t.Click("Car1");
       t.h.Step();
     },
     nullptr},
    {"ConsentPopup", "start", "the consent popup is up",
     [](BackKeyWorld& t) {
       t.Load(SceneIndex::kStart);  // a fresh install: no answer stored
       ASSERT_EQ(cw::Time::timeScale(), 0.f);
     },
     nullptr},
    {"StartLoading", "start", "the loading bar",
     [](BackKeyWorld& t) {
       cw::PlayerPrefs::SetString("npa", "0");
       t.Load(SceneIndex::kStart);
     },
     nullptr},
    {"MenuQuitPopup", "menu", "the quit popup is open",
     [](BackKeyWorld& t) {
       t.Menu();
       t.Click("Quit_btn");
       t.h.StepSeconds(1);
     },
     [](BackKeyWorld& t) {
       // As "No" does: a click, the popup and the dim screen gone, the app still running.
       EXPECT_EQ(BackKeyWorld::Scale(t.menu()->Qpopup_Obj.get()), 0.f);
       EXPECT_FALSE(t.menu()->Dull_screen->activeSelf());
       EXPECT_EQ(t.Clicks(), t.clicksAtPress + 1);
       EXPECT_FALSE(cw::Application::quitRequested());
     }},
    {"MenuRatePopup", "menu", "the rate-us popup is open",
     [](BackKeyWorld& t) {
       t.Menu();
       t.Click("Rate_btn");
       t.h.StepSeconds(1);
     },
     [](BackKeyWorld& t) {
       EXPECT_EQ(BackKeyWorld::Scale(t.menu()->Rpopup_Obj.get()), 0.f);
       EXPECT_FALSE(t.menu()->Dull_screen->activeSelf());
       EXPECT_EQ(t.Clicks(), t.clicksAtPress + 1);
     }},
    {"Menu", "menu", "no popup", [](BackKeyWorld& t) { t.Menu(); },
     [](BackKeyWorld& t) {
       // As the quit button does: the dim screen at once, the popup bouncing open.
       EXPECT_TRUE(t.menu()->Dull_screen->activeSelf());
       EXPECT_EQ(t.Clicks(), t.clicksAtPress + 1);
       t.h.StepSeconds(1);
       EXPECT_NEAR(BackKeyWorld::Scale(t.menu()->Qpopup_Obj.get()), 1.3f, 1e-3f);
       ASSERT_FALSE(t.Events().empty());
       EXPECT_EQ(t.Events().back(), "MainMenu_QuitButton_0");
     }},
    {"CutScene", "cut scene", "", [](BackKeyWorld& t) { t.Enter(SceneIndex::kCut, "Cut"); },
     nullptr},
    {"WashingUnlockOffer", "washing", "the unlock offer is open",
     [](BackKeyWorld& t) {
       t.Enter(SceneIndex::kWashing, "Washing")->Panelopen_fun();
       t.h.StepSeconds(0.4f);
       auto* offer = cw::GameObject::FindObjectOfType<Collection_offer>();
       ASSERT_NE(offer, nullptr);
       offer->Open(Collection::Order().at(0).id);
       t.h.Step();
     },
     [](BackKeyWorld& t) {
       auto* offer = cw::GameObject::FindObjectOfType<Collection_offer>();
       ASSERT_NE(offer, nullptr);
       EXPECT_FALSE(offer->open()) << "the offer closes";
       EXPECT_EQ(t.Clicks(), t.clicksAtPress + 1) << "its close button's click";
       Washing_Scene_script* w = cw::GameObject::FindObjectOfType<Washing_Scene_script>();
       EXPECT_GT(w->Panel_Array.at(VehicleIndex(w))->transform().localScale().x, 0) << "its panel stays open";
     }},
    {"WashingPaintPanel", "washing", "the paint panel is open",
     [](BackKeyWorld& t) {
       t.Enter(SceneIndex::kWashing, "Washing")->Panelopen_fun();
       t.h.StepSeconds(0.4f);
     },
     PanelClosed([](Washing_Scene_script* w) { return w->Panel_Array.at(VehicleIndex(w)).get(); },
                 "Washingcar_PaintselectionClose_0")},
    {"WashingPaintPanelOpening", "washing", "the paint panel is open",
     [](BackKeyWorld& t) {
       t.Enter(SceneIndex::kWashing, "Washing")->Panelopen_fun();
       t.h.Step(3);  // still bouncing open
     },
     PanelClosed([](Washing_Scene_script* w) { return w->Panel_Array.at(VehicleIndex(w)).get(); },
                 "Washingcar_PaintselectionClose_0")},
    {"WashingStickerPanel", "washing", "the sticker panel is open",
     [](BackKeyWorld& t) {
       t.Enter(SceneIndex::kWashing, "Washing")->Sticker_Panel();
       t.h.StepSeconds(0.4f);
     },
     PanelClosed(
         [](Washing_Scene_script* w) { return w->Sticker_PArray.at(VehicleIndex(w)).get(); },
         "Washingcar_StickerselectionClose_0")},
    {"WashingWheelPanel", "washing", "the wheel panel is open",
     [](BackKeyWorld& t) {
       t.Enter(SceneIndex::kWashing, "Washing")->Wheel_panel();
       t.h.StepSeconds(0.4f);
     },
     PanelClosed(
         [](Washing_Scene_script* w) { return w->Panel_Array.at(panels::WheelPanel(*w)).get(); },
         "Washingcar_WheelselectionClose_0")},
    {"WashingBack", "washing", "Back can be pressed",
     [](BackKeyWorld& t) { t.Enter(SceneIndex::kWashing, "Washing"); },
     [](BackKeyWorld& t) {
       // As Back does: the route to the menu, through the loading screen.
       EXPECT_EQ(GameManager::Instance().Scene_Name, "MainMenu");
       EXPECT_EQ(t.Clicks(), t.clicksAtPress + 1);
       Washing_Scene_script* w = GameObject::FindObjectOfType<Washing_Scene_script>();
       ASSERT_NE(w, nullptr);
       EXPECT_TRUE(w->Loading_obj->activeInHierarchy());
       ASSERT_TRUE(t.h.StepUntil([&] { return t.SceneName() == "MainMenu"; }, 600));
     }},
    {"WashingBackOff", "washing", "Back is switched off",
     [](BackKeyWorld& t) {
       // After a rim choice the way on is Next; Back stays off.
       Washing_Scene_script* w = t.Enter(SceneIndex::kWashing, "Washing");
       w->Wheel_panel();
       t.h.StepSeconds(0.4f);
       cw::Button* rim = RimButton(w->Panel_Array.at(panels::WheelPanel(*w)).get());
       ASSERT_NE(rim, nullptr);
       ASSERT_TRUE(rim->Click());
       t.h.StepSeconds(0.4f);
       ASSERT_FALSE(BackKeyWorld::ButtonOn("Back_btn"));
     },
     nullptr},
    {"Finish", "finish", "",
     [](BackKeyWorld& t) {
       GameManager::Instance().Scene_Name = "Finish";
       t.Load(SceneIndex::kFinish);
     },
     nullptr},
    {"GarageParade", "garage", "the parade is on",
     [](BackKeyWorld& t) {
       t.Garage(2)->Parade_fun();
       t.h.StepSeconds(1);
     },
     [](BackKeyWorld& t) {
       t.h.Step();
       Garage_script* g = GameObject::FindObjectOfType<Garage_script>();
       ASSERT_NE(g, nullptr);
       EXPECT_FALSE(g->paradeRunning());
       EXPECT_TRUE(GameObject::Find("Shelf"));
       EXPECT_EQ(t.SceneName(), "Garage");
     }},
    {"GarageLarge", "garage", "a card is shown large",
     [](BackKeyWorld& t) {
       t.Garage(1)->Open_large(0);
       t.h.Step();
     },
     [](BackKeyWorld& t) {
       Garage_script* g = GameObject::FindObjectOfType<Garage_script>();
       ASSERT_NE(g, nullptr);
       EXPECT_EQ(g->largeIndex(), -1);
       EXPECT_FALSE(GameObject::Find("Large_view"));
       EXPECT_EQ(t.SceneName(), "Garage");
     }},
    {"GarageShelf", "garage", "the shelf", [](BackKeyWorld& t) { t.Garage(0); },
     [](BackKeyWorld& t) {
       t.h.Step(2);
       EXPECT_EQ(t.SceneName(), "MainMenu");
     }},
    {"ShowcaseMenu", "showcase menu", "", [](BackKeyWorld& t) { t.LoadFile("showcase"); },
     [](BackKeyWorld& t) {
       t.h.Step(2);
       EXPECT_EQ(t.SceneName(), "MainMenu");
     }},
    {"ShowcasePage", "showcase page", "",
     [](BackKeyWorld& t) {
       t.LoadFile("showcase");
       t.Click("Open_showcase-paint");
       t.h.Step(2);
       ASSERT_EQ(t.SceneName(), "showcase-paint");
     },
     [](BackKeyWorld& t) {
       t.h.Step(2);
       EXPECT_EQ(t.SceneName(), "showcase");
     }},
    {"AdTestPanel", "any other screen", "(the ad test panel)",
     [](BackKeyWorld& t) { t.LoadFile("ad-test"); }, nullptr},
};

class BackKeyTableTest : public ::testing::TestWithParam<Row>, public BackKeyWorld {};

TEST_P(BackKeyTableTest, ThePressDoesWhatItsRowSays) {
  const Row& row = GetParam();
  row.reach(*this);
  if (HasFatalFailure()) return;
  const BackKeyRow* now = BackKeyRowNow();
  ASSERT_STREQ(now->screen, row.screen);
  ASSERT_STREQ(now->state, row.state);
  EXPECT_EQ(now->press == nullptr, row.after == nullptr) << "the table and the case disagree on "
                                                            "whether the key does anything here";
  h.log().Clear();
  const std::vector<std::string> before = Noticeable();
  clicksAtPress = Clicks();
  ASSERT_TRUE(cw::BackKey::Press());
  h.Step();
  if (row.after) {
    row.after(*this);
  } else {
    h.Step(2);
    const std::vector<std::string> after = Noticeable();
    for (size_t i = 0; i < std::max(before.size(), after.size()); ++i) {
      const std::string b = i < before.size() ? before[i] : "(none)";
      const std::string a = i < after.size() ? after[i] : "(none)";
      EXPECT_EQ(a, b) << "the key changed what a player sees";
      if (a != b) break;
    }
  }
  for (const std::string& e : h.log().Texts(cw::LogLevel::kError))
    ADD_FAILURE() << "error line: " << e;
}

INSTANTIATE_TEST_SUITE_P(Rows, BackKeyTableTest, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<Row>& i) { return i.param.name; });

// Every row of the table has a case above, so a row added without one fails here.
TEST(BackKeyTable, EveryRowHasACase) {
  for (const BackKeyRow& row : BackKeyTable()) {
    bool found = false;
    for (const Row& c : kRows)
      found |= std::string(c.screen) == row.screen && std::string(c.state) == row.state;
    EXPECT_TRUE(found) << row.screen << " / " << row.state;
  }
}

// Scene data that gives an open panel no close button: the key still closes it, with one error
// line naming the panel, and the game goes on.
TEST(BackKeyTable, APanelWithoutItsCloseButtonStillCloses) {
  BackKeyWorld t;
  Washing_Scene_script* w = t.Enter(SceneIndex::kWashing, "Washing");
  ASSERT_NE(w, nullptr);
  w->Wheel_panel();
  t.h.StepSeconds(0.4f);
  GameObject* panel = w->Panel_Array.at(panels::WheelPanel(*w)).get();
  for (const auto& c : panel->children())
    if (c->name() == "WClose") c->SetActive(false);
  t.h.log().Clear();
  ASSERT_TRUE(cw::BackKey::Press());
  t.h.Step();
  EXPECT_EQ(BackKeyWorld::Scale(panel), 0.f);
  EXPECT_FALSE(w->Dark_screen->activeSelf());
  EXPECT_EQ(t.h.log().Count(cw::LogLevel::kError), 1u);
  EXPECT_TRUE(t.h.log().Contains(cw::LogLevel::kError, "WClose_btn"));
}

}  // namespace
