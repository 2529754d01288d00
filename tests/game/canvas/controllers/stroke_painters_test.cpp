// PainterCanva2Controller2 (strokes merged into a picture on release) and ScribbleImage2Controller
// (each segment merged into the layer through the overlay material).

#include <gtest/gtest.h>

#include "controller_fixture.h"
#include "engine/gfx/graphics.h"
#include "game/canvas/controllers/painter_canva2_controller2.h"
#include "game/canvas/controllers/scribble_image2_controller.h"

namespace {

using ctl_test::AtTop;
using ctl_test::Painted;

// A UI Painter 160 x 160 screen pixels at the screen centre (16 x 16 canvas) and a picture whose
// left half is opaque white and right half empty: the mask of every merged stroke.
struct MergeFixture : ::testing::Test {
  // Owns the texture and material that the scene objects are handed by raw pointer; canvas,
  // picture and ctl point into the scene and are null until SetUp has built it.
  ctl_test::ControllerFixture f;
  std::shared_ptr<cw::Texture> start = cw::Texture::Create("start", 16, 16);
  Painter* canvas = nullptr;
  cw::RawImage* picture = nullptr;
  PainterCanva2Controller2* ctl = nullptr;
  std::shared_ptr<cw::Material> merge = f.NewMaterial(cw::Shader::Merge());

  void SetUp() override {
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 8; ++x) start->SetPixel(x, y, {255, 255, 255, 255});
    // Source alpha over one minus source alpha: an opaque red stroke pixel over white gives 255 *
    // 1 + 255 * 0 = 255 in red and 0 * 1 + 255 * 0 = 0 in green, so it replaces the picture
    // outright.
    merge->SetFloat("_BlendSrc", cw::kBlendSrcAlpha);
    merge->SetFloat("_BlendDst", cw::kBlendOneMinusSrcAlpha);
    f.h.BuildScene([&](cw::Scene& s) {
      canvas = f.LinePainter(s, "StrokeCanvas");
      cw::GameObject& o = canvas->gameObject();
      o.AddComponent<cw::RectTransform>()->sizeDelta = {160, 160};
      o.AddComponent<cw::RawImage>();
      o.transform().SetPosition({960, 540, 0});
      canvas->m_isUGUI = true;
      picture = s.CreateObject("Picture")->AddComponent<cw::RawImage>();
      picture->texture = start.get();
      ctl = s.CreateObject("Merger")->AddComponent<PainterCanva2Controller2>();
      ctl->rawImg = picture;
      ctl->painterCanvas = canvas;
      ctl->drawOtherRtMat = merge.get();
      // Alpha starts at 0.2 so that the later checks for 1 can only pass if the controller raised
      // it.
      ctl->penColor = {1, 0, 0, 0.2f};
    });
    // Must come before the step, or the first test's activeSelf check would pass without the
    // controller doing anything.
    o().SetActive(false);  // the set-up activates it
    f.h.Step();
  }
  cw::GameObject& o() { return canvas->gameObject(); }
  // A stroke across the whole canvas at canvas row 8, both halves.
  void StrokeAcross() {
    // Ten screen pixels make one canvas pixel and the canvas starts at x = 880, so 890 is column 1
    // and 1030 is column 15, crossing the picture's edge at column 8. The finger is still down on
    // return: the caller has to lift it to end the stroke.
    f.h.FeedScreen(true, {890, 540});
    f.h.Step();
    f.h.FeedScreen(true, {1030, 540});
    f.h.Step();
  }
};

TEST_F(MergeFixture, SetUpCopiesThePictureAndMasksWithIt) {
  EXPECT_TRUE(o().activeSelf());
  cw::RenderTexture* rt = ctl->picture();
  ASSERT_NE(rt, nullptr);
  // The displayed texture has been swapped for the render texture that strokes are merged into.
  EXPECT_EQ(picture->texture.get(), rt);
  EXPECT_EQ(rt->width(), 16);
  EXPECT_EQ(rt->GetPixel(2, 5), (cw::Color32{255, 255, 255, 255}));
  EXPECT_EQ(rt->GetPixel(12, 5).a, 0);
  // Both materials mask with the original texture, not the copy, so merged strokes cannot change
  // the mask.
  EXPECT_EQ(merge->GetTexture("_MaskTex"), start.get());
  EXPECT_EQ(canvas->canvasMat->GetTexture("_MaskTex"), start.get());
}

TEST_F(MergeFixture, StrokeReachesThePictureOnlyWhenLiftedMaskedAndTheCanvasEmpties) {
  // Copied by value, since the picture's own pixels change once the stroke is merged.
  const std::vector<uint8_t> before(ctl->picture()->rawData().begin(),
                                    ctl->picture()->rawData().end());
  StrokeAcross();
  EXPECT_GT(Painted(*canvas->renderTexture()), 0) << "the stroke shows on the canvas";
  EXPECT_EQ(AtTop(*canvas->renderTexture(), 4, 8), (cw::Color32{255, 0, 0, 255}))
      << "in the pen colour, alpha forced to 1";
  EXPECT_TRUE(std::equal(before.begin(), before.end(), ctl->picture()->rawData().begin()))
      << "nothing reaches the picture while the finger is down";

  f.h.FeedScreen(false, {1030, 540});
  f.h.Step();
  EXPECT_EQ(AtTop(*ctl->picture(), 4, 8), (cw::Color32{255, 0, 0, 255}));
  EXPECT_EQ(AtTop(*ctl->picture(), 4, 2), (cw::Color32{255, 255, 255, 255})) << "off the stroke";
  // Column 12 lies under the stroke, which runs from column 1 to 15, so only the mask can have
  // kept it empty.
  EXPECT_EQ(AtTop(*ctl->picture(), 12, 8).a, 0) << "masked by the empty half of the picture";
  EXPECT_EQ(Painted(*canvas->renderTexture()), 0);
  EXPECT_FALSE(canvas->m_isDrawing);
  EXPECT_FALSE(ctl->mouseIsDown());
  EXPECT_FLOAT_EQ(ctl->penColor.a, 1);
}

TEST_F(MergeFixture, WithoutTheMergeMaterialTheStrokeStaysOnTheCanvas) {
  // Dropped after the set-up has run, so only the merge on release has to do without it.
  ctl->drawOtherRtMat.Reset();
  StrokeAcross();
  f.h.FeedScreen(false, {1030, 540});
  f.h.Step();
  EXPECT_GT(Painted(*canvas->renderTexture()), 0) << "not wiped without being merged";
  EXPECT_FALSE(canvas->m_isDrawing);
  EXPECT_TRUE(f.h.log().Contains(cw::LogLevel::kError, "no drawOtherRtMat"));
}

// A sprite Painter in ScribbleOverlay mode revealing a red picture; the overlay material drops
// what the scratch texture does not cover.
struct ScribbleFixture : ::testing::Test {
  ctl_test::ControllerFixture f;
  std::shared_ptr<cw::Texture> source = ctl_test::Solid("red", 16, 16, {255, 0, 0, 255});
  Painter* canvas = nullptr;
  ScribbleImage2Controller* ctl = nullptr;

  // Called by each test rather than from SetUp, because the paint type has to be in place before
  // the first step and decides whether there is a scratch texture.
  void Build(Painter::PaintType type) {
    f.h.BuildScene([&](cw::Scene& s) {
      f.Camera(s);
      canvas = f.LinePainter(s, "Layer");
      canvas->paintType = type;
      canvas->m_sourceTex = source.get();
      auto overlay = f.NewMaterial(cw::Shader::Scribble());
      overlay->SetFloat("_Cutoff", 0.01f);
      canvas->canvasMat2 = overlay.get();
      ctl = s.CreateObject("Scribbler")->AddComponent<ScribbleImage2Controller>();
      ctl->painter = canvas;
    });
    f.h.Step();
  }
};

TEST_F(ScribbleFixture, SegmentsAccumulateInTheLayerAndTheScratchIsWiped) {
  Build(Painter::PaintType::ScribbleOverlay);
  ASSERT_NE(canvas->renderTexture2(), nullptr);
  // At 0.01 units a pixel the layer spans -0.08 to 0.08, so this stroke runs from column 2 to 14,
  // and y = 0.04 is four rows above the middle: row 4 from the top.
  f.h.PressAt({-0.06f, 0.04f});
  f.h.DragTo({0.06f, 0.04f});
  // Checked before the release: a segment is already in the layer, and the scratch already empty,
  // while the pointer is down.
  EXPECT_EQ(AtTop(*canvas->renderTexture(), 6, 4), (cw::Color32{255, 0, 0, 255}));
  EXPECT_EQ(Painted(*canvas->renderTexture2()), 0);
  f.h.Release();
  EXPECT_FALSE(ctl->mouseIsDown());
  EXPECT_FALSE(canvas->m_isDrawing);
  const int first = Painted(*canvas->renderTexture());

  f.h.PressAt({-0.06f, -0.04f});
  f.h.DragTo({0.06f, -0.04f});
  f.h.Release();
  EXPECT_EQ(AtTop(*canvas->renderTexture(), 6, 4), (cw::Color32{255, 0, 0, 255})) << "kept";
  EXPECT_EQ(AtTop(*canvas->renderTexture(), 6, 12), (cw::Color32{255, 0, 0, 255}));
  EXPECT_GT(Painted(*canvas->renderTexture()), first);
  // Row 8 is four rows from either stroke, so paint here would mean the merge had spread beyond
  // the segments.
  EXPECT_EQ(AtTop(*canvas->renderTexture(), 8, 8).a, 0) << "between the strokes: nothing";
}

TEST_F(ScribbleFixture, WithoutAScratchTextureTheLayerIsLeftAlone) {
  Build(Painter::PaintType::Scribble);  // no renderTexture2
  auto marker = ctl_test::Solid("marker", 16, 16, {0, 0, 255, 255});
  // Shown after Build so that the set-up cannot wipe it; it fills all 16 * 16 = 256 pixels, so
  // clearing the layer would lower the count.
  canvas->ShowTexture(marker.get());
  f.h.PressAt({-0.06f, 0});
  f.h.DragTo({0.06f, 0});
  f.h.Release();
  EXPECT_EQ(Painted(*canvas->renderTexture()), 256) << "not cleared in place of the scratch";
  EXPECT_TRUE(f.h.log().Contains(cw::LogLevel::kError, "no scratch texture"));
}

TEST_F(ScribbleFixture, ChangeScribbleTextureSetsTheSourcePicture) {
  Build(Painter::PaintType::ScribbleOverlay);
  auto other = ctl_test::Solid("blue", 16, 16, {0, 0, 255, 255});
  ctl->ChangeScribbleTexture(other.get());
  // The painter and its overlay material each hold the source, and both must change or the layer
  // would go on revealing the red picture.
  EXPECT_EQ(canvas->sourceTex(), other.get());
  EXPECT_EQ(canvas->canvasMat2->GetTexture("_SourceTex"), other.get());
}

}  // namespace
