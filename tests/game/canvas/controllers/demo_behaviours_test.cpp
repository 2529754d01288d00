// Earse2Controller, Paint3DController, ResizePainterQuad and Native2DLayerScaler.

#include <gtest/gtest.h>

#include "controller_fixture.h"
#include "engine/gfx/mesh.h"
#include "engine/gfx/mesh_collider.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "game/canvas/check_data.h"
#include "game/canvas/controllers/earse2_controller.h"
#include "game/canvas/controllers/native_2d_layer_scaler.h"
#include "game/canvas/controllers/paint_3d_controller.h"
#include "game/canvas/controllers/resize_painter_quad.h"
#include "game/canvas/painter_progress_checker.h"
#include "game/canvas/render_texture_painter.h"

namespace {

using ctl_test::AtTop;
using ctl_test::Painted;

TEST(Earse2Controller, ProgressTextFormat) {
  // The input is a fraction from 0 to 1 and the text is a percentage with trailing zeros dropped,
  // so 0.5 gives 50% and not 50.0%.
  const std::pair<float, const char*> cases[] = {
      {0.f, "Progress:0%"},
      {0.5f, "Progress:50%"},
      {1.f, "Progress:100%"},
      {0.123f, "Progress:12.3%"},
      {1.f / 3, "Progress:33.33334%"} /* 33.333336 to 7 digits */,
  };
  for (const auto& [progress, text] : cases)
    EXPECT_EQ(Earse2Controller::ProgressText(progress), text) << progress;
}

// A scribble layer showing its blue picture, erased by the finger; two check points, one on the
// stroke's path and one away from it.
struct EraseFixture : ::testing::Test {
  ctl_test::ControllerFixture f;
  // The fixture owns the picture and the check data through shared pointers, since SetUp hands the
  // components raw pointers to them.
  std::shared_ptr<cw::Texture> source = ctl_test::Solid("blue", 16, 16, {0, 0, 255, 255});
  std::shared_ptr<PainterCheckData> data = std::make_shared<PainterCheckData>();
  // These stay null until the BuildScene callback in SetUp fills them in.
  Painter* canvas = nullptr;
  PainterProgressChecker* checker = nullptr;
  Earse2Controller* ctl = nullptr;
  cw::RectTransform* bar = nullptr;
  cw::Text* text = nullptr;

  void SetUp() override {
    // At 100 pixels per unit the second point lies 7 pixels right of and above the centre, beyond
    // the reach of a 4-pixel pen moving along y = 0.
    data->checkPoints = {{0, 0}, {0.07f, 0.07f}};
    f.h.BuildScene([&](cw::Scene& s) {
      f.Camera(s);
      canvas = f.LinePainter(s, "Layer");
      // LinePainter returns a canvas set to DrawLine; the mode, picture and eraser flag are
      // replaced here, before the first step, so that the canvas starts up with them.
      canvas->paintType = Painter::PaintType::Scribble;
      canvas->m_sourceTex = source.get();
      canvas->isShowSource = true;
      canvas->m_isEraser = true;
      checker = canvas->gameObject().AddComponent<PainterProgressChecker>();
      checker->checkData = data.get();
      bar = s.CreateObject("ProBar")->AddComponent<cw::RectTransform>();
      // A width of 42 matches none of the widths the controller should produce here (0 and 150),
      // so a bar that was never written can be told apart.
      bar->sizeDelta = {42, 20};
      text = s.CreateObject("ProText")->AddComponent<cw::Text>();
      ctl = s.CreateObject("Earse2")->AddComponent<Earse2Controller>();
      ctl->proBar = bar;
      ctl->proTex = text;
      ctl->painter = canvas;
      ctl->proChecker = checker;
    });
    // The tests read what the components make when they start, such as the render texture, so a
    // step has to run before the first press.
    f.h.Step();
  }
};

TEST_F(EraseFixture, HalfDoneShowsHalfABarAndResetBringsThePictureBack) {
  // All 16 x 16 = 256 pixels are opaque before the stroke, which is what the same count after the
  // reset is measured against.
  ASSERT_EQ(Painted(*canvas->renderTexture()), 256);
  // World x from -0.05 to 0.05 is 5 pixels either side of the centre, so the stroke runs from
  // about column 3 to column 13 along the middle of the canvas.
  f.h.PressAt({-0.05f, 0});
  f.h.DragTo({0.05f, 0});
  // One of the two check points has been passed, 1 / 2 = 0.5; a bar of 150 at that value means 300
  // when complete.
  EXPECT_FLOAT_EQ(checker->Progress(), 0.5f);
  EXPECT_FLOAT_EQ(bar->size().x, 150);
  EXPECT_FLOAT_EQ(bar->size().y, 20) << "height unchanged";
  EXPECT_EQ(text->text, "Progress:50%");
  EXPECT_EQ(AtTop(*canvas->renderTexture(), 8, 8).a, 0) << "rubbed away along the stroke";
  f.h.Release();
  EXPECT_FALSE(canvas->m_isDrawing);
  EXPECT_FALSE(checker->m_isDown);

  ctl->OnClickReset();
  EXPECT_EQ(Painted(*canvas->renderTexture()), 256) << "the whole picture again";
  // The reset restores the picture but keeps the eraser mode, so the layer can be rubbed away
  // again. The checker likewise returns to zero progress with both of its points in place.
  EXPECT_TRUE(canvas->isErase());
  EXPECT_EQ(checker->Progress(), 0.f);
  EXPECT_EQ(checker->checkPoints().size(), 2u);
  EXPECT_FLOAT_EQ(bar->size().x, 0);
  EXPECT_EQ(text->text, "Progress:0%");
}

TEST_F(EraseFixture, ACheckerWithoutPointsLeavesTheBarAlone) {
  // SetUp has already started the checker with two points, so emptying the data is followed by a
  // Reset to make the checker work from the empty list.
  data->checkPoints.clear();
  checker->Reset();
  f.h.PressAt({-0.05f, 0});
  f.h.DragTo({0.05f, 0});
  EXPECT_FLOAT_EQ(bar->size().x, 42) << "no 0 / 0 width";
  // Not even "Progress:0%" is written when there is nothing to measure.
  EXPECT_TRUE(text->text.empty());
  EXPECT_TRUE(f.h.log().Contains(cw::LogLevel::kError, "no check points"));
}

// Three meshes under the map: a paintable one at the origin, an inactive paintable one and one
// whose material has no paint texture, at x = 5.
struct Paint3DFixture : ::testing::Test {
  ctl_test::ControllerFixture f;
  std::shared_ptr<cw::RenderTexture> paint =
      cw::RenderTexture::Create({.width = 16, .height = 16}, "paint");
  std::shared_ptr<cw::RenderTexture> hiddenPaint =
      cw::RenderTexture::Create({.width = 16, .height = 16}, "hidden paint");
  std::shared_ptr<cw::Texture> plainTex = ctl_test::Solid("plain", 16, 16);
  // NewMaterial is called on f here, so f must stay declared above this member: members are
  // initialised in declaration order.
  std::shared_ptr<cw::Material> drawMat = f.NewMaterial(cw::Shader::Paint());
  cw::GameObject* map = nullptr;
  Paint3DController* ctl = nullptr;

  // Adds a paintable quad under the parent and returns it, so the caller can deactivate or move
  // it. The sizes given to Quad act as half extents: a press at (0.5, -0.5) lands on uv (0.75,
  // 0.25), which fits a quad reaching from -1 to 1.
  cw::GameObject* Mesh(cw::GameObject* parent, const std::string& name, cw::Texture* paintTex) {
    cw::GameObject* o = parent->CreateChild(name);
    auto m = f.NewMaterial(cw::Shader::Paint());
    m->SetTexture("_PaintTex", paintTex);
    o->AddComponent<cw::MeshRenderer>()->material = m.get();
    o->AddComponent<cw::MeshCollider>()->sharedMesh = cw::Mesh::Quad(1, 1);
    return o;
  }
  void SetUp() override {
    // Both textures begin with opaque pixels, so a painted count of 0 after the first step shows
    // that they were cleared and not merely empty from the start.
    paint->Fill({9, 9, 9, 255});
    hiddenPaint->Fill({9, 9, 9, 255});
    // With this blend an opaque colour replaces what is below it, source x 1 + destination x 0, so
    // a stamped pixel can be compared with the exact pen colour.
    drawMat->SetFloat("_BlendSrc", cw::kBlendSrcAlpha);
    drawMat->SetFloat("_BlendDst", cw::kBlendOneMinusSrcAlpha);
    f.h.BuildScene([&](cw::Scene& s) {
      f.Camera(s);
      map = s.CreateObject("Map");
      Mesh(map, "Car", paint.get());
      Mesh(map, "Hidden", hiddenPaint.get())->SetActive(false);
      // At x = 5 this quad covers x from 4 to 6, clear of the one at the origin, so a press at (5,
      // 0) cannot hit both.
      Mesh(map, "Plain", plainTex.get())->transform().SetPosition({5, 0, 0});
      ctl = s.CreateObject("Paint3D")->AddComponent<Paint3DController>();
      ctl->pen = f.pen.get();
      ctl->map = map;
      ctl->drawMat = drawMat.get();
      ctl->color = {0, 1, 0, 1};
    });
    f.h.Step();
  }
};

TEST_F(Paint3DFixture, StartClearsEveryPaintTextureAndAPressStampsAtTheHit) {
  EXPECT_EQ(Painted(*paint), 0);
  EXPECT_EQ(Painted(*hiddenPaint), 0) << "inactive meshes too";
  f.h.PressAt({0.5f, -0.5f});  // uv (0.75, 0.25): canvas pixel (12, 12) from the top
  EXPECT_EQ(AtTop(*paint, 12, 12), (cw::Color32{0, 255, 0, 255}));
  // One stamp of the 4 x 4 pen is 16 pixels, and around (12, 12) it fits inside the canvas without
  // being cut.
  EXPECT_EQ(Painted(*paint), 16);
  EXPECT_EQ(drawMat->color(), (cw::Color{0, 1, 0, 1}));
  // A stamp at the centre, around pixel (8, 8), would not overlap the first one and would raise
  // the count to 32.
  f.h.DragTo({0, 0});
  EXPECT_EQ(Painted(*paint), 16) << "only a press paints";
  f.h.Release();
}

TEST_F(Paint3DFixture, AMeshWithoutARenderPaintTextureGetsNothing) {
  const auto before = Painted(*plainTex);
  f.h.PressAt({5, 0});
  f.h.Release();
  EXPECT_EQ(Painted(*paint), 0);
  EXPECT_EQ(Painted(*plainTex), before);
  // The texture is opaque white, so green paint on it would leave the alpha count at 256; the
  // colour of the pixel under the press is what would reveal it.
  EXPECT_EQ(plainTex->GetPixel(8, 8), (cw::Color32{255, 255, 255, 255}));
}

TEST_F(Paint3DFixture, TheMapTurnsFiveDegreesASecondAboutY) {
  // The map has already turned a little during the step in SetUp, so the test measures the
  // difference over 60 steps, which make one second.
  const float y0 = map->transform().localEulerAngles().y;
  f.h.Step(60);
  EXPECT_NEAR(map->transform().localEulerAngles().y - y0, 5.f, 0.01f);
}

TEST(ResizePainterQuad, BuildsTheCanvasQuadOnceAndReshapesIt) {
  ctl_test::ControllerFixture f;
  RenderTexturePainter* canvas = nullptr;
  ResizePainterQuad* resize = nullptr;
  cw::MeshFilter* holder = nullptr;
  cw::MeshCollider* collider = nullptr;
  f.h.BuildScene([&](cw::Scene& s) {
    cw::GameObject* o = s.CreateObject("Canvas");
    canvas = o->AddComponent<RenderTexturePainter>();
    // The size must come from the two canvas fields below and not from a source texture, as none
    // is set.
    canvas->useSourceTexSize = false;
    canvas->m_canvasWidth = 300;
    canvas->m_canvasHeight = 200;
    holder = o->AddComponent<cw::MeshFilter>();
    collider = o->AddComponent<cw::MeshCollider>();
    resize = o->AddComponent<ResizePainterQuad>();
  });
  f.h.Step();
  const std::shared_ptr<cw::Mesh> quad = resize->mesh();
  ASSERT_NE(quad, nullptr);
  EXPECT_EQ(holder->mesh, quad);
  EXPECT_EQ(collider->sharedMesh, quad);
  EXPECT_TRUE(quad->dontSave);
  // Half of 300 x 200 pixels at 100 pixels per unit gives 1.5 and 1. The corners run clockwise
  // from the top right, the uvs follow the same order, and the two triangles share the diagonal
  // between corners 0 and 2.
  EXPECT_EQ(quad->vertices,
            (std::vector<cw::Vec3>{{1.5f, 1, 0}, {1.5f, -1, 0}, {-1.5f, -1, 0}, {-1.5f, 1, 0}}));
  EXPECT_EQ(quad->uv, (std::vector<cw::Vec2>{{1, 1}, {1, 0}, {0, 0}, {0, 1}}));
  EXPECT_EQ(quad->triangles, (std::vector<int>{0, 1, 2, 2, 3, 0}));

  canvas->SetCanvasWidth(400);
  // The new width reaches the mesh through this call: 400 / 100 / 2 = 2. The bounds must be
  // refreshed along with the vertices, or boundsMax.x would still be 1.5.
  resize->ReiszeMesh();
  EXPECT_EQ(resize->mesh(), quad) << "the same quad, reshaped";
  EXPECT_FLOAT_EQ(quad->vertices[0].x, 2);
  EXPECT_FLOAT_EQ(quad->boundsMax.x, 2);

  // Without a mesh holder: one error line, nothing built.
  ResizePainterQuad* lone = nullptr;
  f.h.BuildScene([&](cw::Scene& s) {
    cw::GameObject* o = s.CreateObject("Bare");
    o->AddComponent<RenderTexturePainter>();
    lone = o->AddComponent<ResizePainterQuad>();
  });
  f.h.Step();
  EXPECT_EQ(lone->mesh(), nullptr);
  EXPECT_TRUE(
      f.h.log().Contains(cw::LogLevel::kError, "needs a RenderTexturePainter and a MeshFilter"));
}

TEST(Native2DLayerScaler, FollowsTheCanvasScaleTimesAHundred) {
  ctl_test::ControllerFixture f;
  cw::GameObject *layer = nullptr, *untouched = nullptr;
  f.h.BuildScene([&](cw::Scene& s) {
    cw::GameObject* ui = s.CreateObject("Canvas");
    // A canvas scale of 0.01 times 100 gives the layer a scale of 1 on all three axes.
    ui->transform().SetLocalScale({0.01f, 0.01f, 0.01f});
    auto* scaler = ui->AddComponent<cw::CanvasScaler>();
    layer = s.CreateObject("Layer");
    layer->AddComponent<Native2DLayerScaler>()->referenceCanvas = scaler;
    untouched = s.CreateObject("Unset");
    // This scaler has no reference canvas and must leave its object alone; a scale of (2, 2, 1)
    // differs from the default, so an overwrite would show.
    untouched->transform().SetLocalScale({2, 2, 1});
    untouched->AddComponent<Native2DLayerScaler>();
  });
  f.h.Step();
  const cw::Vec3 s = layer->transform().localScale();
  EXPECT_FLOAT_EQ(s.x, 1);
  EXPECT_FLOAT_EQ(s.y, 1);
  EXPECT_FLOAT_EQ(s.z, 1);
  EXPECT_EQ(untouched->transform().localScale(), (cw::Vec3{2, 2, 1}));
}

}  // namespace
