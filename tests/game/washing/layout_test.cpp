// The wash as a player sees it, on the real scene files through the real headless renderer: room
// above the bottom banner, the sign beside the tool bar, the road under the wheels and the whole
// vehicle in the road scenes, faces beside the lettering, the third wheels on the ground, each
// guidance hand on what it points at, and the reward moments. Every shot is written to
// <build>/layout-shots/ for a look.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/camera.h"
#include "engine/gfx/texture.h"
#include "engine/particles/particle_pass.h"
#include "engine/particles/particle_system.h"
#include "engine/render/renderer.h"
#include "engine/settings/player_prefs.h"
#include "engine/ui/rect_transform.h"
#include "game/ads/orvel_sdk.h"
#include "game/canvas/check_data.h"
#include "game/canvas/paint_complete_checker.h"
#include "game/washing/guide_hand.h"
#include "game/washing/stage_reward.h"
#include "sdk/ad_overlay_canvas.h"
#include "sdk/simulated_backend.h"
#include "tests/game/washing/tools_fixture.h"
#include "tests/game/washing/ui_box.h"
#include "tests/tools/asset_files.h"

namespace layout_test {
namespace {

namespace fs = std::filesystem;
using cw::Color32;
using cw::GameObject;
using cw::Vec2;
using cw::Vec3;

using washing_test::Box;
using washing_test::UiBox;

Vec2 ToScreen(Vec2 world) { return cw::Renderer::WorldToLogical(*cw::Camera::main(), world); }

// Where a sprite is drawn on screen (axis-aligned; the objects measured here are not turned).
Box SpriteBox(GameObject* o) {
  auto* r = o ? o->GetComponent<cw::SpriteRenderer>() : nullptr;
  const cw::Sprite* sp = r ? r->sprite.get() : nullptr;
  EXPECT_NE(sp, nullptr) << (o ? o->Path() : "none") << " shows no sprite";
  if (!sp) return {};
  const Vec2 size = sp->worldSize();
  const Vec3 s = o->transform().lossyScale();
  const Vec3 p = o->transform().position();
  const float w = size.x * std::fabs(s.x), h = size.y * std::fabs(s.y);
  const Vec2 lo = ToScreen({p.x - w * sp->pivot.x, p.y - h * sp->pivot.y});
  const Vec2 hi = ToScreen({p.x + w * (1 - sp->pivot.x), p.y + h * (1 - sp->pivot.y)});
  return {lo.x, lo.y, hi.x, hi.y};
}

int Diff(Color32 a, Color32 b) {
  return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

// Shots and pixel reads on one headless renderer at the full logical size.
class Screen {
 public:
  explicit Screen(cw::Harness& h) {
    cw::RegisterTextureLoader();
    renderer_ = cw::Renderer::CreateHeadless(cw::kLogicalWidth, cw::kLogicalHeight);
    EXPECT_TRUE(renderer_);
    renderer_->Attach(h.engine());
    cw::InstallParticlePass(*renderer_);
  }
  cw::Renderer* renderer() { return renderer_.get(); }
  Color32 At(float x, float y) const {
    return renderer_->ReadPixel(std::clamp(static_cast<int>(x), 0, cw::kLogicalWidth - 1),
                                std::clamp(static_cast<int>(y), 0, cw::kLogicalHeight - 1));
  }
  // Pixels of the box within `tolerance` of `colour`, on a grid of `step`.
  int Count(Color32 colour, const Box& b, int tolerance = 30, int step = 2) const {
    int n = 0;
    for (int y = static_cast<int>(std::max(0.f, b.y0)); y < std::min<float>(b.y1, cw::kLogicalHeight);
         y += step)
      for (int x = static_cast<int>(std::max(0.f, b.x0));
           x < std::min<float>(b.x1, cw::kLogicalWidth); x += step)
        if (Diff(renderer_->ReadPixel(x, y), colour) <= tolerance) ++n;
    return n;
  }
  // The points of the box whose colour is near `colour`.
  std::vector<std::pair<int, int>> Where(Color32 colour, const Box& b, int tolerance = 30) const {
    std::vector<std::pair<int, int>> out;
    for (int y = static_cast<int>(std::max(0.f, b.y0)); y < std::min<float>(b.y1, cw::kLogicalHeight);
         ++y)
      for (int x = static_cast<int>(std::max(0.f, b.x0));
           x < std::min<float>(b.x1, cw::kLogicalWidth); ++x)
        if (Diff(renderer_->ReadPixel(x, y), colour) <= tolerance) out.push_back({x, y});
    return out;
  }
  void Save(const std::string& name) {
    const fs::path dir = fs::path(CW_BINARY_DIR) / "layout-shots";
    fs::create_directories(dir);
    EXPECT_TRUE(renderer_->SavePng((dir / name).string())) << name;
  }

 private:
  std::unique_ptr<cw::Renderer> renderer_;
};

// --- the bottom banner ---------------------------------------------------------------------------

constexpr Color32 kBannerAmber{250, 204, 56, 255};  // the simulated banner's strip

class BannerRoom : public ::testing::Test {
 protected:
  void SetUp() override {
    cw::sdk::SimulationConfig config;
    config.initDelaySeconds = 0.05;
    config.loadDelaySeconds = 0.1;
    config.eventLog = (std::filesystem::path(h.dataDir()) / "analytics-events.log").string();
    auto backend = std::make_unique<cw::sdk::SimulatedBackend>(config);
    sim = backend.get();
    previous_ = cw::sdk::InstallBackend(std::move(backend));
    screen = std::make_unique<Screen>(h);
    ui = std::make_unique<cw::EventSystem>(h.engine(), screen->renderer());
    OrvelSDK* ads = OrvelSDK::Instance();
    ads->commonIds.Priority_bannerAdmobID = "banner-priority";
    ads->commonIds.bannerAdmobID = "banner";
    ads->ServerInitialized();
    h.Step(2);
  }
  void TearDown() override {
    ui.reset();
    GameManager::Instance().Car_Name.clear();
    GameManager::Instance().Scene_Name.clear();
    cw::sdk::InstallBackend(std::move(previous_));
  }
  Box BannerBox() {
    for (const auto& o : sim->Overlays())
      if (!o.fullScreen && o.format == cw::sdk::AdFormat::kBanner)
        return {o.x, o.y, o.x + o.width, o.y + o.height};
    ADD_FAILURE() << "no banner is up";
    return {};
  }

  cw::Harness h{{.registrations = {RegisterGameComponents, RegisterWashingComponents},
                 .sceneTable = GameSceneTable(std::string(CW_SOURCE_DIR) + "/assets/scenes")}};
  cw::sdk::SimulatedBackend* sim = nullptr;
  std::unique_ptr<Screen> screen;
  std::unique_ptr<cw::EventSystem> ui;

 private:
  std::unique_ptr<cw::sdk::Backend> previous_;
};

TEST_F(BannerRoom, EveryControlOfTheWashingSceneIsAboveTheBottomBanner) {
  GameManager::Instance().Car_Name = "firetruck";
  GameManager::Instance().Scene_Name = "Washing";
  std::string error;
  ASSERT_TRUE(h.LoadScene(SceneIndex::kWashing, &error)) << error;
  h.StepSeconds(5.5f);  // arrived: the tool bar and Next are in, the banner has loaded
  screen->Save("washing_banner.png");
  const Box banner = BannerBox();
  ASSERT_GT(banner.y1, 40.f);
  // The strip is drawn (so the checks below can see it where it is).
  const int bannerPixels = screen->Count(kBannerAmber, {banner.x0, banner.y0 + 4, banner.x1, banner.y1 - 4}, 12, 8);
  EXPECT_GT(bannerPixels, (banner.x1 - banner.x0) * (banner.y1 - banner.y0 - 8) / 64 * 0.6);

  for (const char* name : {"Next_btn", "btn_ref", "Back_btn", "Sound_btn", "Frame", "Fill", "Text",
                           "TobBar1", "spong", "Shower", "Brush"}) {
    SCOPED_TRACE(name);
    GameObject* o = GameObject::Find(name);
    ASSERT_NE(o, nullptr);
    const Box b = UiBox(o);
    EXPECT_FALSE(b.Overlaps(banner)) << b << " under the banner " << banner;
  }
  // No banner pixel over the two controls it used to cover.
  for (const char* name : {"Next_btn", "Progress"}) {
    SCOPED_TRACE(name);
    const Box b = UiBox(GameObject::Find(name));
    EXPECT_EQ(screen->Count(kBannerAmber, b, 12), 0) << b;
  }
  // Next comes back to the same place after the stages; it is still clear.
  ASSERT_TRUE(h.ClickButton("Next_btn"));
  h.StepSeconds(17.5f);
  screen->Save("washing_customise_banner.png");
  EXPECT_EQ(screen->Count(kBannerAmber, UiBox(GameObject::Find("Next_btn")), 12), 0);
  for (const char* name : {"Paint_btn", "Sticker_btn", "Wheel_btn", "Photo_btn"})
    EXPECT_FALSE(UiBox(GameObject::Find(name)).Overlaps(BannerBox())) << name;
  // The camera sits beside the bar once it is down, on the screen, clear of every other top
  // control and of the car wash sign.
  h.StepSeconds(1.2f);
  screen->Save("washing_customise_camera.png");
  const Box camera = UiBox(GameObject::Find("Photo_btn"));
  EXPECT_TRUE(camera.Inside({0, 0, cw::kLogicalWidth, cw::kLogicalHeight})) << camera;
  for (const char* name :
       {"Paint_btn", "Sticker_btn", "Wheel_btn", "Sound_btn", "Back_btn", "TobBar1"})
    EXPECT_FALSE(UiBox(GameObject::Find(name)).Overlaps(camera))
        << name << " under the camera " << camera;
  GameObject* button = GameObject::Find("Photo_btn");
  button->SetActive(false);
  h.Step();
  EXPECT_LT(screen->Count({61, 139, 255, 255}, camera, 24), 20) << "the sign is under the camera";
  button->SetActive(true);
}

// --- the washing scene as it is played ------------------------------------------------------------

// The fingertip of Props/hand: 37 px left of and 97 px above the sprite's centre, turned with it.
constexpr Vec2 kFingertip{-0.37f, 0.97f};

class WashLook : public tools_test::WashingTools {
 protected:
  void SetUp() override {
    screen = std::make_unique<Screen>(h);
    ui = std::make_unique<cw::EventSystem>(h.engine(), screen->renderer());
  }
  void TearDown() override {
    tools_test::WashingTools::TearDown();
    screen.reset();
  }
  static Vec2 Fingertip(GameObject* hand) {
    const Vec3 p = hand->transform().position();
    const float a = hand->transform().eulerAngles().z * static_cast<float>(M_PI) / 180.f;
    const Vec3 s = hand->transform().lossyScale();
    const Vec2 t{kFingertip.x * s.x, kFingertip.y * s.y};
    return {p.x + t.x * std::cos(a) - t.y * std::sin(a), p.y + t.x * std::sin(a) + t.y * std::cos(a)};
  }
  // The hands whose renderer is on.
  static std::set<std::string> HandsOn() {
    std::set<std::string> on;
    for (const char* n : {"hand", "hand (1)", "hand (2)", "hand (3)", "hand (4)"})
      if (RendererOn(n)) on.insert(n);
    return on;
  }
  // Each hand that is on points at its target (a UI button or a tool sprite), and no other hand
  // is on. The hand's glove shows at its centre (nothing is drawn over it).
  void ExpectHands(const std::map<std::string, std::string>& expected, const std::string& shot) {
    SCOPED_TRACE(shot);
    h.Step();
    screen->Save(shot);
    std::set<std::string> want;
    for (const auto& [hand, target] : expected) want.insert(hand);
    EXPECT_EQ(HandsOn(), want);
    for (const auto& [hand, target] : expected) {
      GameObject* ho = Must(hand);
      GameObject* to = Must(target);
      if (!ho || !to) continue;
      const Box aim = to->GetComponent<cw::RectTransform>() ? UiBox(to) : SpriteBox(to);
      const Vec2 tip = ToScreen(Fingertip(ho));
      EXPECT_TRUE(aim.Contains(tip)) << hand << "'s fingertip (" << tip.x << ", " << tip.y
                                     << ") is not on " << target << " " << aim;
      const Vec3 c = ho->transform().position();
      const Vec2 palm = ToScreen({c.x, c.y});
      EXPECT_LE(Diff(screen->At(palm.x, palm.y), {255, 255, 255, 255}), 30)
          << hand << " is hidden at its palm";
    }
  }
  std::unique_ptr<Screen> screen;
};

// A fresh install ("Hand" 0) through the whole wash and the customisation. Where the game's own
// steps leave more than one hand on (after the paint panel is closed, after a rim choice), each
// of them still points at its own button.
TEST_F(WashLook, EachGuidanceHandSitsOnWhatItPointsAt) {
  Arrive("taxi");
  ExpectHands({{"hand", "spong"}}, "hands_1_arrival.png");
  ASSERT_TRUE(h.ClickButton("spong"));
  h.StepSeconds(0.35f);
  ExpectHands({{"hand (1)", "Sponge"}}, "hands_2_sponge.png");
  EndStage("Sponge", w->Soap_Canvas->child(0));
  ASSERT_TRUE(w->Msoap_helper);
  h.StepSeconds(0.35f);
  ExpectHands({{"hand (3)", "Shower"}}, "hands_3_shower_button.png");
  ASSERT_TRUE(h.ClickButton("Shower"));
  h.StepSeconds(0.35f);
  ExpectHands({{"hand (1)", "shower"}}, "hands_4_shower.png");
  EndStage("shower", w->DirtR_canvas.get());
  ASSERT_TRUE(w->Mshower_helper);
  h.StepSeconds(0.35f);
  ExpectHands({{"hand (4)", "Brush"}}, "hands_5_brush_button.png");
  ASSERT_TRUE(h.ClickButton("Brush"));
  h.StepSeconds(0.35f);
  ExpectHands({{"hand (1)", "brush"}}, "hands_6_brush.png");
  EndStage("brush", w->TD_canvas.get());
  ASSERT_TRUE(w->Mbrush_helper);
  h.StepSeconds(0.5f);
  ExpectHands({{"hand (2)", "Next_btn"}}, "hands_7_next.png");

  ASSERT_TRUE(h.ClickButton("Next_btn"));
  h.StepSeconds(17.35f + 1.1f);  // the rinse, then the customisation bar's 1 s drop
  ExpectHands({{"hand", "Paint_btn"}}, "hands_8_paint_button.png");
  ASSERT_TRUE(h.ClickButton("Paint_btn"));
  h.StepSeconds(0.4f);
  ASSERT_TRUE(h.ClickButton("PClose (taxi)"));
  ExpectHands({{"hand", "Paint_btn"}, {"hand (3)", "Sticker_btn"}}, "hands_9_after_paint.png");
  ASSERT_TRUE(h.ClickButton("Wheel_btn"));
  h.StepSeconds(0.4f);
  ASSERT_TRUE(h.ClickButton("Rim (2)"));
  ExpectHands({{"hand", "Paint_btn"}, {"hand (3)", "Sticker_btn"}, {"hand (2)", "Next_btn"}},
              "hands_10_after_rim.png");
  EXPECT_TRUE(h.log().Texts(cw::LogLevel::kError).empty())
      << h.log().Texts(cw::LogLevel::kError).front();
}

// Colours the checks look for.
constexpr Color32 kDoneGreen{33, 179, 92, 255};  // UI/done

TEST_F(WashLook, EachStageEndMarksItsButtonDoneAndBurstsOverTheVehicle) {
  Arrive("police car");
  auto* reward = GameObject::FindObjectOfType<StageReward>();
  ASSERT_NE(reward, nullptr);
  GameObject* stageBurst = reward->stageBurst.get();
  GameObject* cleanBurst = reward->cleanBurst.get();
  ASSERT_TRUE(stageBurst && cleanBurst);
  auto flying = [](GameObject* burst) {
    int n = 0;
    for (int i = 0; i < burst->childCount(); ++i)
      if (auto* p = burst->child(i)->GetComponent<cw::ParticleSystem>()) n += p->particleCount();
    return n;
  };
  const char* buttons[] = {"spong", "Shower", "Brush"};
  // The button and the corner its mark stands out of.
  auto doneGreen = [&](const char* button) {
    h.Step();
    Box b = UiBox(Must(button));
    b.x1 += 40;
    b.y1 += 40;
    return screen->Count(kDoneGreen, b, 20);
  };
  for (const char* b : buttons) EXPECT_EQ(doneGreen(b), 0) << b << " looks done before its stage";
  EXPECT_EQ(flying(stageBurst), 0);

  struct Stage {
    const char* button;
    const char* tool;
    std::function<GameObject*()> layer;
    const char* shot;
  };
  const Stage stages[] = {
      {"spong", "Sponge", [&] { return w->Soap_Canvas->child(0); }, "reward_1_soap.png"},
      {"Shower", "shower", [&] { return w->DirtR_canvas.get(); }, "reward_2_rinse.png"},
      {"Brush", "brush", [&] { return w->TD_canvas.get(); }, "reward_3_scrub.png"},
  };
  for (int s = 0; s < 3; ++s) {
    SCOPED_TRACE(stages[s].tool);
    ASSERT_TRUE(h.ClickButton(stages[s].button));
    h.StepSeconds(0.35f);
    EndStage(stages[s].tool, stages[s].layer());
    // The burst flies in the frame of the stage end; the mark pops in over 0.3 s.
    EXPECT_TRUE(reward->rewarded(s));
    EXPECT_GT(flying(stageBurst), 30);
    h.StepSeconds(0.4f);
    screen->Save(stages[s].shot);
    for (int k = 0; k < 3; ++k) {
      if (k <= s)
        EXPECT_GT(doneGreen(buttons[k]), 300) << buttons[k] << " shows no done mark";
      else
        EXPECT_EQ(doneGreen(buttons[k]), 0) << buttons[k] << " looks done too early";
    }
  }
  // Clean: the rinse's last step (17.35 s after Next) sets off the bigger burst.
  ASSERT_TRUE(h.ClickButton("Next_btn"));
  h.StepSeconds(17.25f);
  EXPECT_FALSE(reward->cleanRewarded());
  EXPECT_EQ(flying(cleanBurst), 0);
  h.StepSeconds(0.15f);
  EXPECT_EQ(w->finishPasses(), 1);
  EXPECT_TRUE(reward->cleanRewarded());
  EXPECT_GT(flying(cleanBurst), 100);
  h.StepSeconds(0.5f);
  screen->Save("reward_4_clean.png");
  EXPECT_TRUE(h.log().Texts(cw::LogLevel::kError).empty())
      << h.log().Texts(cw::LogLevel::kError).front();
}

// The alternative soap ending (the controller's `soap`) sets only the stage-end flag the reward
// reads: the sponge button is marked all the same.
TEST_F(WashLook, TheTimedSoapEndingMarksTheSpongeButtonToo) {
  Arrive();
  auto* reward = GameObject::FindObjectOfType<StageReward>();
  ASSERT_NE(reward, nullptr);
  w->soap();
  h.StepSeconds(1.0f);
  EXPECT_FALSE(reward->rewarded(0)) << "Soap_wait hands over 1.1 s after the call";
  h.StepSeconds(0.2f);
  EXPECT_TRUE(w->Msoap_helper);
  EXPECT_TRUE(reward->rewarded(0));
  EXPECT_TRUE(Must("spong")->child(0)->activeSelf());
  EXPECT_FALSE(Must("Shower")->child(0)->activeSelf());
}

// The sign on the bay's wall as it is with the top row of controls (the tool bar, Back and the
// speaker button) taken away must stay as it is with them.
TEST_F(WashLook, TheTopControlsLeaveTheCarWashSignInSight) {
  const Color32 signBlue{61, 139, 255, 255};
  Arrive();
  std::vector<GameObject*> top;
  for (const char* name : {"TobBar1", "Back_btn", "Sound_btn"})
    if (GameObject* o = GameObject::Find(name)) top.push_back(o);
  ASSERT_GE(top.size(), 2u);
  for (GameObject* o : top) o->SetActive(false);
  h.Step();
  const Box all{0, 0, cw::kLogicalWidth, cw::kLogicalHeight};
  const auto sign = screen->Where(signBlue, all, 24);
  for (GameObject* o : top) o->SetActive(true);
  h.Step();
  screen->Save("washing_sign.png");
  ASSERT_GT(sign.size(), 20000u) << "the sign is drawn";
  size_t kept = 0;
  for (const auto& [x, y] : sign) kept += Diff(screen->At(x, y), signBlue) <= 24;
  EXPECT_GT(kept, sign.size() * 97 / 100) << "a control covers the sign";
}

// --- faces and lettering ------------------------------------------------------------------------

// Boxes of a vehicle's lettering on screen, from its art data: each text (centred at "at", on its
// baseline; bold DejaVu letters are under 0.72 of the size wide) and each checker stripe. Art
// pixels are measured from the body's centre, y down, drawn 1:1.
std::vector<Box> LetteringBoxes(const std::string& vehicle, GameObject* body) {
  const nlohmann::json art =
      asset_files::ReadJson(asset_files::kSource / "art/vehicles.json");
  const Vec3 p = body->transform().position();
  const Vec2 c = ToScreen({p.x, p.y});
  auto box = [&](double x0, double y0, double x1, double y1) {
    return Box{static_cast<float>(c.x + x0), static_cast<float>(c.y - y1),
               static_cast<float>(c.x + x1), static_cast<float>(c.y - y0)};
  };
  std::vector<Box> out;
  for (const auto& v : art["vehicles"]) {
    if (v["name"] != vehicle) continue;
    for (const auto& d : v["art"]["decor"]) {
      if (d.contains("text")) {
        const double size = d.value("size", 40.0);
        const double half = 0.36 * size * d["text"].get<std::string>().size();
        const double x = d["at"][0], y = d["at"][1];
        out.push_back(box(x - half, y - 0.76 * size, x + half, y + 0.04 * size));
      } else if (d.contains("checker")) {
        const auto& k = d["checker"];
        out.push_back(box(k[0], k[1], k[0].get<double>() + k[2].get<double>(),
                          k[1].get<double>() + k[3].get<double>()));
      }
    }
  }
  return out;
}

class FaceLook : public WashLook, public ::testing::WithParamInterface<const char*> {};

// After the rinse the vehicle is clean; each face in turn must leave its lettering (the POLICE
// word, the TAXI sign and the taxi's checker stripe) as it was without a face.
TEST_P(FaceLook, NoFaceCoversTheLettering) {
  const std::string vehicle = GetParam();
  Arrive(vehicle);
  ASSERT_TRUE(h.ClickButton("Next_btn"));
  h.StepSeconds(17.5f + 2.5f);  // clean, and the burst for it has settled
  int i = 0;
  for (size_t k = 0; k < w->Vehcicle_Array.size(); ++k)
    if (w->Vehcicle_Array[k] && w->Vehcicle_Array[k]->name == vehicle) i = static_cast<int>(k);
  const std::vector<Box> letters = LetteringBoxes(vehicle, w->vehicle.get());
  ASSERT_FALSE(letters.empty());
  const std::vector<GameObject*> faces = {w->Happy[i].get(), w->Sad[i].get(), w->cry[i].get()};
  for (GameObject* f : faces) f->SetActive(false);
  h.Step();
  std::vector<std::vector<Color32>> bare;
  for (const Box& b : letters) {
    bare.emplace_back();
    for (int y = static_cast<int>(b.y0); y < b.y1; ++y)
      for (int x = static_cast<int>(b.x0); x < b.x1; ++x) bare.back().push_back(screen->At(x, y));
  }
  for (GameObject* f : faces) {
    SCOPED_TRACE(f->name());
    f->SetActive(true);
    h.Step();
    std::string n = vehicle + "_" + f->name().substr(0, f->name().find(' '));
    std::replace(n.begin(), n.end(), ' ', '_');
    screen->Save("face_" + n + ".png");
    for (size_t k = 0; k < letters.size(); ++k) {
      const Box& b = letters[k];
      size_t changed = 0, at = 0;
      for (int y = static_cast<int>(b.y0); y < b.y1; ++y)
        for (int x = static_cast<int>(b.x0); x < b.x1; ++x)
          changed += Diff(screen->At(x, y), bare[k][at++]) > 24;
      EXPECT_LE(changed, bare[k].size() / 100) << "the face covers the lettering in " << b;
    }
    f->SetActive(false);
  }
}

INSTANTIATE_TEST_SUITE_P(Vehicles, FaceLook, ::testing::Values("police car", "taxi"),
                         [](const auto& info) {
                           std::string n = info.param;
                           std::replace(n.begin(), n.end(), ' ', '_');
                           return n;
                         });

// --- the road scenes ------------------------------------------------------------------------------

constexpr Color32 kAsphalt{91, 96, 114, 255};
constexpr Color32 kKerbRed{255, 77, 90, 255};
constexpr Color32 kKerbWhite{233, 237, 245, 255};

class RoadLook : public WashLook, public ::testing::WithParamInterface<const char*> {
 protected:
  // The vehicle is wholly in the picture, its wheels stand on the asphalt, and the kerb runs
  // above them: under each wheel the road, and ahead of and behind the vehicle no kerb at the
  // height of the wheels' lower halves. No cloud is cut by the top edge.
  void ExpectOnTheRoad(const std::string& shot) {
    SCOPED_TRACE(shot);
    h.Step();
    screen->Save(shot);
    GameObject* v = Must("Car_obj");
    ASSERT_NE(v, nullptr);
    const Box body = SpriteBox(v);
    EXPECT_TRUE(body.Inside({0, 0, cw::kLogicalWidth, cw::kLogicalHeight}))
        << "the vehicle " << body << " leaves the picture";
    float lowest = cw::kLogicalHeight, centre = 0;
    for (int k = 0; k < 3; ++k) {
      GameObject* wheel = v->child(k);
      auto* r = wheel ? wheel->GetComponent<cw::SpriteRenderer>() : nullptr;
      if (!r || !r->enabled()) continue;
      const Box b = SpriteBox(wheel);
      const float mid = (b.x0 + b.x1) / 2;
      // A little below the tyre, under its middle.
      EXPECT_GT(screen->Count(kAsphalt, {mid - 12, b.y0 - 14, mid + 12, b.y0 - 4}, 24, 1), 200)
          << "wheel " << k << " is not on the asphalt";
      if (b.y0 < lowest) {
        lowest = b.y0;
        centre = (b.y0 + b.y1) / 2;
      }
    }
    for (float x : {body.x0 - 40, body.x1 + 30}) {
      if (x < 0 || x + 10 > cw::kLogicalWidth) continue;
      const Box beside{x, lowest, x + 10, centre};
      EXPECT_EQ(screen->Count(kKerbRed, beside, 40, 1) + screen->Count(kKerbWhite, beside, 24, 1), 0)
          << "the kerb runs at the wheels' height beside the vehicle, at x " << x;
    }
    EXPECT_EQ(screen->Count({255, 255, 255, 255}, {0, cw::kLogicalHeight - 6, cw::kLogicalWidth,
                                                    cw::kLogicalHeight}, 15, 1),
              0)
        << "a cloud is cut by the top edge";
  }
 public:
  static std::string Name(const std::string& vehicle) {
    std::string n = vehicle;
    std::replace(n.begin(), n.end(), ' ', '_');
    return n;
  }
};

// The cut scene's drive (15 s, loading the washing scene at 14 s): from 6 s on the whole vehicle
// is in the picture, on the road.
TEST_P(RoadLook, TheCutSceneShowsTheWholeVehicleOnTheAsphalt) {
  GameManager::Instance().Car_Name = GetParam();
  GameManager::Instance().Scene_Name = "Cut";
  std::string error;
  ASSERT_TRUE(h.LoadScene(SceneIndex::kCut, &error)) << error;
  h.StepSeconds(6.f);
  ExpectOnTheRoad("cut_" + Name(GetParam()) + "_6s.png");
  h.StepSeconds(4.f);
  ExpectOnTheRoad("cut_" + Name(GetParam()) + "_10s.png");
  h.StepSeconds(3.85f);
  ASSERT_EQ(h.scene().buildIndex(), SceneIndex::kCut);
  ExpectOnTheRoad("cut_" + Name(GetParam()) + "_14s.png");
}

// The finish scene's drive, with the vehicle as the washing scene's exit leaves it (kept across
// the load, parked at (-15.9, -0.5)): from 4 s until the menu is loaded at 7 s it is in the picture.
TEST_P(RoadLook, TheFinishSceneShowsTheWholeVehicleOnTheAsphalt) {
  Arrive(GetParam());
  ASSERT_TRUE(h.ClickButton("Next_btn"));
  h.StepSeconds(17.5f);  // clean and happy
  GameObject* v = w->vehicle.get();
  GameObject::DontDestroyOnLoad(v);
  v->transform().SetLocalPosition({-15.9f, -0.5f, 0});
  GameManager::Instance().Scene_Name = "Finish";
  std::string error;
  ASSERT_TRUE(h.LoadScene(SceneIndex::kFinish, &error)) << error;
  h.StepSeconds(4.f);
  ExpectOnTheRoad("finish_" + Name(GetParam()) + "_4s.png");
  h.StepSeconds(2.9f);
  ExpectOnTheRoad("finish_" + Name(GetParam()) + "_7s.png");
}

// The widest vehicles, the third wheels, the highest and the lowest wheels.
INSTANTIATE_TEST_SUITE_P(Vehicles, RoadLook,
                         ::testing::Values("bus", "firetruck", "truck", "sports car", "taxi"),
                         [](const auto& info) { return RoadLook::Name(info.param); });

// The third wheel of the fire truck and the truck: on the same ground as the other two, and
// tucked under the body (its top hidden by the body, not showing the bay behind).
class ThirdWheel : public WashLook, public ::testing::WithParamInterface<const char*> {};

TEST_P(ThirdWheel, StandsOnTheGroundUnderTheBody) {
  Arrive(GetParam());
  ASSERT_TRUE(h.ClickButton("Next_btn"));
  h.StepSeconds(17.5f + 2.5f);
  h.Step();
  std::string n = GetParam();
  std::replace(n.begin(), n.end(), ' ', '_');
  screen->Save("third_wheel_" + n + ".png");
  GameObject* v = w->vehicle.get();
  GameObject* third = v->child(2);
  ASSERT_TRUE(third->GetComponent<cw::SpriteRenderer>()->enabled());
  const Box t = SpriteBox(third), rear = SpriteBox(v->child(0)), body = SpriteBox(v);
  EXPECT_NEAR(t.y0, rear.y0, 2.f) << "the third wheel's tyre does not touch the ground";
  EXPECT_LT(t.y1, body.y1);
  EXPECT_GT(t.x0, rear.x1 - 4) << "the third wheel overlaps the rear wheel";
}

INSTANTIATE_TEST_SUITE_P(Vehicles, ThirdWheel, ::testing::Values("firetruck", "truck"));

// --- bad scene data for the reward and the tool hand --------------------------------------------

class RewardData : public ::testing::Test {
 protected:
  cw::Harness h{{.registrations = {RegisterGameComponents, RegisterWashingComponents}}};
  cw::sdk::ScopedScriptedBackend sdk;  // installed in the harness's run
  std::vector<std::string> Errors() { return h.log().Texts(cw::LogLevel::kError); }
};

// Each missing reference is one error line, however many frames go by, and the rest still works.
TEST_F(RewardData, MissingReferencesAreOneLineEachAndSkipOnlyTheirStep) {
  StageReward* lone = nullptr;
  StageReward* reward = nullptr;
  Washing_Scene_script* w = nullptr;
  GameObject* mark = nullptr;
  h.BuildScene([&](cw::Scene& s) {
    lone = s.CreateObject("Lone")->AddComponent<StageReward>();
    w = s.CreateObject("Washing_Scene")->AddComponent<Washing_Scene_script>();
    mark = s.CreateObject("Mark");
    mark->SetActive(false);
    reward = s.CreateObject("Reward")->AddComponent<StageReward>();
    reward->controller = w;
    reward->doneMarks = {mark};  // none for the second and third stages, and no bursts
  });
  h.Step(3);
  EXPECT_EQ(Errors().size(), 1u);
  EXPECT_TRUE(h.log().Contains("controller is not set"));
  w->Msoap_helper = true;
  h.Step(3);
  EXPECT_TRUE(mark->activeSelf());
  EXPECT_TRUE(reward->rewarded(0));
  EXPECT_EQ(Errors().size(), 2u) << "the missing stage burst";
  w->Mshower_helper = true;
  h.Step(3);
  EXPECT_TRUE(reward->rewarded(1));
  EXPECT_TRUE(h.log().Contains("doneMarks has no mark 1"));
  EXPECT_EQ(Errors().size(), 4u) << "the missing mark and the missing burst, once each";
  EXPECT_FALSE(lone->rewarded(0));
}

TEST_F(RewardData, TheToolHandFollowsTheToolThatCameInAndSkipsAMissingTarget) {
  GuideHand* hand = nullptr;
  GameObject *a = nullptr, *b = nullptr;
  h.BuildScene([&](cw::Scene& s) {
    a = s.CreateObject("A");
    b = s.CreateObject("B");
    a->transform().SetPosition({14.14f, 0, 0});
    b->transform().SetPosition({5.29f, 2.4f, 0});
    hand = s.CreateObject("hand (1)")->AddComponent<GuideHand>();
    hand->targets = {a, cw::Handle<GameObject>(), b};
    hand->offset = {0.5f, -1};
  });
  h.Step();
  EXPECT_TRUE(tools_test::Near(hand->transform().position(), {5.79f, 1.4f, 0}));
  EXPECT_EQ(Errors().size(), 1u);
  // A swaps in over 0.3 s while B slides out: the hand goes with the one coming in.
  cw::Tweens::LocalMove(a, {4.26f, 0.5f, 0}, 0.3f).SetEase(cw::Ease::kLinear);
  cw::Tweens::LocalMove(b, {14.14f, 0, 0}, 0.3f).SetEase(cw::Ease::kLinear);
  h.StepSeconds(0.1f);
  ASSERT_GT(a->transform().position().x, 8.5f) << "A is not in sight yet";
  EXPECT_TRUE(tools_test::Near(hand->transform().position(), {5.79f, 1.4f, 0}))
      << "B is on its way out: the hand waits";
  h.StepSeconds(0.1f);
  const Vec3 in = a->transform().position();
  ASSERT_LT(in.x, 8.5f);
  EXPECT_TRUE(tools_test::Near(hand->transform().position(), {in.x + 0.5f, in.y - 1, 0}));
  h.StepSeconds(0.2f);
  EXPECT_TRUE(tools_test::Near(hand->transform().position(), {4.76f, -0.5f, 0}));
  // Every target gone from the screen, none coming in: the hand leaves with the nearest of them
  // (B, parked at 14.14) instead of pointing at the empty spot.
  cw::Tweens::LocalMove(a, {16, 0, 0}, 0);
  h.Step(2);
  EXPECT_TRUE(tools_test::Near(hand->transform().position(), {14.64f, -1, 0}));
  // One coming back in: the hand waits off the screen until it is in sight, then rides with it.
  cw::Tweens::LocalMove(a, {4.26f, 0.5f, 0}, 0.3f).SetEase(cw::Ease::kLinear);
  h.StepSeconds(0.1f);
  EXPECT_TRUE(tools_test::Near(hand->transform().position(), {14.64f, -1, 0}));
  h.StepSeconds(0.3f);
  EXPECT_TRUE(tools_test::Near(hand->transform().position(), {4.76f, -0.5f, 0}));
  EXPECT_EQ(Errors().size(), 1u);
}

}  // namespace
}  // namespace layout_test
