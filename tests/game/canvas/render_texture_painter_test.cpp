// RenderTexturePainter and PaintCompleteChecker on a 16x16 canvas with a 4x4 pen, driven through
// the headless harness and its main camera.

#include "game/canvas/render_texture_painter.h"

#include <gtest/gtest.h>

#include "engine/core/camera.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/gfx/graphics.h"
#include "engine/gfx/mesh.h"
#include "engine/harness/harness.h"
#include "game/canvas/canvas_registry.h"
#include "game/canvas/paint_complete_checker.h"

namespace {

using cw::Color32;
using cw::Vec3;
using PT = RenderTexturePainter::PaintType;

// Nothing exists until a test calls Make: cam and p are null before it, and Screen and Px depend
// on them. The paint type and flags differ from test to test and must be in place before Init,
// which is why Make takes them as arguments.
struct CanvasFixture : ::testing::Test {
  cw::Harness h{{.registrations = {RegisterCanvasComponents}}};
  cw::Camera* cam = nullptr;
  RenderTexturePainter* p = nullptr;
  std::shared_ptr<cw::Texture> pen = cw::Texture::Create("pen", 4, 4);
  std::shared_ptr<cw::Texture> source = cw::Texture::Create("source", 16, 16);

  void Make(PT type, bool erase = false, bool vector = false, bool showSource = false) {
    pen->Fill({255, 255, 255, 255});
    // Opaque blue tells source pixels apart from the strokes, which come out red.
    source->Fill({0, 0, 255, 255});
    h.BuildScene([&](cw::Scene& s) {
      cam = s.CreateObject("Main Camera")->AddComponent<cw::Camera>();
      auto* o = s.CreateObject("layer");
      p = o->AddComponent<RenderTexturePainter>();
      p->paintType = type;
      p->m_isEraser = erase;
      p->useVectorGraphic = vector;
      p->isShowSource = showSource;
      p->penTex = pen.get();
      p->m_sourceTex = source.get();
      p->drawLerpDamp = 1.f;  // one stamp every 4 pixels
    });
    p->Init();
  }
  // Screen point of canvas pixel (x, y), counted from the top left, on the object at the origin.
  Vec3 Screen(float x, float y) const {
    // Pixel 8 is the centre of the 16-pixel canvas and y is turned over, as world y grows upwards.
    // Pixel (2, 8) becomes world (-0.06, 0).
    return cam->WorldToScreenPoint({(x - 8) / 100.f, (8 - y) / 100.f, 0});
  }
  Color32 Px(int x, int y) const { return p->renderTexture()->GetPixel(x, 15 - y); }
};

TEST_F(CanvasFixture, StampsLandEveryStepAndLeaveTheEndToTheNextCall) {
  Make(PT::DrawLine);
  p->Drawing(Screen(2, 8));
  for (int x = 0; x < 16; ++x) ASSERT_EQ(Px(x, 8).a, 0) << "the first call draws nothing";
  p->Drawing(Screen(10, 8));  // stamps centred on 2 and 6 cover pixels 0..7
  // The pen texture is white, so the red comes from the painter's own pen colour.
  EXPECT_EQ(Px(7, 8), (Color32{255, 0, 0, 255}));
  EXPECT_EQ(Px(8, 8).a, 0) << "the end point is stamped by the next segment";
  EXPECT_EQ(Px(3, 6).a, 255);  // rows 6..9 under a 4-pixel pen centred on row 8
  EXPECT_EQ(Px(3, 9).a, 255);
  EXPECT_EQ(Px(3, 10).a, 0);
  p->Drawing(Screen(14, 8));
  // The second segment starts with the stamp left over at 10, which covers pixels 8 to 11.
  EXPECT_EQ(Px(11, 8).a, 255);
  p->EndDraw();
  p->Drawing(Screen(14, 2));  // a new stroke: no segment from the old point
  // Pixel (14, 5) lies between the old point at row 8 and the new one at row 2. It would be
  // painted if EndDraw had not dropped the old point.
  EXPECT_EQ(Px(14, 5).a, 0);
}

TEST_F(CanvasFixture, EraseRemovesPaintAlongTheStrokeAndShowScribbleCompleteRestores) {
  Make(PT::Scribble, /*erase=*/true, false, /*showSource=*/true);
  // With showSource the canvas starts out filled from the source, so there is something to erase.
  EXPECT_EQ(Px(5, 8).a, 255);
  p->Drawing(Screen(2, 8));
  p->Drawing(Screen(10, 8));
  EXPECT_EQ(Px(5, 8).a, 0);
  EXPECT_EQ(Px(5, 2).a, 255) << "off the stroke the paint stays";
  p->SetIsErase(false);
  p->ShowScribbleComplete();
  // With erasing off, the call copies the source over the whole canvas, and the pixel rubbed out
  // above is blue again.
  EXPECT_EQ(Px(5, 8), (Color32{0, 0, 255, 255}));
  // In erase mode it clears to the canvas colour with no alpha.
  p->SetIsErase(true);
  p->ShowScribbleComplete();
  EXPECT_EQ(Px(5, 2).a, 0);
  // The active target belongs to cw::Graphics and not to this fixture, so it is reset by hand
  // before another test runs.
  cw::Graphics::SetActive(nullptr);
}

TEST_F(CanvasFixture, ScribbleShowsTheSourceOnlyWherePainted) {
  Make(PT::Scribble);
  p->Drawing(Screen(2, 4));
  p->Drawing(Screen(10, 4));
  // Draw the quad's material over a whole target, as the renderer shows the layer.
  auto out = cw::RenderTexture::Create({.width = 16, .height = 16});
  cw::Graphics::PushState();
  cw::Graphics::SetActive(out.get());
  cw::Graphics::LoadPixelProjection(16, 16);
  // Pixel positions count down from the top while texture v counts up from the bottom. The corner
  // at (0, 0) therefore takes v = 1, or the picture would land upside down.
  const cw::GfxVertex q[] = {
      {{0, 0}, {0, 1}}, {{16, 0}, {1, 1}}, {{16, 16}, {1, 0}}, {{0, 16}, {0, 0}}};
  cw::Graphics::DrawQuads(q, p->canvasMat());
  cw::Graphics::PopState();
  // The stroke on row 4 has stamps at x 2 and 6, which cover pixel 5. Row 12 was never touched and
  // must stay transparent.
  EXPECT_EQ(out->GetPixel(5, 15 - 4).b, 255);
  EXPECT_GT(out->GetPixel(5, 15 - 4).a, 200);
  EXPECT_EQ(out->GetPixel(5, 15 - 12).a, 0);
}

TEST_F(CanvasFixture, PropertyWrites) {
  Make(PT::Scribble);
  // The version counts writes to the material, so an equal number proves that the setter returned
  // without writing.
  const uint64_t before = p->penMat()->version();
  p->SetIsErase(false);
  EXPECT_EQ(p->penMat()->version(), before) << "writing the current mode changes nothing";
  p->SetIsErase(true);
  EXPECT_EQ(p->penMat()->GetFloat("_BlendSrc", -1), 0.f);
  EXPECT_EQ(p->penMat()->GetFloat("_BlendDst", -1), 10.f);
  p->SetIsErase(false);
  EXPECT_EQ(p->penMat()->GetFloat("_BlendSrc", -1), 5.f);
  EXPECT_EQ(p->penMat()->GetFloat("_BlendDst", -1), 1.f) << "scribble paints with one";
  // A width of 1 is refused and the canvas keeps its 16 pixels, while 1024 is taken.
  p->SetCanvasWidth(1);
  EXPECT_EQ(p->renderTexture()->width(), 16);
  p->SetCanvasWidth(1024);
  EXPECT_EQ(p->renderTexture()->width(), 1024);
  // The quad: 100 pixels per unit, centred.
  auto* filter = p->gameObject().GetComponent<cw::MeshFilter>();
  ASSERT_TRUE(filter && filter->mesh);
  // Half of 16 pixels is 0.08 units. The quad keeps this size although the canvas is now 1024
  // wide, so canvas resolution does not change how large the layer appears.
  EXPECT_FLOAT_EQ(filter->mesh->vertices[0].x, 0.08f);
  EXPECT_EQ(p->SpriteHitPoint2UV({0, 0, 0}), (cw::Vec2{0.5f, 0.5f}));
}

TEST_F(CanvasFixture, ColourfulLineDriftsBetweenTheColours) {
  Make(PT::DrawColorfulLine);
  EXPECT_EQ(p->m_colorfulIndex, 1);
  int frames = 0;
  // Step moves the clock and Drawing, called at one fixed point, moves the colour. The limit of
  // 200 ends the loop if the index never changes.
  while (p->m_colorfulIndex == 1 && frames < 200) {
    h.Step();
    p->Drawing(Screen(8, 8));
    ++frames;
  }
  EXPECT_EQ(p->m_colorfulIndex, 0) << "green -> red after a little over one second";
  EXPECT_GE(frames, 60);
  EXPECT_LE(frames, 62);
  EXPECT_GT(p->m_penColor.g, 0.5f) << "the pen has drifted towards green";
  for (int i = 0; i < 61; ++i) {
    h.Step();
    p->Drawing(Screen(8, 8));
  }
  EXPECT_EQ(p->m_colorfulIndex, 1);
}

TEST_F(CanvasFixture, VectorBandCoversTheSegmentWithRoundCaps) {
  Make(PT::DrawLine, false, /*vector=*/true);
  p->Drawing(Screen(5, 8));
  p->Drawing(Screen(11, 8));  // radius 2
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      const float cx = x + 0.5f, cy = y + 0.5f;
      // t is the nearest place on the segment from x = 5 to 11, and clamping it to the ends makes
      // the expected caps round. Pixel (8, 7) has its centre 0.5 from the line and must be opaque;
      // pixel (2, 7) is about 2.55 from the left end and must be empty. Distances from 1.6 to 2.2
      // are left unchecked, since the edge of radius 2 runs through those pixels.
      const float t = std::clamp((cx - 5) / 6, 0.f, 1.f);
      const float d = std::hypot(cx - (5 + 6 * t), cy - 8);
      if (d < 1.6f) {
        EXPECT_EQ(Px(x, y).a, 255) << x << "," << y;
      }
      if (d > 2.2f) {
        EXPECT_EQ(Px(x, y).a, 0) << x << "," << y;
      }
    }
}

TEST_F(CanvasFixture, ZeroStampStepWritesOneErrorLine) {
  Make(PT::DrawLine);
  p->drawLerpDamp = 0;
  p->Drawing(Screen(2, 8));
  // The log is cleared after the stroke has started, so the count covers the one segment with a
  // zero step. It must give up with a single line and paint nothing.
  h.log().Clear();
  p->Drawing(Screen(10, 8));
  EXPECT_EQ(h.log().Count(cw::LogLevel::kError), 1u);
  EXPECT_EQ(Px(5, 8).a, 0);
}

TEST_F(CanvasFixture, CheckerMeasuresTheLayerThroughTheCamera) {
  Make(PT::Scribble, true, false, true);
  auto* c = p->gameObject().AddComponent<PaintCompleteChecker>();
  auto pic = cw::Texture::Create("pic", 16, 16);
  pic->Fill({255, 255, 255, 255});
  h.Step();  // Start: takes the painter, resets
  c->SetDataByTexture(pic.get(), pen.get(), 1.f, 0);
  // One check point for each opaque pixel, 16 by 16.
  EXPECT_EQ(c->totalCount(), 256);
  EXPECT_FLOAT_EQ(c->lerpSize().x, 0.02f);
  c->Drawing(Screen(0, 8));
  // The first call only sets the start of the stroke; points are counted once a second call makes
  // a segment.
  EXPECT_EQ(c->Progress(), 0.f);
  c->Drawing(Screen(16, 8));
  EXPECT_GT(c->Progress(), 0.f);
  const float after = c->Progress();
  // The last argument chooses between marking points (false) and unmarking them (true). Row 2 is
  // far enough from the stroke on row 8 that the two share no points, so unmarking brings back
  // exactly the earlier progress.
  c->ClickDraw(Screen(8, 2), nullptr, false);
  EXPECT_GT(c->Progress(), after);
  c->ClickDraw(Screen(8, 2), nullptr, true);
  EXPECT_EQ(c->Progress(), after);
  c->Reset();
  EXPECT_EQ(c->Progress(), 0.f);
}

}  // namespace
