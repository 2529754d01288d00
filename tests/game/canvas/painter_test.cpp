// Painter (sprite, UI and mesh-collider mappings) and PainterProgressChecker.

#include "game/canvas/painter.h"

#include <gtest/gtest.h>

#include "engine/core/camera.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/gfx/mesh_collider.h"
#include "engine/harness/harness.h"
#include "game/canvas/canvas_registry.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "game/canvas/painter_progress_checker.h"
#include "game/canvas/raw_image_target.h"

namespace {

using cw::Vec2;
using cw::Vec3;

// A stand-in for the UI raw image.
struct FakeUiImage : cw::Component, PainterUiTarget {
  // The size and pivot are open to the tests, which move the pivot between calls to see the
  // mapping follow it.
  Vec2 size{200, 100}, pivot{0.5f, 0.5f};
  cw::Texture* shown = nullptr;
  Vec2 painterRectSize() const override { return size; }
  Vec2 painterRectPivot() const override { return pivot; }
  void ShowPainterTexture(cw::Texture* t) override { shown = t; }
};

// SetUp leaves the materials unset and does not call Init, so each test picks its own settings
// first. The fixture keeps shared ownership of pen and materials while the painter is handed plain
// pointers.
struct PainterFixture : ::testing::Test {
  cw::Harness h{{.registrations = {RegisterCanvasComponents}}};
  cw::Camera* cam = nullptr;
  cw::GameObject* obj = nullptr;
  Painter* p = nullptr;
  std::shared_ptr<cw::Texture> pen = cw::Texture::Create("pen", 4, 4);
  std::shared_ptr<cw::Material> penMat = cw::Material::Create(cw::Shader::Paint());
  std::shared_ptr<cw::Material> canvasMat = cw::Material::Create(cw::Shader::Paint());

  void SetUp() override {
    pen->Fill({255, 255, 255, 255});
    penMat->SetMainTexture(pen.get());
    h.BuildScene([&](cw::Scene& s) {
      cam = s.CreateObject("Main Camera")->AddComponent<cw::Camera>();
      obj = s.CreateObject("paint");
      p = obj->AddComponent<Painter>();
      // At 100 pixels per unit, 16 pixels span 0.16 world units, from -0.08 to 0.08 around the
      // object.
      p->m_renderTexWidth = p->m_renderTexHeight = 16;
      p->paintType = Painter::PaintType::DrawLine;
      p->useVectorGraphic = false;
      p->drawLerpDamp = 1;
    });
  }
  void WithMaterials() {
    p->penMat = penMat.get();
    p->canvasMat = canvasMat.get();
  }
  Vec3 ScreenOfWorld(Vec3 w) const { return cam->WorldToScreenPoint(w); }
  // GetPixel counts rows from the bottom, so row 0 from the top is read as 15. The flip holds for
  // a canvas 16 pixels high, not for the 256-pixel one in the sprite mapping test.
  uint8_t AlphaAtTop(int x, int y) const { return p->renderTexture()->GetPixel(x, 15 - y).a; }
};

TEST_F(PainterFixture, MissingMaterialsAreErrorLines) {
  p->Init();
  EXPECT_TRUE(h.log().Contains(cw::LogLevel::kError, "Pen And CanvasMat is Null."));
  EXPECT_FALSE(p->isInited());
  // Drawing before a successful set-up is ignored: no stroke starts and no canvas is made.
  p->Drawing(ScreenOfWorld({0, 0, 0}), nullptr, nullptr, false, false);
  EXPECT_FALSE(p->m_isDrawing);
  EXPECT_EQ(p->renderTexture(), nullptr);

  p->paintType = Painter::PaintType::ScribbleOverlay;
  WithMaterials();
  p->Init();
  EXPECT_TRUE(h.log().Contains(cw::LogLevel::kError, "canvasMat2 is Null."));
  // With the overlay type, isInited() turns true even though the second canvas material is missing
  // and no texture was made. Code that needs the canvas has to look at renderTexture() as well.
  EXPECT_TRUE(p->isInited());
  EXPECT_EQ(p->renderTexture(), nullptr);
}

TEST_F(PainterFixture, SpriteMappingAndStroke) {
  p->m_renderTexWidth = p->m_renderTexHeight = 256;
  WithMaterials();
  Vec2 uv;
  // The third argument says how to read the point: true takes it as a position in space, false as
  // a screen point to pass through the camera. 256 pixels are 2.56 units, so 1.28 is the half
  // width and lands on (1, 1). Init has not run, and the mapping does not need it.
  ASSERT_TRUE(p->MapPoint({1.28f, 1.28f, 0}, nullptr, true, uv));
  EXPECT_EQ(uv, (Vec2{1, 1}));
  ASSERT_TRUE(p->MapPoint(ScreenOfWorld({0, 0, 0}), nullptr, false, uv));
  EXPECT_NEAR(uv.x, 0.5f, 1e-5);
  EXPECT_NEAR(uv.y, 0.5f, 1e-5);
}

TEST_F(PainterFixture, UiMappingAndRawImage) {
  auto* ui = obj->AddComponent<FakeUiImage>();
  p->m_isUGUI = true;
  WithMaterials();
  p->Init();
  EXPECT_EQ(ui->shown, p->renderTexture());
  Vec2 uv;
  ASSERT_TRUE(p->MapPoint({0, 0, 0}, nullptr, true, uv));
  EXPECT_EQ(uv, (Vec2{0.5f, 0.5f}));
  // On the 200x100 rectangle with a centred pivot, x gives 100 / 200 + 0.5 = 1 and y gives 50 /
  // 100 + 0.5 = 1. With the pivot at (0, 0) below, the point (50, 25) gives 0.25 on both axes. The
  // pivot changes after Init, so it must be read on every mapping.
  ASSERT_TRUE(p->MapPoint({100, 50, 0}, nullptr, true, uv));
  EXPECT_EQ(uv, (Vec2{1, 1}));
  ui->pivot = {0, 0};
  ASSERT_TRUE(p->MapPoint({50, 25, 0}, nullptr, true, uv));
  EXPECT_EQ(uv, (Vec2{0.25f, 0.25f}));
  // A stroke in rectangle points (pivot centred): from the left edge to the centre, row 8 of 16.
  ui->pivot = {0.5f, 0.5f};
  p->Drawing({-100, 0, 0}, nullptr, p->renderTexture(), false, true);
  p->Drawing({0, 0, 0}, nullptr, p->renderTexture(), false, true);
  // The stroke runs over canvas x from 0 to 8. Pixel 3 lies on it, while pixel 12 is out of reach
  // even for a 4-pixel pen centred on the end.
  EXPECT_EQ(AlphaAtTop(3, 8), 255);
  EXPECT_EQ(AlphaAtTop(12, 8), 0);
}

TEST_F(PainterFixture, RealRawImageShowsTheCanvasAndGivesItsRectangle) {
  auto* rect = obj->AddComponent<cw::RectTransform>();
  rect->sizeDelta = {300, 150};
  rect->pivot = {0, 0};
  auto* image = obj->AddComponent<cw::RawImage>();
  p->m_isUGUI = true;
  WithMaterials();
  p->Init();
  EXPECT_EQ(image->texture.get(), p->renderTexture());
  Vec2 uv;
  // With the pivot in the corner, half of 300 by 150 is the middle of the picture. Under a centred
  // pivot the same point would map to (1, 1).
  ASSERT_TRUE(p->MapPoint({150, 75, 0}, nullptr, true, uv));
  EXPECT_EQ(uv, (Vec2{0.5f, 0.5f}));
  EXPECT_EQ(obj->GetComponents<RawImagePainterTarget>().size(), 1u) << "one adapter, made once";
}

TEST_F(PainterFixture, UiPainterWithoutAnyImageIsAnErrorLine) {
  p->m_isUGUI = true;
  WithMaterials();
  p->Init();
  EXPECT_TRUE(h.log().Contains(cw::LogLevel::kError, "isUGUI but no UI image"));
}

TEST_F(PainterFixture, MeshColliderMapping) {
  cw::MeshCollider* listed = nullptr;
  cw::MeshCollider* other = nullptr;
  // The colliders need a scene of their own, so cam, obj and p are pointed at its objects. This is
  // a new Painter, and the settings made in SetUp have to be repeated on it.
  h.BuildScene([&](cw::Scene& s) {
    cam = s.CreateObject("Main Camera")->AddComponent<cw::Camera>();
    obj = s.CreateObject("paint");
    p = obj->AddComponent<Painter>();
    p->m_renderTexWidth = p->m_renderTexHeight = 16;
    p->paintType = Painter::PaintType::DrawLine;
    p->useVectorGraphic = false;
    p->drawLerpDamp = 1;
    auto* mesh = s.CreateObject("mesh");
    listed = mesh->AddComponent<cw::MeshCollider>();
    listed->sharedMesh = cw::Mesh::Quad(1, 1);  // world (-1..1), uv 0..1
    auto* far = s.CreateObject("other");
    far->transform().SetPosition({5, 0, 0});
    other = far->AddComponent<cw::MeshCollider>();
    other->sharedMesh = cw::Mesh::Quad(1, 1);
  });
  WithMaterials();
  p->m_colliders = {listed};
  p->Init();
  Vec2 uv;
  ASSERT_TRUE(p->MapPoint(ScreenOfWorld({0.5f, -0.5f, 0}), nullptr, false, uv));
  // The quad spans -1 to 1, so u is (0.5 + 1) / 2 = 0.75 and v is (-0.5 + 1) / 2 = 0.25.
  EXPECT_NEAR(uv.x, 0.75f, 1e-5);
  EXPECT_NEAR(uv.y, 0.25f, 1e-5);
  // World x from -0.75 to 0 is u from 0.125 to 0.5, or canvas x from 2 to 8. Pixel 4 falls between
  // them.
  p->Drawing(ScreenOfWorld({-0.75f, 0, 0}), nullptr, p->renderTexture(), false, false);
  p->Drawing(ScreenOfWorld({0, 0, 0}), nullptr, p->renderTexture(), false, false);
  EXPECT_EQ(AlphaAtTop(4, 8), 255) << "drawn at the hit's texture coordinate";
  EXPECT_TRUE(p->m_isDrawing);
  p->Drawing(ScreenOfWorld({5, 0, 0}), nullptr, p->renderTexture(), false, false);
  EXPECT_TRUE(p->m_isDrawing) << "an unlisted collider draws nothing and keeps the stroke";
  EXPECT_EQ(AlphaAtTop(10, 8), 0);
  // The quads end at y = 1, so a point at y = 3 misses both the listed and the unlisted one.
  p->Drawing(ScreenOfWorld({0, 3, 0}), nullptr, p->renderTexture(), false, false);
  EXPECT_FALSE(p->m_isDrawing) << "no hit ends the stroke";
}

TEST_F(PainterFixture, ClickDrawStampsPartlyOffTheTexture) {
  WithMaterials();
  p->Init();
  // Top-left corner of the canvas: the 4x4 stamp is centred on pixel (0, 0) and half off the
  // texture.
  p->ClickDraw({-0.08f, 0.079f, 0}, nullptr, nullptr, 1, nullptr, nullptr, true);
  EXPECT_EQ(AlphaAtTop(0, 0), 255);
  EXPECT_EQ(AlphaAtTop(1, 1), 255);
  EXPECT_EQ(AlphaAtTop(2, 2), 0);
}

TEST_F(PainterFixture, ProgressCheckerBuildsDataOnSpriteAndUiCanvases) {
  auto pic = cw::Texture::Create("pic", 4, 4);
  pic->Fill({255, 255, 255, 255});
  WithMaterials();
  auto* c = obj->AddComponent<PainterProgressChecker>();
  h.Step();
  c->SetDataByTexture(pic.get(), pen.get(), 1, 0);
  // Each opaque pixel of the 4x4 picture gives one check point. The first is pixel (0, 0), 2
  // pixels left of and below the centre, hence -0.02. The lerp size is also 2 pixels in world
  // units.
  EXPECT_EQ(c->totalCount(), 16);
  EXPECT_EQ(c->checkPoints().front(), (Vec2{-0.02f, -0.02f}));
  EXPECT_FLOAT_EQ(c->lerpSize().x, 0.02f);

  obj->AddComponent<FakeUiImage>();
  p->m_isUGUI = true;
  // Setting data again replaces the old points instead of adding to them: the sixteen become one,
  // and the progress starts from zero.
  c->SetDataByTexture(pic.get(), pen.get(), 1, 0);
  EXPECT_EQ(c->checkPoints(), (std::vector<Vec2>{{-0.02f, -0.02f}}));
  EXPECT_FLOAT_EQ(c->lerpSize().x, 2.f) << "UI local units are pixels";
  EXPECT_EQ(c->Progress(), 0.f);
}

}  // namespace
