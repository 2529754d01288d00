// The paint and sticker layers on the real washing scene: a paint choice then a drag of the paint
// brush over the vehicle leaves the chosen paint in the layer; a sticker choice brings the sticker
// star in; the scene wires each layer to its stroke canvas and its tool's point.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "engine/core/assets.h"
#include "engine/core/camera.h"
#include "engine/core/object.h"
#include "engine/core/physics.h"
#include "engine/core/time.h"
#include "engine/gfx/render_texture.h"
#include "engine/gfx/sprite.h"
#include "engine/gfx/sprite_renderer.h"
#include "engine/gfx/texture.h"
#include "engine/harness/harness.h"
#include "engine/settings/player_prefs.h"
#include "engine/ui/selectable.h"
#include "game/canvas/layers/scribble_image_controller.h"
#include "game/canvas/render_texture_painter.h"
#include "game/core/game_manager.h"
#include "game/core/scenes.h"
#include "game/register.h"
#include "game/washing/register_washing.h"
#include "game/washing/tool_tip.h"
#include "game/washing/washing_scene_script.h"
#include "sdk/scripted_backend.h"

namespace fs = std::filesystem;
using cw::GameObject;
using cw::Vec2;
using cw::Vec3;

namespace {

const fs::path kScenes = fs::path(CW_SOURCE_DIR) / "assets/scenes";

int OpaquePixels(const cw::RenderTexture* rt) {
  int n = 0;
  for (int y = 0; y < rt->height(); ++y)
    for (int x = 0; x < rt->width(); ++x)
      if (rt->GetPixel(x, y).a > 200) ++n;
  return n;
}

class PaintLayers : public ::testing::Test {
 protected:
  cw::Harness h{{.registrations = {RegisterGameComponents, RegisterWashingComponents},
                 .sceneTable = GameSceneTable(kScenes)}};
  cw::sdk::ScopedScriptedBackend sdk;  // installed in the harness's run
  Washing_Scene_script* w = nullptr;

  void SetUp() override {
    GameManager::Instance().Car_Name = "taxi";
    GameManager::Instance().Scene_Name = "Washing";
    std::string error;
    ASSERT_TRUE(h.LoadScene(SceneIndex::kWashing, &error)) << error;
    w = GameObject::FindObjectOfType<Washing_Scene_script>();
    ASSERT_NE(w, nullptr);
    h.StepSeconds(5);  // the arrival
  }
  void TearDown() override {
    GameManager::Instance().Car_Name.clear();
    GameManager::Instance().Scene_Name.clear();
    cw::Time::SetTimeScale(1);
  }
  static ScribbleImageController* Controller(const std::string& layer) {
    GameObject* o = GameObject::Find(layer);
    return o ? o->GetComponent<ScribbleImageController>() : nullptr;
  }
  static Vec2 At(GameObject* o) {
    Vec3 p = o->transform().position();
    return {p.x, p.y};
  }
  // Taps a choice inside the panel opened for the vehicle at `i`.
  void Choose(bool sticker, int i, int k) {
    ASSERT_TRUE(h.ClickButton(sticker ? "Sticker_btn" : "Paint_btn"));
    h.StepSeconds(0.4f);
    GameObject* panel = sticker ? w->Sticker_PArray.at(i).get() : w->Panel_Array.at(i).get();
    const std::string n = std::to_string(k);
    GameObject* b = panel->FindChild(sticker ? "Sticker (" + n + ")" : "Paint (" + n + ") slot/Paint (" + n + ")");
    ASSERT_TRUE(b);
    ASSERT_TRUE(b->GetComponent<cw::Button>()->Click());
    h.StepSeconds(0.4f);  // the tool slides in
  }
};

// The two customisation tools: which panel brings each in, and the canvas it paints.
struct CustomTool {
  const char* tool;
  bool sticker;
  const char* layer;
};
const CustomTool kCustomTools[] = {{"Paint brush", false, "Paint_layer"},
                                   {"Sticker star", true, "Sticker_layer"}};

// The world box of a sprite renderer's picture (unrotated).
struct Bounds {
  float x0, y0, x1, y1;
};
Bounds DrawnAt(GameObject* art) {
  auto* r = art->GetComponent<cw::SpriteRenderer>();
  const Vec2 size = r->sprite->worldSize();
  const Vec3 c = art->transform().position();
  const Vec3 s = art->transform().lossyScale();
  return {c.x - size.x * s.x / 2, c.y - size.y * s.y / 2, c.x + size.x * s.x / 2,
          c.y + size.y * s.y / 2};
}

TEST_F(PaintLayers, CustomisationToolsArePickedUpWhereTheyAreDrawnAndStayUnderTheFinger) {
  for (const CustomTool& t : kCustomTools) {
    SCOPED_TRACE(t.tool);
    Choose(t.sticker, 2, 1);
    GameObject* tool = GameObject::Find(t.tool);
    GameObject* art = tool->child(0);
    ASSERT_NE(art->GetComponent<cw::SpriteRenderer>(), nullptr) << "child 0 draws the tool";
    // The whole drawing is on screen beside the vehicle.
    const Bounds d = DrawnAt(art);
    EXPECT_GT(d.x0, -9.6f);
    EXPECT_LT(d.x1, 9.6f);
    EXPECT_GT(d.y0, -5.4f);
    EXPECT_LT(d.y1, 5.4f);
    // A finger on the middle of the drawing lands on the tool's own collider.
    const Vec2 grip = At(art);
    cw::RaycastHit hit;
    cw::Camera* cam = cw::Camera::main();
    ASSERT_TRUE(cw::Physics::Raycast(cam->ScreenPointToRay(cam->WorldToScreenPoint({grip.x, grip.y, 0})), hit));
    EXPECT_EQ(&hit.collider->gameObject(), tool);
    // Picked up there and dragged, the drawing keeps close to the finger and the point goes with it.
    const Vec2 pointOnArt = At(tool->child(1)) - grip;
    h.PressAt(grip);
    for (int k = 1; k <= 10; ++k) h.DragTo(grip + Vec2{-0.6f * k, -0.3f * k});
    const Vec2 finger = grip + Vec2{-6, -3};
    const Vec2 off = At(art) - finger;
    EXPECT_LT(std::hypot(off.x, off.y), 0.6f) << "the drawing jumped away from the finger";
    const Vec2 p = At(tool->child(1)) - At(art);
    EXPECT_NEAR(p.x, pointOnArt.x, 0.15f);
    EXPECT_NEAR(p.y, pointOnArt.y, 0.15f);
    h.Release();
    EXPECT_NEAR(At(art).x, grip.x, 0.05f) << "back at rest";
  }
}

// Each choice button hands its own picture to the canvas and the matching one to the tool's tip.
TEST_F(PaintLayers, EveryChoiceShowsItselfOnTheToolsTip) {
  struct Kind {
    bool sticker;
    int count;
    const char *layer, *tip, *picture, *tipPicture;
  };
  for (const Kind& c : {Kind{false, 10, "Paint_layer", "Paint brush", "Paints/pickup/paint_", "Props/paint_tip_"},
                        Kind{true, 8, "Sticker_layer", "Sticker star", "Stickers/pickup/sticker_",
                             "Stickers/sticker_"}}) {
    GameManager::Instance().Car_Name = "pickup";
    for (int k = 1; k <= c.count; ++k) {
      SCOPED_TRACE(std::string(c.layer) + " " + std::to_string(k));
      Choose(c.sticker, 9, k);
      EXPECT_EQ(Controller(c.layer)->painterCanvas()->sourceTexture()->name(),
                c.picture + std::to_string(k));
      auto* tip = GameObject::Find(c.tip)->FindChild("Art/Tip")->GetComponent<cw::SpriteRenderer>();
      ASSERT_TRUE(tip->enabled() && tip->sprite);
      EXPECT_EQ(tip->sprite.get(), cw::Resources::Load<cw::Sprite>(c.tipPicture + std::to_string(k)));
    }
  }
  EXPECT_TRUE(h.log().Texts(cw::LogLevel::kError).empty());
  // Called with no picture, the tip stays as it was and says so once.
  auto* tip = GameObject::Find("Sticker star")->FindChild("Art/Tip");
  const cw::Sprite* before = tip->GetComponent<cw::SpriteRenderer>()->sprite.get();
  tip->GetComponent<ToolTip>()->Show(nullptr);
  EXPECT_EQ(tip->GetComponent<cw::SpriteRenderer>()->sprite.get(), before);
  EXPECT_EQ(h.log().Texts(cw::LogLevel::kError).size(), 1u);
}

TEST_F(PaintLayers, ParkedToolsAreOutOfSightAndOutOfReach) {
  Choose(false, 2, 1);  // the brush in, the star parked
  Choose(true, 2, 1);   // the star in, the brush parked
  GameObject* brush = GameObject::Find("Paint brush");
  const Bounds d = DrawnAt(brush->child(0));
  EXPECT_GT(d.x0, 9.6f) << "the parked brush shows";
  for (const Vec2 box : brush->GetComponent<cw::BoxCollider>()->WorldOutline())
    EXPECT_GT(box.x, 9.6f) << "the parked brush can be pressed on screen";
}

// A finger held anywhere paints at the resting tool's point (the paint step follows the point,
// not the finger), so at rest the point must lie off every vehicle's pictures.
TEST_F(PaintLayers, AFingerHeldElsewherePaintsNothingWithTheToolAtRest) {
  for (const CustomTool& t : kCustomTools) {
    for (size_t i = 0; i < w->Vehcicle_Array.size(); ++i) {
      const std::string car = w->Vehcicle_Array[i]->name;
      SCOPED_TRACE(std::string(t.tool) + " for " + car);
      GameManager::Instance().Car_Name = car;  // the panels and the choice follow the vehicle
      Choose(t.sticker, static_cast<int>(i), 2);
      RenderTexturePainter* layer = Controller(t.layer)->painterCanvas();
      ASSERT_NE(layer->renderTexture(), nullptr);
      h.PressAt({-8, -4.5f});
      h.Step(20);
      h.Release();
      EXPECT_EQ(OpaquePixels(layer->renderTexture()), 0);
    }
  }
}

TEST_F(PaintLayers, EachLayerIsWiredToItsStrokeCanvasAndItsToolPoint) {
  struct Case {
    const char *canvas, *layer, *stroke, *tool;
  };
  // Both canvases start switched off, so they are reached through the controller.
  auto canvasOf = [this](const std::string& name) {
    return name == "Paint_canvas" ? w->Paint_canvas.get() : w->Sticker_canvas.get();
  };
  for (const Case& c :
       {Case{"Paint_canvas", "Paint_layer", "Paint_stroke", "Paint brush"},
        Case{"Sticker_canvas", "Sticker_layer", "Sticker_stroke", "Sticker star"}}) {
    SCOPED_TRACE(c.canvas);
    GameObject* canvas = canvasOf(c.canvas);
    ASSERT_NE(canvas, nullptr);
    // The panels scale children 0 and 1: the layer and the stroke canvas.
    ASSERT_GE(canvas->children().size(), 2u);
    EXPECT_EQ(canvas->child(0)->name(), c.layer);
    EXPECT_EQ(canvas->child(1)->name(), c.stroke);
    auto* s = canvas->child(0)->GetComponent<ScribbleImageController>();
    ASSERT_NE(s, nullptr);
    EXPECT_NE(canvas->child(0)->GetComponent<RenderTexturePainter>(), nullptr);
    EXPECT_EQ(s->tempPainter.get(), canvas->child(1)->GetComponent<RenderTexturePainter>());
    ASSERT_NE(s->Obj.get(), nullptr);
    EXPECT_EQ(s->Obj->name(), "Point");
    EXPECT_EQ(s->Obj->parent()->name(), c.tool);
  }
}

TEST_F(PaintLayers, ChosenPaintIsLaidOnTheLayerWhereTheBrushIsDraggedOverTheVehicle) {
  ASSERT_TRUE(h.ClickButton("Paint_btn"));
  h.Step();
  ASSERT_TRUE(h.ClickButton("Paint (3)"));
  h.StepSeconds(0.5);  // the brush slides in
  ScribbleImageController* s = Controller("Paint_layer");
  ASSERT_NE(s, nullptr);
  RenderTexturePainter* layer = s->painterCanvas();
  ASSERT_NE(layer, nullptr);
  ASSERT_NE(layer->renderTexture(), nullptr);
  cw::Texture* paint = layer->sourceTexture();
  ASSERT_NE(paint, nullptr);
  EXPECT_NE(paint->name().find("paint_3"), std::string::npos) << paint->name();
  const int before = OpaquePixels(layer->renderTexture());

  // Grab the brush by its collider and move it so its point crosses the body.
  GameObject* brush = GameObject::Find("Paint brush");
  GameObject* point = s->Obj.get();
  ASSERT_NE(brush, nullptr);
  ASSERT_NE(point, nullptr);
  auto* box = brush->GetComponent<cw::BoxCollider>();
  ASSERT_NE(box, nullptr);
  const Vec3 centre = brush->transform().TransformPoint(box->center);
  const Vec2 grip{centre.x, centre.y};
  h.PressAt(grip);
  h.DragTo(grip);
  const Vec2 offset = At(point) - grip;
  const Vec2 body = At(w->vehicle.get());
  for (float x = -2.0f; x <= 2.0f; x += 0.25f) h.DragTo(body + Vec2{x, 0.3f} - offset);
  h.Release();
  h.Step();

  const int after = OpaquePixels(layer->renderTexture());
  EXPECT_GT(after, before + 1000) << "before " << before << ", after " << after;
  // What was laid down is the chosen paint itself where it is solid (the canvas is made for the
  // largest vehicle: its texel (x, y) shows the picture's texel at the same place).
  int solid = 0, same = 0;
  const cw::RenderTexture* rt = layer->renderTexture();
  for (int y = 0; y < rt->height(); ++y)
    for (int x = 0; x < rt->width(); ++x) {
      auto got = rt->GetPixel(x, y);
      auto want = paint->GetPixel((2 * x + 1) * paint->width() / (2 * rt->width()),
                                  (2 * y + 1) * paint->height() / (2 * rt->height()));
      if (got.a < 250 || want.a < 250) continue;
      ++solid;
      if (std::abs(got.r - want.r) <= 8 && std::abs(got.g - want.g) <= 8 &&
          std::abs(got.b - want.b) <= 8)
        ++same;
    }
  ASSERT_GT(solid, 0);
  EXPECT_GE(same, solid * 9 / 10) << same << " of " << solid;
}

TEST_F(PaintLayers, StickerChoiceBringsTheStarInAndParksTheBrush) {
  ASSERT_TRUE(h.ClickButton("Sticker_btn"));
  h.Step();
  ASSERT_TRUE(h.ClickButton("Sticker (2)"));
  h.StepSeconds(0.5);
  const Vec3 star = GameObject::Find("Sticker star")->transform().localPosition();
  const Vec3 brush = GameObject::Find("Paint brush")->transform().localPosition();
  EXPECT_NEAR(star.x, 5.29f, 1e-3f);
  EXPECT_NEAR(star.y, 1.56f, 1e-3f);
  EXPECT_NEAR(brush.x, 16.51f, 1e-3f);
  EXPECT_EQ(cw::PlayerPrefs::GetInt(PrefKey::kTool, 0), 5);
  EXPECT_FALSE(w->Dark_screen->activeSelf());
  ScribbleImageController* s = Controller("Sticker_layer");
  ASSERT_NE(s, nullptr);
  ASSERT_NE(s->painterCanvas(), nullptr);
  ASSERT_NE(s->painterCanvas()->sourceTexture(), nullptr);
  EXPECT_NE(s->painterCanvas()->sourceTexture()->name().find("sticker_2"), std::string::npos);
}

}  // namespace
