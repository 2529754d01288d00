// What the washing and finish scenes draw over what, on the real scene files through the real
// headless renderer: with a panel open only that panel is above the dimming screen; the camera's
// flash and the arrival's foam curtain cover every control; and no guidance hand is drawn over
// the vehicle while it drives (the rinse's drive out and back, the exit). Parts of the picture
// are told apart by drawing the same frame again with them switched off. Shots go to
// <build>/layout-shots/.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/camera.h"
#include "engine/gfx/mesh.h"
#include "engine/platform/paths.h"
#include "engine/render/renderer.h"
#include "engine/settings/player_prefs.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "tests/game/washing/tools_fixture.h"
#include "tests/game/washing/ui_box.h"
#include "tests/support/headless_screen.h"
#include "tests/support/temp_dir.h"

namespace draw_order_test {
namespace {

namespace fs = std::filesystem;
using cw::Color32;
using cw::Component;
using cw::GameObject;
using cw::Vec3;

constexpr int kW = cw::kLogicalWidth, kH = cw::kLogicalHeight;

using washing_test::Box;
using washing_test::UiBox;

int Diff(Color32 a, Color32 b) {
  return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

// The whole frame, every pixel.
using Frame = std::vector<Color32>;

// The components that draw `root` and everything under it, as they are now switched on.
std::vector<Component*> Drawing(GameObject* root) {
  std::vector<Component*> out;
  if (!root) return out;
  for (const auto& c : root->components())
    if (c->enabled() &&
        (dynamic_cast<cw::SpriteRenderer*>(c.get()) || dynamic_cast<cw::MeshRenderer*>(c.get()) ||
         dynamic_cast<cw::Graphic*>(c.get())))
      out.push_back(c.get());
  for (int i = 0; i < root->childCount(); ++i) {
    GameObject* ch = root->child(i);
    if (!ch->activeSelf()) continue;
    const auto more = Drawing(ch);
    out.insert(out.end(), more.begin(), more.end());
  }
  return out;
}

class DrawOrder : public tools_test::WashingTools {
 protected:
  void SetUp() override {
    screen = cw::test::HeadlessScreen(h.engine());
    ASSERT_TRUE(screen);
    ui = std::make_unique<cw::EventSystem>(h.engine(), screen.get());
  }
  void TearDown() override {
    tools_test::WashingTools::TearDown();
    screen.reset();
  }

  Frame Grab() const {
    Frame f(static_cast<size_t>(kW) * kH);
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) f[static_cast<size_t>(y) * kW + x] = screen->ReadPixel(x, y);
    return f;
  }
  static Color32 At(const Frame& f, int x, int y) { return f[static_cast<size_t>(y) * kW + x]; }
  // The same frame drawn again with `parts` switched off (they are switched back on after, and
  // the frame drawn as it was).
  Frame Without(const std::vector<Component*>& parts) {
    for (Component* c : parts) c->SetEnabled(false);
    screen->Render();
    Frame f = Grab();
    for (Component* c : parts) c->SetEnabled(true);
    screen->Render();
    return f;
  }
  // Where `parts` show in the frame: the pixels that change when they are switched off.
  std::vector<bool> WhereShown(const Frame& now, const std::vector<Component*>& parts) {
    const Frame off = Without(parts);
    std::vector<bool> shown(now.size());
    for (size_t i = 0; i < now.size(); ++i) shown[i] = Diff(now[i], off[i]) > 24;
    return shown;
  }
  void Save(const std::string& name) {
    const fs::path dir = fs::path(CW_BINARY_DIR) / "layout-shots";
    fs::create_directories(dir);
    EXPECT_TRUE(screen->SavePng((dir / name).string())) << name;
  }
  // The customisation bar is in (the rinse has run its 17.35 s and the bar its 1 s drop).
  void Customise(const std::string& car) {
    Arrive(car);
    ASSERT_TRUE(h.ClickButton("Next_btn"));
    h.StepSeconds(17.35f + 1.2f);
    ASSERT_EQ(w->finishPasses(), 1);
  }

  std::unique_ptr<cw::Renderer> screen;
};

// Brighter than anything under the dimming screen can be: it lets 0.4 of what is under it
// through over its own dark colour (UI/dim_screen, #10081e at 0.6).
bool Undimmed(Color32 c) { return std::max({c.r, c.g, c.b}) > 0.4f * 255 + 0.6f * 30 + 12; }

TEST_F(DrawOrder, WithAPanelOpenOnlyThatPanelIsAboveTheDimmingScreen) {
  Customise("taxi");
  h.Step();
  GameObject* speaker = Must("Sound_btn");
  ASSERT_NE(speaker, nullptr);
  const Box speakerBox = UiBox(speaker);
  auto undimmedIn = [&](const Box& b) {
    int n = 0;
    for (int y = std::max(0, int(b.y0)); y < std::min<float>(kH, b.y1); ++y)
      for (int x = std::max(0, int(b.x0)); x < std::min<float>(kW, b.x1); ++x)
        n += Undimmed(screen->ReadPixel(x, y));
    return n;
  };
  ASSERT_GT(undimmedIn(speakerBox), 500) << "the speaker button is drawn bright without the dim";

  struct Panel {
    const char* button;
    const char* panel;
    const char* close;
    const char* shot;
  };
  for (const Panel& p :
       {Panel{"Paint_btn", "Paint_panel (taxi)", "PClose (taxi)", "dim_paint_panel.png"},
        Panel{"Sticker_btn", "Sticker_panel (taxi)", "SClose (taxi)", "dim_sticker_panel.png"},
        Panel{"Wheel_btn", "Wheel_panel", "WClose", "dim_wheel_panel.png"}}) {
    SCOPED_TRACE(p.panel);
    ASSERT_TRUE(h.ClickButton(p.button));
    h.StepSeconds(0.4f);  // grown to 0.8 in 0.3 s
    Save(p.shot);
    ASSERT_TRUE(w->Dark_screen->activeSelf());
    const Box panel = UiBox(Must(p.panel));
    ASSERT_GT(panel.x1 - panel.x0, 900.f);
    int outside = 0, inside = 0;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        const bool bright = Undimmed(screen->ReadPixel(x, y));
        (panel.Contains(x, y) ? inside : outside) += bright;
      }
    EXPECT_EQ(outside, 0) << "something outside the open panel is above the dimming screen";
    EXPECT_EQ(undimmedIn(speakerBox), 0) << "the speaker button is above the dimming screen";
    EXPECT_GT(inside, 100000) << "the panel is drawn over the dim";
    // Out the way the player leaves: its close button.
    ASSERT_TRUE(h.ClickButton(p.close));
    h.Step();
  }
  EXPECT_TRUE(h.log().Texts(cw::LogLevel::kError).empty())
      << h.log().Texts(cw::LogLevel::kError).front();
}

TEST_F(DrawOrder, TheCameraFlashWhitensEveryControl) {
  cw::testing::TempDir pictures{"cw-flash"};
  cw::SetPicturesDirOverride(pictures.path() / "Pictures");
  Customise("police car");
  ASSERT_TRUE(h.ClickButton("Photo_btn"));
  h.Step();
  Save("flash_washing.png");
  auto* flash = Must("Photo_flash")->GetComponent<cw::Image>();
  ASSERT_NE(flash, nullptr);
  const float a = flash->color.a;
  ASSERT_GT(a, 0.9f);
  // White at a over anything: no channel below 255 a, wherever a control is.
  const int floor = static_cast<int>(255 * a) - 2;
  int dark = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const Color32 c = screen->ReadPixel(x, y);
      dark += std::min({c.r, c.g, c.b}) < floor;
    }
  EXPECT_EQ(dark, 0) << "pixels not whitened by the flash";
  cw::SetPicturesDirOverride({});
}

// Every control of the scene's UI canvas, switched off and on again over the frames of the
// curtain's opening: within the foam (the curtain's rect short of its wavy inner edge) the picture
// must not change. Once the curtain is gone the same switch does change it, so the check sees
// the controls where they are.
class CurtainOver : public DrawOrder, public ::testing::WithParamInterface<const char*> {};

TEST_P(CurtainOver, NothingOfTheUiShowsThroughTheFoamCurtain) {
  const std::string scene = GetParam();
  std::string ui;
  if (scene == "washing") {
    GameManager::Instance().Car_Name = "bus";
    GameManager::Instance().Scene_Name = "Washing";
    std::string error;
    ASSERT_TRUE(h.LoadScene(SceneIndex::kWashing, &error)) << error;
    ui = "Canvas";
  } else {
    // The finish scene with the vehicle as the washing scene's exit hands it over.
    Arrive("bus");
    ASSERT_TRUE(h.ClickButton("Next_btn"));
    h.StepSeconds(17.5f);
    GameObject::DontDestroyOnLoad(w->vehicle.get());
    w->vehicle->transform().SetLocalPosition({-15.9f, -0.5f, 0});
    GameManager::Instance().Scene_Name = "Finish";
    std::string error;
    ASSERT_TRUE(h.LoadScene(SceneIndex::kFinish, &error)) << error;
    ui = "Photo_Canvas";
  }
  h.Step();
  GameObject* canvas = Must(ui);
  GameObject* curtains = Must("Curtains");
  ASSERT_TRUE(canvas && curtains);
  GameObject* left = curtains->FindChild("Left");
  GameObject* right = curtains->FindChild("Right");
  ASSERT_TRUE(left && right);
  int frames = 0, checked = 0;
  while (curtains->activeInHierarchy() && frames < 90) {
    const Frame now = Grab();
    if (frames == 0 || frames == 24)
      Save("curtain_" + scene + "_" + std::to_string(frames) + ".png");
    const std::vector<bool> controls = WhereShown(now, Drawing(canvas));
    // The foam: each curtain's rect on the screen, less its 40 px wavy inner edge.
    Box l = UiBox(left), r = UiBox(right);
    l.x1 -= 40;
    r.x0 += 40;
    int through = 0, foam = 0;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        if (!l.Contains(x, y) && !r.Contains(x, y)) continue;
        ++foam;
        through += controls[static_cast<size_t>(y) * kW + x];
      }
    SCOPED_TRACE("frame " + std::to_string(frames));
    EXPECT_EQ(through, 0) << "controls show through the curtain";
    if (frames == 0) {
      EXPECT_EQ(foam, kW * kH) << "closed, the curtain covers the screen";
    }
    checked += foam > 0;
    h.Step(6);
    frames += 6;
  }
  EXPECT_GT(checked, 5) << "the curtain was seen opening";
  h.StepSeconds(0.5f);
  Save("curtain_" + scene + "_open.png");
  const Frame open = Grab();
  const std::vector<bool> controls = WhereShown(open, Drawing(canvas));
  EXPECT_GT(std::count(controls.begin(), controls.end(), true), 5000)
      << "the controls are drawn once the curtain has gone";
}

INSTANTIATE_TEST_SUITE_P(Scenes, CurtainOver, ::testing::Values("washing", "finish"));

// The five guidance hands as a fresh install ("Hand" 0) meets them on a play that brings the
// sponge in and goes straight to the rinse (the tool's hand is left on), closes the paint panel
// (the sticker button's hand) and picks a rim (Next's hand); "hand (4)" comes on in other plays
// (the brush's stage, a sticker panel closed with "Hand" 1) and is switched on here too, so every
// hand's place is checked. Over the rinse's drive out and back and over the exit, no hand's pixel
// may be drawn over the vehicle's.
class HandsAndDrive : public DrawOrder, public ::testing::WithParamInterface<const char*> {
 protected:
  static std::vector<GameObject*> HandsOn() {
    std::vector<GameObject*> on;
    for (const char* n : {"hand", "hand (1)", "hand (2)", "hand (3)", "hand (4)"})
      if (GameObject* o = GameObject::Find(n))
        if (auto* r = o->GetComponent<cw::SpriteRenderer>(); r && r->enabled()) on.push_back(o);
    return on;
  }
  // A box on the screen that holds the hand's picture however it is turned.
  static Box Around(GameObject* hand) {
    const auto* r = hand->GetComponent<cw::SpriteRenderer>();
    const cw::Vec2 size = r->sprite ? r->sprite->worldSize() : cw::Vec2{};
    const Vec3 s = hand->transform().lossyScale();
    const float half = 0.5f * std::hypot(size.x * s.x, size.y * s.y);
    const Vec3 p = hand->transform().position();
    const cw::Vec2 lo = cw::Renderer::WorldToLogical(*cw::Camera::main(), {p.x - half, p.y - half});
    const cw::Vec2 hi = cw::Renderer::WorldToLogical(*cw::Camera::main(), {p.x + half, p.y + half});
    return {std::max(0.f, lo.x), std::max(0.f, lo.y), std::min<float>(kW, hi.x),
            std::min<float>(kH, hi.y)};
  }
  // The pixels of `boxes`, one box after another.
  std::vector<Color32> Read(const std::vector<Box>& boxes) const {
    std::vector<Color32> out;
    for (const Box& b : boxes)
      for (int y = int(b.y0); y < int(b.y1); ++y)
        for (int x = int(b.x0); x < int(b.x1); ++x) out.push_back(screen->ReadPixel(x, y));
    return out;
  }
  // Samples the drive for `seconds`, every `every` frames (the vehicle moves under 100 px
  // between two): around each hand that is on, the pixels that change when the hands are
  // switched off (the hands') and those that then change when the vehicle is switched off too
  // (the vehicle's) must be apart. Returns the hands' pixels seen over the drive.
  long Drive(float seconds, int every, const std::string& shot) {
    long handPixels = 0;
    const int frames = static_cast<int>(seconds * 60);
    for (int f = 0; f < frames; f += every) {
      std::vector<Component*> hands, vehicle = Drawing(w->vehicle.get());
      std::vector<Box> boxes;
      for (GameObject* o : HandsOn()) {
        hands.push_back(o->GetComponent<cw::SpriteRenderer>());
        boxes.push_back(Around(o));
      }
      const std::vector<Color32> now = Read(boxes);
      for (Component* c : hands) c->SetEnabled(false);
      screen->Render();
      const std::vector<Color32> bare = Read(boxes);
      for (Component* c : vehicle) c->SetEnabled(false);
      screen->Render();
      const std::vector<Color32> empty = Read(boxes);
      for (Component* c : vehicle) c->SetEnabled(true);
      for (Component* c : hands) c->SetEnabled(true);
      screen->Render();
      long both = 0;
      for (size_t i = 0; i < now.size(); ++i) {
        const bool hand = Diff(now[i], bare[i]) > 24, car = Diff(bare[i], empty[i]) > 24;
        both += hand && car;
        handPixels += hand;
      }
      if (both > 0 || f == (frames / 2) / every * every)
        Save(shot + "_" + std::to_string(f) + ".png");
      EXPECT_EQ(both, 0) << "a hand is drawn over the vehicle " << f << " frames into the drive";
      if (both > 0) return handPixels;  // one shot and one line say it
      h.Step(every);
    }
    return handPixels;
  }
};

TEST_P(HandsAndDrive, NoGuidanceHandIsDrawnOverTheDrivingVehicle) {
  std::string name = GetParam();
  std::replace(name.begin(), name.end(), ' ', '_');
  Arrive(GetParam());
  ASSERT_TRUE(h.ClickButton("spong"));
  h.StepSeconds(0.35f);
  ASSERT_TRUE(h.ClickButton("Next_btn"));
  // The rinse: the vehicle drives out at 5.85 s and back in by 12.05 s.
  h.StepSeconds(5.7f);
  ASSERT_FALSE(HandsOn().empty()) << "the sponge's hand is on through the rinse";
  Drive(6.5f, 12, "drive_rinse_" + name);
  h.StepSeconds(17.35f + 1.2f - 5.7f - 6.5f);
  ASSERT_EQ(w->finishPasses(), 1);
  ASSERT_TRUE(h.ClickButton("Paint_btn"));
  h.StepSeconds(0.4f);
  ASSERT_TRUE(h.ClickButton("PClose (" + std::string(GetParam()) + ")"));
  ASSERT_TRUE(h.ClickButton("Wheel_btn"));
  h.StepSeconds(0.4f);
  ASSERT_TRUE(h.ClickButton("Rim (3)"));
  h.Step();
  Must("hand (4)")->GetComponent<cw::SpriteRenderer>()->SetEnabled(true);
  h.Step();
  Save("drive_hands_" + name + ".png");
  ASSERT_GE(HandsOn().size(), 4u);
  ASSERT_TRUE(h.ClickButton("Next_btn"));
  h.Step();
  // The exit drive lasts 3.1 s; the hands are switched off at its end.
  const long seen = Drive(3.0f, 8, "drive_exit_" + name);
  EXPECT_GT(seen, 100000) << "the hands are drawn while the vehicle leaves";
}

INSTANTIATE_TEST_SUITE_P(Vehicles, HandsAndDrive,
                         ::testing::Values("police car", "sports car", "taxi", "firetruck", "truck",
                                           "bus", "ambulance", "jeep", "ice cream van", "pickup"),
                         [](const auto& info) {
                           std::string n = info.param;
                           std::replace(n.begin(), n.end(), ' ', '_');
                           return n;
                         });

}  // namespace
}  // namespace draw_order_test
