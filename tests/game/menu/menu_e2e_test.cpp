// One play from the start scene to the vehicle choice as a finger does it: taps at the buttons'
// places on screen through the UI system and the headless renderer, consent, the loading bar, the
// menu, the carousel and a vehicle. The cut scene is a stand-in; the route and its load are
// checked. Frames of the run are written to <build>/menu-shots/ for looking at.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/settings/player_prefs.h"
#include "menu_fixture.h"

namespace menu_test {
namespace {

class MenuEndToEnd : public ::testing::Test, public MenuWorld {
 protected:
  MenuEndToEnd() : MenuWorld(/*draw=*/true) {}

  void SetUp() override {
    ASSERT_NE(renderer, nullptr);
    std::filesystem::create_directories(shots);
  }
  void Tap(const std::string& name, cw::Vec2 offset = {}) {
    cw::GameObject* o = Named(name);
    ASSERT_NE(o, nullptr);
    const cw::Vec3 p = o->transform().position();
    const cw::Vec2 at{p.x + offset.x, p.y + offset.y};
    h.FeedScreen(true, at);
    h.Step();
    h.FeedScreen(false, at);
    h.Step();
  }
  void Shot(const std::string& file) { EXPECT_TRUE(renderer->SavePng((shots / file).string())); }
  // A pixel of the last frame at a logical screen point.
  cw::Color32 Pixel(cw::Vec2 logical) {
    const float k = static_cast<float>(kShotWidth) / cw::kLogicalWidth;
    return renderer->ReadPixel(static_cast<int>(logical.x * k), static_cast<int>(logical.y * k));
  }

  std::filesystem::path shots = std::filesystem::path(CW_BINARY_DIR) / "menu-shots";
};

TEST_F(MenuEndToEnd, FromConsentToTheTaxi) {
  std::string error;
  ASSERT_TRUE(h.LoadScene(SceneIndex::kStart, &error)) << error;
  h.Step(2);
  Shot("1_start_consent.png");
  const cw::Color32 dimmed = Pixel({100, 100});

  Tap("Accept_btn");
  EXPECT_EQ(cw::PlayerPrefs::GetString("npa", "-1"), "0");
  h.StepSeconds(1);
  Shot("2_start_loading.png");
  EXPECT_GT(Pixel({100, 100}).b, dimmed.b) << "the dimming screen is gone with the popup";
  ASSERT_TRUE(h.StepUntil([&] { return ActiveSceneIndex() == SceneIndex::kMainMenu; }, 300));
  h.StepSeconds(1);
  Shot("3_menu.png");

  Tap("play button");
  h.StepSeconds(0.5f);
  Shot("4_menu_carousel.png");
  EXPECT_EQ(Events("MainMenu_PlayButton_0"), 1);
  for (int i = 0; i < 2; ++i) {
    Tap("Right_Arrow");
    h.StepSeconds(0.4f);
    if (i == 1) Shot("5_menu_driving.png");
    h.StepSeconds(1.3f);
  }
  Shot("6_menu_taxi.png");

  // The vehicle's pivot is on the road line; tap its body.
  Tap("Car3", {0, 150});
  EXPECT_EQ(GameManager::Instance().Car_Name, "taxi");
  EXPECT_EQ(GameManager::Instance().Scene_Name, "Cut");
  h.StepSeconds(1);
  Shot("7_menu_loading.png");
  // One second into the two-second bar: green over its left half (logical x 510 to 1410), the
  // empty track over the right.
  auto green = [&](float x0, float x1) {
    int n = 0, all = 0;
    for (float x = x0; x <= x1; x += 30, ++all) {
      const cw::Color32 c = Pixel({x, 240});
      n += c.g > c.r + 60 && c.g > c.b + 60;
    }
    return std::pair{n, all};
  };
  const auto [filled, filledAll] = green(540, 900);
  const auto [empty, emptyAll] = green(990, 1380);
  EXPECT_EQ(filled, filledAll) << "the filled half of the bar";
  EXPECT_EQ(empty, 0) << "of " << emptyAll << " points on the empty half";
  ASSERT_TRUE(h.StepUntil([&] { return cw::GameObject::Find("InScene2") != nullptr; }, 300))
      << "the loading screen loads the cut scene";
}

TEST_F(MenuEndToEnd, PopupsOnScreen) {
  std::string error;
  ASSERT_TRUE(h.LoadScene(SceneIndex::kMainMenu, &error)) << error;
  h.Step();
  const cw::Color32 before = Pixel({960, 300});
  Tap("Quit_btn");
  h.StepSeconds(1);
  Shot("8_menu_quit.png");
  EXPECT_NE(Pixel({960, 300}).r, before.r) << "the quit popup covers the middle of the screen";
  Tap("No_btn");
  Tap("Rate_btn");
  h.StepSeconds(1);
  Tap("Star4");
  h.Step();
  Shot("9_menu_rate_four.png");
  Tap("Rate_Now_btn");
  ASSERT_EQ(opened.size(), 1u) << "four stars lead to the store page";
}

}  // namespace
}  // namespace menu_test
