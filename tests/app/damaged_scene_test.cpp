// A scene file damaged in the field, met on the way there as a player meets it: the load writes
// its one error line, a notice comes up over the scene that stays (drawn by the real renderer),
// its button leads to the menu (or quits, when the menu is what is damaged), and from then on
// nothing is tried again by itself: the frames go on without a new line.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/assets.h"
#include "engine/core/object.h"
#include "engine/core/time.h"
#include "engine/harness/harness.h"
#include "engine/platform/application.h"
#include "engine/render/back_key.h"
#include "engine/settings/player_prefs.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/core/game_manager.h"
#include "game/core/loading/load_notice.h"
#include "game/core/scenes.h"
#include "game/register.h"
#include "game/washing/register_washing.h"
#include "sdk/scripted_backend.h"
#include "tests/support/headless_screen.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using cw::test::CountNear;

// The notice as drawn at 1920 x 1080 (bottom-left origin): its panel's cream body and orange
// head, the ink of its words, the face of its button.
constexpr cw::Color32 kCream{0xff, 0xf6, 0xe0, 255}, kHead{0xff, 0x9a, 0x1f, 255}, kInk{0x2b, 0x23, 0x40, 255};
constexpr cw::Color32 kMenuBlue{0x3d, 0x8b, 0xff, 255}, kQuitRed{0xff, 0x4d, 0x5a, 255};

std::string Slurp(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

struct Damage {
  const char* name;
  const char* file;  // the scene file cut short, under scenes/
  // Brings the player, from a fresh run, to the load of that scene.
  std::function<void(cw::Harness&)> playTowardsIt;
  bool menu;  // the menu itself: the notice offers Quit
  // How the shipped file is spoilt (cut short to a third when none) and what the one line says.
  std::function<std::string(const std::string&)> spoil = nullptr;
  const char* says = "not valid JSON";
};

// The shipped file with `text` in place of its first object's first child (the loader reads every
// object, so a fault there is met whatever the scene).
std::string WithFirstChild(const std::string& shipped, const std::string& text) {
  nlohmann::json doc = nlohmann::json::parse(shipped, nullptr, true, true);
  auto& first = doc["objects"][0];
  if (!first.contains("children")) first["children"] = nlohmann::json::array();
  first["children"].insert(first["children"].begin(), "@@here@@");
  std::string out = doc.dump();
  out.replace(out.find("\"@@here@@\""), 10, text);
  return out;
}

std::string DeepChildren(const std::string& shipped) {
  std::string chain;
  for (int i = 0; i < 20000; ++i) chain += R"({"name":"d","children":[)";
  for (int i = 0; i < 20000; ++i) chain += "]}";
  return WithFirstChild(shipped, chain);
}

std::string DeepValue(const std::string& shipped) {
  return WithFirstChild(shipped, R"({"name":"v","components":[{"type":"Image","color":)" +
                                     std::string(100000, '[') + std::string(100000, ']') + "}]}");
}

std::string FirstObjectActiveYes(const std::string& shipped) {
  nlohmann::json doc = nlohmann::json::parse(shipped, nullptr, true, true);
  doc["objects"][0]["active"] = "yes";
  return doc.dump(1);
}

void PrintTo(const Damage& d, std::ostream* os) { *os << d.name; }

class DamagedScene : public ::testing::TestWithParam<Damage> {
 protected:
  cw::testing::TempDir overlay{"cw-damaged-scene"};
  // The table by resource name, so the damaged copy in the overlay is found before the shipped one.
  cw::Harness h{{.registrations = {RegisterGameComponents, RegisterWashingComponents},
                 .sceneTable = GameSceneTable(),
                 .resourceRoots = {overlay.path()}}};
  // After the harness: installed in the run's own state, so the game uses it.
  cw::sdk::ScopedScriptedBackend sdk;
  std::unique_ptr<cw::Renderer> screen = cw::test::HeadlessScreen(h.engine());
  cw::EventSystem ui{h.engine(), screen.get()};

  void TearDown() override {
    GameManager::Instance().Car_Name.clear();
    GameManager::Instance().Scene_Name.clear();
    cw::Time::SetTimeScale(1);
    cw::Application::ResetQuit();
  }
  void Save(const std::string& name) {
    const fs::path dir = fs::path(CW_BINARY_DIR) / "damaged_scene_shots";
    fs::create_directories(dir);
    EXPECT_TRUE(screen->SavePng((dir / name).string()));
  }
  // A press and a release of the finger on the middle of `o`, a frame each.
  void Tap(cw::GameObject& o) {
    const cw::Vec3 at = o.transform().position();
    h.FeedScreen(true, {at.x, at.y});
    h.Step();
    h.FeedScreen(false, {at.x, at.y});
    h.Step();
  }
};

TEST_P(DamagedScene, OneErrorLineThenANoticeWhoseButtonLeadsOnAndNothingIsTriedAgain) {
  const Damage& d = GetParam();
  ASSERT_TRUE(screen);
  InstallLoadNotice(h.engine().scenes());
  const std::string shipped = Slurp(fs::path(CW_SOURCE_DIR) / "assets/scenes" / d.file);
  ASSERT_GT(shipped.size(), 1000u);
  fs::create_directories(overlay.path() / "scenes");
  std::ofstream(overlay.path() / "scenes" / d.file, std::ios::binary)
      << (d.spoil ? d.spoil(shipped) : shipped.substr(0, shipped.size() / 3));
  ASSERT_TRUE(cw::Resources::MountLocations(cw::Resources::mounted()));
  cw::PlayerPrefs::SetString(PrefKey::kNpa, "1");
  cw::PlayerPrefs::SetInt(PrefKey::kSound, 0);

  d.playTowardsIt(h);
  ASSERT_TRUE(h.StepUntil([] { return cw::GameObject::Find(kLoadNoticeName) != nullptr; }, 60 * 40))
      << "no notice; errors: " << ::testing::PrintToString(h.log().Texts(cw::LogLevel::kError));
  const int stayed = h.scene().buildIndex();
  h.Step();  // the notice's first frame on screen
  Save(std::string(d.name) + "_notice.png");

  const auto errors = h.log().Texts(cw::LogLevel::kError);
  ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString(errors);
  EXPECT_NE(errors[0].find(std::string("scenes/") + d.file), std::string::npos) << errors[0];
  EXPECT_NE(errors[0].find(d.says), std::string::npos) << errors[0];

  // On screen: the panel's head and body at the middle, its words in the ink of the game's
  // popups, with clear cream between them and the panel's sides, and the one button.
  EXPECT_GT(CountNear(*screen, kHead, 560, 720, 1360, 825), 12000) << "the notice's head";
  EXPECT_GT(CountNear(*screen, kCream, 560, 300, 1360, 700), 40000) << "the notice's body";
  EXPECT_GT(CountNear(*screen, kInk, 590, 515, 1330, 685), 300) << "its words";
  // (Between the head and the rounded lower corners, where the panel's outline does not reach.)
  EXPECT_EQ(CountNear(*screen, kInk, 530, 360, 586, 700) + CountNear(*screen, kInk, 1334, 360, 1390, 700), 0)
      << "words run into the panel's sides";
  EXPECT_GT(CountNear(*screen, d.menu ? kQuitRed : kMenuBlue, 800, 350, 1120, 470), 5000) << "its button";
  EXPECT_LT(CountNear(*screen, d.menu ? kMenuBlue : kQuitRed, 800, 350, 1120, 470), 100) << "the other button";
  auto* words = cw::GameObject::Find("Notice_text")->GetComponent<cw::Text>();
  ASSERT_NE(words->rendered(), nullptr);
  const cw::Vec2 box = words->rectTransform()->size();
  EXPECT_LE(words->rendered()->height(), box.y) << words->text;
  EXPECT_LE(words->rendered()->height(), 3 * words->fontSize * 1.3f) << "a short notice: " << words->text;

  // Nothing is tried again by itself: frames go on without a line, on the same scene.
  const size_t lines = h.log().Texts().size();
  h.StepSeconds(5);
  EXPECT_EQ(h.log().Texts().size(), lines) << ::testing::PrintToString(h.log().Texts());
  EXPECT_EQ(h.scene().buildIndex(), stayed);
  EXPECT_EQ(h.engine().scenes().persistentScene().FindRoot("Car_obj"), nullptr)
      << "the vehicle kept for the next scene stays behind";

  cw::GameObject* button = cw::GameObject::Find(kLoadNoticeButtonName);
  ASSERT_NE(button, nullptr);
  if (d.menu) {
    Tap(*button);
    EXPECT_TRUE(cw::Application::quitRequested()) << "Quit quits";
    cw::Application::ResetQuit();
    ASSERT_TRUE(cw::BackKey::Press());
    h.Step();
    EXPECT_TRUE(cw::Application::quitRequested()) << "and so does the back key";
  } else {
    Tap(*button);
    ASSERT_EQ(h.scene().buildIndex(), SceneIndex::kMainMenu);
    EXPECT_EQ(cw::GameObject::Find(kLoadNoticeName), nullptr);
    EXPECT_EQ(cw::GameObject::Find("Car_obj"), nullptr);
    h.StepSeconds(1);
    Save(std::string(d.name) + "_then_menu.png");
    EXPECT_LT(CountNear(*screen, kHead, 560, 720, 1360, 825), 3000) << "the notice is gone";
    EXPECT_EQ(h.log().Count(cw::LogLevel::kError), 1u) << ::testing::PrintToString(h.log().Texts());
  }
  // What was saved before is still there after a restart.
  h.RestartSettings();
  EXPECT_EQ(cw::PlayerPrefs::GetString(PrefKey::kNpa), "1");
  EXPECT_EQ(cw::PlayerPrefs::GetInt(PrefKey::kSound, 1), 0);
}

void Load(cw::Harness& h, int index) {
  std::string error;
  ASSERT_TRUE(h.LoadScene(index, &error)) << error;
}

void PickAVehicle(cw::Harness& h) {
  Load(h, SceneIndex::kMainMenu);
  h.StepSeconds(1);
  ASSERT_TRUE(h.ClickButton("play button"));
  h.StepSeconds(2);
  ASSERT_TRUE(h.ClickButton("Car1"));
}

void DriveIn(cw::Harness& h) {
  GameManager::Instance().Car_Name = "taxi";
  GameManager::Instance().Scene_Name = "Cut";
  Load(h, SceneIndex::kCut);
}

void BackFromTheBay(cw::Harness& h) {
  GameManager::Instance().Car_Name = "taxi";
  GameManager::Instance().Scene_Name = "Washing";
  Load(h, SceneIndex::kWashing);
  h.StepSeconds(5);
  ASSERT_TRUE(h.ClickButton("Back_btn"));
}

INSTANTIATE_TEST_SUITE_P(
    Table, DamagedScene,
    ::testing::Values(
        // The menu's loading screen leads to the cut scene once a vehicle is pressed.
        Damage{"Cut", "cut.json",
               [](cw::Harness& h) {
                 Load(h, SceneIndex::kMainMenu);
                 h.StepSeconds(1);
                 ASSERT_TRUE(h.ClickButton("play button"));
                 h.StepSeconds(2);
                 ASSERT_TRUE(h.ClickButton("Car1"));
               },
               false},
        // The cut scene loads the washing scene itself when the vehicle has driven in.
        Damage{"Washing", "washing.json",
               [](cw::Harness& h) {
                 GameManager::Instance().Car_Name = "taxi";
                 GameManager::Instance().Scene_Name = "Cut";
                 Load(h, SceneIndex::kCut);
               },
               false},
        // The second Next drives the clean vehicle out, keeps it and leads to the finish scene.
        Damage{"Finish", "finish.json",
               [](cw::Harness& h) {
                 GameManager::Instance().Car_Name = "taxi";
                 GameManager::Instance().Scene_Name = "Washing";
                 Load(h, SceneIndex::kWashing);
                 h.StepSeconds(5);
                 ASSERT_TRUE(h.ClickButton("Next_btn"));
                 h.StepSeconds(18);
                 ASSERT_TRUE(h.ClickButton("Next_btn"));
                 h.StepSeconds(3.3f);
                 ASSERT_NE(h.engine().scenes().persistentScene().FindRoot("Car_obj"), nullptr)
                     << "the vehicle is kept for the finish scene";
               },
               false},
        // The washing scene's back button leads to the menu.
        Damage{"MainMenu", "main_menu.json",
               [](cw::Harness& h) {
                 GameManager::Instance().Car_Name = "taxi";
                 GameManager::Instance().Scene_Name = "Washing";
                 Load(h, SceneIndex::kWashing);
                 h.StepSeconds(5);
                 ASSERT_TRUE(h.ClickButton("Back_btn"));
               },
               true},
        // What the loading screen reads ahead is the same file: bad in ways the loader refuses
        // (far too deep, a value of the wrong type), it is one line there too, never a crash.
        Damage{"MainMenuChildrenDeep", "main_menu.json", BackFromTheBay, true, DeepChildren,
               "nested deeper than 128 levels"},
        Damage{"MainMenuValueDeep", "main_menu.json", BackFromTheBay, true, DeepValue,
               "nested deeper than 128 levels"},
        Damage{"CutActiveYes", "cut.json", PickAVehicle, false, FirstObjectActiveYes,
               "field \"active\": expected true or false, got a string"},
        Damage{"WashingActiveYes", "washing.json", DriveIn, false, FirstObjectActiveYes,
               "field \"active\": expected true or false, got a string"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
