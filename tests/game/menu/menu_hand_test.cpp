// The main menu's guidance hand as a player sees it, on the real scene file through the real
// headless renderer: on the play button while it shows, then on the button of the vehicle in the
// carousel's centre, whichever that is; a tap where its finger points picks that vehicle.
// Shots go to <build>/layout-shots/.
#include "game/menu/menu_hand.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/camera.h"
#include "engine/gfx/sprite_renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "menu_fixture.h"
#include "tests/support/headless_screen.h"

namespace menu_test {
namespace {

namespace fs = std::filesystem;
using cw::Vec2;
using cw::Vec3;

struct Box {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool Contains(Vec2 p) const { return p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1; }
};
std::ostream& operator<<(std::ostream& os, const Box& b) {
  return os << "[" << b.x0 << ", " << b.y0 << " .. " << b.x1 << ", " << b.y1 << "]";
}

Box UiBox(cw::GameObject* o) {
  auto* rt = o ? o->GetComponent<cw::RectTransform>() : nullptr;
  EXPECT_NE(rt, nullptr);
  if (!rt) return {};
  const Vec3 p = o->transform().position();
  const Vec3 s = o->transform().lossyScale();
  const cw::Rect r = rt->rect();
  return {p.x + r.x * s.x, p.y + r.y * s.y, p.x + (r.x + r.width) * s.x,
          p.y + (r.y + r.height) * s.y};
}

// The fingertip of Props/hand: 37 px left of and 97 px above the sprite's centre, turned with it.
constexpr Vec2 kFingertip{-0.37f, 0.97f};

class MenuHandLook : public ::testing::Test, public MenuWorld {
 protected:
  void SetUp() override {
    screen = cw::test::HeadlessScreen(h.engine());
    ASSERT_TRUE(screen);
    ui = std::make_unique<cw::EventSystem>(h.engine(), screen.get());
    std::string error;
    ASSERT_TRUE(h.LoadScene(SceneIndex::kMainMenu, &error)) << error;
    h.Step();
    menu = Get<MainMenu_Script>("MainMenu_Script");
    hand = Named("hand");
  }
  void TearDown() override { ui.reset(); }
  void ExpectOn(cw::GameObject* target, const std::string& shot);
  // Where the fingertip is on the screen (logical pixels).
  Vec2 Tip() const {
    const Vec3 p = hand->transform().position();
    const float a = hand->transform().eulerAngles().z * static_cast<float>(M_PI) / 180.f;
    const Vec3 s = hand->transform().lossyScale();
    const Vec2 t{kFingertip.x * s.x, kFingertip.y * s.y};
    return cw::Renderer::WorldToLogical(
        *cw::Camera::main(),
        {p.x + t.x * std::cos(a) - t.y * std::sin(a), p.y + t.x * std::sin(a) + t.y * std::cos(a)});
  }
  void Save(const std::string& name) {
    const fs::path dir = fs::path(CW_BINARY_DIR) / "layout-shots";
    fs::create_directories(dir);
    EXPECT_TRUE(screen->SavePng((dir / name).string())) << name;
  }

  std::unique_ptr<cw::Renderer> screen;
  MainMenu_Script* menu = nullptr;
  cw::GameObject* hand = nullptr;
};

int Diff(cw::Color32 a, cw::Color32 b) {
  return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

// Where the hand is a white glove at its palm (nothing drawn over it), and within 12 px of its
// fingertip the picture of `target` shows: the frame there changes when the target's image (and
// what it carries) is switched off. The frame is drawn again as it was after.
void MenuHandLook::ExpectOn(cw::GameObject* target, const std::string& shot) {
  SCOPED_TRACE(shot);
  h.Step();
  Save(shot);
  const Vec2 tip = Tip();
  const Box aim = UiBox(target);
  EXPECT_TRUE(aim.Contains(tip)) << "the fingertip (" << tip.x << ", " << tip.y << ") is not on "
                                 << target->name() << " " << aim;
  const Vec3 c = hand->transform().position();
  const Vec2 palm = cw::Renderer::WorldToLogical(*cw::Camera::main(), {c.x, c.y});
  EXPECT_LE(Diff(screen->ReadPixel(int(palm.x), int(palm.y)), {255, 255, 255, 255}), 30)
      << "the hand is hidden at its palm";
  auto around = [&] {
    std::vector<cw::Color32> px;
    for (int y = int(tip.y) - 12; y <= int(tip.y) + 12; ++y)
      for (int x = int(tip.x) - 12; x <= int(tip.x) + 12; ++x)
        px.push_back(screen->ReadPixel(x, y));
    return px;
  };
  auto* glove = hand->GetComponent<cw::SpriteRenderer>();
  glove->SetEnabled(false);
  screen->Render();
  const auto with = around();
  std::vector<cw::Graphic*> off;
  std::function<void(cw::GameObject*)> collect = [&](cw::GameObject* o) {
    for (cw::Graphic* g : o->GetComponents<cw::Graphic>())
      if (g->enabled()) off.push_back(g);
    for (int i = 0; i < o->childCount(); ++i) collect(o->child(i));
  };
  collect(target);
  for (cw::Graphic* g : off) g->SetEnabled(false);
  screen->Render();
  const auto without = around();
  for (cw::Graphic* g : off) g->SetEnabled(true);
  glove->SetEnabled(true);
  screen->Render();
  int shows = 0;
  for (size_t i = 0; i < with.size(); ++i) shows += Diff(with[i], without[i]) > 24;
  EXPECT_GT(shows, 0) << "the finger points beside " << target->name() << ", not at it";
}

// A tap where the finger points presses the play button, then the right arrow turns the carousel
// through the ten vehicles; on each the hand points at the one in the centre (waiting while they
// move), and a tap where it points picks the last.
TEST_F(MenuHandLook, PointsAtThePlayButtonThenAtTheVehicleInTheCentre) {
  ExpectOn(Named("play button"), "menu_hand_play.png");
  Vec2 tip = Tip();
  h.FeedScreen(true, tip);
  h.Step();
  h.FeedScreen(false, tip);
  h.Step();
  ASSERT_FALSE(Named("play button")->GetComponent<cw::Image>()->enabled()) << "the tap played";
  h.StepSeconds(0.2f);
  for (int k = 0; k < 10; ++k) {
    SCOPED_TRACE(k);
    ASSERT_EQ(menu->count, k);
    ExpectOn(menu->Car_Array[k].get(), "menu_hand_vehicle_" + std::to_string(k) + ".png");
    if (k == 9) break;
    const Vec3 before = hand->parent()->transform().position();
    ASSERT_TRUE(h.ClickButton("Right_Arrow"));
    h.StepSeconds(0.5f);
    EXPECT_EQ(hand->parent()->transform().position().x, before.x)
        << "the hand follows a moving vehicle";
    h.StepSeconds(1.2f);
  }
  tip = Tip();
  h.FeedScreen(true, tip);
  h.Step();
  h.FeedScreen(false, tip);
  h.Step();
  EXPECT_EQ(GameManager::Instance().Car_Name, "truck");
  EXPECT_TRUE(h.log().Texts(cw::LogLevel::kError).empty())
      << h.log().Texts(cw::LogLevel::kError).front();
}

// Bad scene data: a target that is not set and one without an entry or a turn are one error
// line each; the hand goes to the target it can use, and stays where it is with none shown.
TEST(MenuHandData, MissingTargetsAndEntriesAreOneLineEach) {
  cw::Harness h{{.registrations = {RegisterGameComponents, RegisterMenuComponents}}};
  ::MenuHand* menuHand = nullptr;
  cw::GameObject* button = nullptr;
  h.BuildScene([&](cw::Scene& s) {
    auto* cam = s.CreateObject("Main Camera");
    cam->AddComponent<cw::Camera>()->orthographicSize = 5.4f;
    cam->transform().SetPosition({0, 0, -10});
    cw::GameObject* canvas = s.CreateObject("Canvas");
    canvas->AddComponent<cw::RectTransform>();
    canvas->AddComponent<cw::Canvas>();
    button = s.CreateObject("Button");
    button->SetParent(canvas, false);
    button->AddComponent<cw::RectTransform>()->sizeDelta = {200, 100};
    button->AddComponent<cw::Image>();
    menuHand = s.CreateObject("Menu hand")->AddComponent<::MenuHand>();
    menuHand->targets = {cw::Handle<cw::GameObject>(), button};
    menuHand->tip = {0, 1};
  });
  cw::EventSystem ui(h.engine(), nullptr);
  h.Step(3);
  const auto errors = h.log().Texts(cw::LogLevel::kError);
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_NE(errors[0].find("target 0 is not set"), std::string::npos) << errors[0];
  EXPECT_NE(errors[1].find("no entry or turn for target 1"), std::string::npos) << errors[1];
  // The plain image fills its rect: the fingertip stops at its centre, the entry, and goes on
  // `reach` pixels up (the unturned finger points up).
  const Vec3 at = menuHand->transform().position();
  const Vec2 screenTip = cw::Renderer::WorldToLogical(*cw::Camera::main(), {at.x, at.y + 1});
  EXPECT_NEAR(screenTip.x, 960, 1);
  EXPECT_NEAR(screenTip.y, 540 + menuHand->reach, 1);
  button->GetComponent<cw::Image>()->SetEnabled(false);
  h.Step(2);
  EXPECT_EQ(menuHand->transform().position().y, at.y) << "nothing shown: the hand stays";
  EXPECT_EQ(h.log().Texts(cw::LogLevel::kError).size(), 2u);
}

}  // namespace
}  // namespace menu_test
