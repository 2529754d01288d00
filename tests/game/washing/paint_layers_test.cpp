// The paint and sticker layers on the real washing scene: a paint choice then a drag of the paint
// brush over the vehicle leaves the chosen paint in the layer; a sticker choice brings the sticker
// star in; the scene wires each layer to its stroke canvas and its tool's point.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "engine/core/object.h"
#include "engine/core/physics.h"
#include "engine/core/time.h"
#include "engine/gfx/render_texture.h"
#include "engine/gfx/texture.h"
#include "engine/harness/harness.h"
#include "engine/settings/player_prefs.h"
#include "game/canvas/layers/scribble_image_controller.h"
#include "game/canvas/render_texture_painter.h"
#include "game/core/game_manager.h"
#include "game/core/scenes.h"
#include "game/register.h"
#include "game/washing/register_washing.h"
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
  cw::sdk::ScopedScriptedBackend sdk;
  cw::Harness h{{.registrations = {RegisterGameComponents, RegisterWashingComponents},
                 .sceneTable = GameSceneTable(kScenes)}};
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
};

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
  // What was laid down is the chosen paint itself, pixel for pixel where it is solid.
  int solid = 0, same = 0;
  const cw::RenderTexture* rt = layer->renderTexture();
  for (int y = 0; y < rt->height(); ++y)
    for (int x = 0; x < rt->width(); ++x) {
      auto got = rt->GetPixel(x, y);
      auto want = paint->GetPixel(x, y);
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
