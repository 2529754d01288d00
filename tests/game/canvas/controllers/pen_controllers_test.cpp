// The pen-settings painters: GameViewController over a RenderTexturePainter, PaintCanvas2Controller
// over a sprite Painter, PaintCanvas2UGUIController over a Painter on a UI image.

#include <gtest/gtest.h>

#include "controller_fixture.h"
#include "game/canvas/controllers/game_view_controller.h"
#include "game/canvas/controllers/paint_canvas2_controller.h"
#include "game/canvas/controllers/paint_canvas2_ugui_controller.h"
#include "game/canvas/render_texture_painter.h"

namespace {

using ctl_test::AtTop;
using ctl_test::Painted;
using cw::Color;

// Which of the two pen toggles a case switches on. It picks both the control set in SwitchOn and
// the texture looked up in Expected; kNone touches neither toggle.
enum class On { kNone, kShape, kRawShape };

// One row serves both painter tests, so its expectations must hold for either painter. The line
// type is a bool because each painter has its own PaintType enum.
struct SettingsCase {
  const char* name;
  On shape;
  bool redOn;
  bool colorful;
  bool expectShapeChanged;  // to the chosen toggle's sprite texture
  Color expectColour;
  bool expectColorfulType;
};

// The canvas starts with a green pen of its own.
constexpr Color kGreen{0, 1, 0, 1};
// Green is neither the red of the toggle nor the white of the raw-image pen, so a colour that was
// wrongly applied shows up. The colourful row switches red on and still expects green.
const SettingsCase kSettingsCases[] = {
    {"shape and colour from the toggles", On::kShape, true, false, true, {1, 0, 0, 1}, false},
    {"raw-image pen is white whatever colour is on",
     On::kRawShape,
     true,
     false,
     true,
     {1, 1, 1, 1},
     false},
    {"colourful line ignores the colour toggles", On::kShape, true, true, true, kGreen, true},
    {"nothing on keeps the canvas's pen", On::kNone, false, false, false, kGreen, false},
};

struct PenSettingsTest : ::testing::TestWithParam<SettingsCase> {
  ctl_test::ControllerFixture f;
  ctl_test::PenUi ui;

  // Runs after the scene is built and before it is stepped. The erase, scale, alpha and lerp
  // values don't depend on the case, which is why the tests compare them with fixed numbers.
  void SwitchOn(const SettingsCase& c) {
    if (c.shape == On::kShape) ui.shape->SetIsOn(true);
    if (c.shape == On::kRawShape) ui.rawShape->SetIsOn(true);
    // Set from the case either way, so a false also overrides whatever state the toggle had.
    ui.red->SetIsOn(c.redOn);
    ui.colorful->SetIsOn(c.colorful);
    ui.erase->SetIsOn(true);
    ui.scale->SetValue(2);
    ui.alpha->SetValue(0.4f);
    ui.lerp->SetValue(0.5f);
  }
  // The result is compared by pointer: it must be the very texture of the chosen toggle, not an
  // equal picture. With kNone the pen's earlier texture is handed back.
  cw::Texture* Expected(const SettingsCase& c, cw::Texture* before) const {
    if (!c.expectShapeChanged) return before;
    return c.shape == On::kRawShape ? ui.rawTex.get() : ui.shapeTex.get();
  }
};

TEST_P(PenSettingsTest, RenderTexturePainterTakesTheControls) {
  const SettingsCase& c = GetParam();
  RenderTexturePainter* canvas = nullptr;
  f.h.BuildScene([&](cw::Scene& s) {
    f.Camera(s);
    canvas = s.CreateObject("Canvas")->AddComponent<RenderTexturePainter>();
    canvas->m_canvasWidth = canvas->m_canvasHeight = 16;
    // Starting as a plain line makes the switch to DrawColorfulLine visible in the colourful row.
    canvas->paintType = RenderTexturePainter::PaintType::DrawLine;
    canvas->penTex = f.pen.get();
    canvas->SetPenColor(kGreen);
    canvas->isAutoInit = true;
    auto* ctl = s.CreateObject("GameView")->AddComponent<GameViewController>();
    ctl->painterCanvas = canvas;
    ui.Build(s, *ctl);
  });
  SwitchOn(c);
  f.h.Step(2);  // at least one physics step
  EXPECT_EQ(canvas->penTex.get(), Expected(c, f.pen.get()));
  EXPECT_EQ(canvas->penColor(), c.expectColour);
  EXPECT_EQ(canvas->paintType, c.expectColorfulType
                                   ? RenderTexturePainter::PaintType::DrawColorfulLine
                                   : RenderTexturePainter::PaintType::DrawLine);
  EXPECT_FLOAT_EQ(canvas->penMat()->GetFloat("_Alpha"), 0.4f);
  EXPECT_FLOAT_EQ(canvas->brushScale, 2);
  EXPECT_FLOAT_EQ(canvas->drawLerpDamp, 0.5f);
  EXPECT_TRUE(canvas->isErase());
  // The fallback of -1 differs from the wanted 0, so an unset property can't pass for erase
  // blending.
  EXPECT_EQ(canvas->penMat()->GetFloat("_BlendSrc", -1), 0) << "erase blending set";
}

// Same table as above, but this painter's pen texture is read from its material rather than from a
// penTex field.
TEST_P(PenSettingsTest, PainterTakesTheControls) {
  const SettingsCase& c = GetParam();
  Painter* canvas = nullptr;
  f.h.BuildScene([&](cw::Scene& s) {
    f.Camera(s);
    // Expected gets f.pen as the texture from before, so the kNone row relies on LinePainter
    // giving the canvas that pen.
    canvas = f.LinePainter(s, "Canvas");
    canvas->SetPenColor(kGreen);
    auto* ctl = s.CreateObject("PaintCanvas2")->AddComponent<PaintCanvas2Controller>();
    ctl->painterCanvas = canvas;
    ui.Build(s, *ctl);
  });
  SwitchOn(c);
  f.h.Step(2);
  EXPECT_EQ(canvas->penMat->mainTexture(), Expected(c, f.pen.get()));
  EXPECT_EQ(canvas->penColor(), c.expectColour);
  EXPECT_EQ(canvas->paintType, c.expectColorfulType ? Painter::PaintType::DrawColorfulLine
                                                   : Painter::PaintType::DrawLine);
  EXPECT_FLOAT_EQ(canvas->penMat->GetFloat("_Alpha"), 0.4f);
  EXPECT_FLOAT_EQ(canvas->brushScale, 2);
  EXPECT_FLOAT_EQ(canvas->drawLerpDamp, 0.5f);
  EXPECT_TRUE(canvas->isErase());
}

INSTANTIATE_TEST_SUITE_P(Cases, PenSettingsTest, ::testing::ValuesIn(kSettingsCases),
                         [](const auto& info) {
                           std::string n = info.param.name;
                           // gtest takes only letters, digits and underscores here, and the names
                           // must be unique: "raw-image pen" becomes "raw_image_pen", so two rows
                           // must not differ in punctuation alone. The cast is needed because
                           // isalnum is undefined for negative char values.
                           for (char& ch : n)
                             if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return n;
                         });

// A sprite Painter driven by PaintCanvas2Controller through the real pointer.
struct PointerFixture : ::testing::Test {
  ctl_test::ControllerFixture f;
  ctl_test::PenUi ui;
  Painter* canvas = nullptr;
  PaintCanvas2Controller* ctl = nullptr;

  void SetUp() override {
    f.h.BuildScene([&](cw::Scene& s) {
      f.Camera(s);
      canvas = f.LinePainter(s, "Canvas");
      ctl = s.CreateObject("PaintCanvas2")->AddComponent<PaintCanvas2Controller>();
      ctl->painterCanvas = canvas;
      ui.Build(s, *ctl);
    });
    ui.scale->SetValue(1);  // 4 x 4 stamps every pixel
    f.h.Step(2);
    // Put in after the steps, once the controller has applied its controls. With the shape toggle
    // off, later frames leave the pen alone, as the kNone row checks, so the stamps come from
    // f.pen.
    canvas->penMat->SetMainTexture(f.pen.get());
    ui.shape->SetIsOn(false);
  }
  // Dereferences without a check, so use it only after SetUp has stepped the scene.
  const cw::RenderTexture& rt() const { return *canvas->renderTexture(); }
};

TEST_F(PointerFixture, PressStampsADotAndHoldingStillAddsNothing) {
  f.h.PressAt({0, 0});
  const int dot = Painted(rt());
  EXPECT_EQ(dot, 16) << "one 4 x 4 stamp";
  EXPECT_EQ(AtTop(rt(), 8, 8).a, 255);
  // The first held frame only sets where the stroke starts; the second is a move of zero length.
  // Neither may stamp.
  f.h.DragTo({0, 0});
  f.h.DragTo({0, 0});
  EXPECT_EQ(Painted(rt()), dot) << "held at the same point: nothing beyond the dot";
  // At 100 pixels a unit this moves 5 pixels, from column 8 to 13. The dot covers columns 6 to 9,
  // so paint at column 12 can only come from the line.
  f.h.DragTo({0.05f, 0});
  EXPECT_GT(Painted(rt()), dot);
  EXPECT_EQ(AtTop(rt(), 12, 8).a, 255) << "the line reaches towards the new point";
  f.h.Release();
  EXPECT_FALSE(canvas->m_isDrawing);
  EXPECT_FALSE(ctl->isMouseDown());
}

TEST_F(PointerFixture, EraserRemovesPaintByPressAndStroke) {
  auto full = ctl_test::Solid("full", 16, 16);
  canvas->ShowTexture(full.get());
  ui.erase->SetIsOn(true);
  // Lets the controller hand the erase toggle to the painter before the press.
  f.h.Step(2);
  f.h.PressAt({-0.04f, 0});
  EXPECT_EQ(AtTop(rt(), 4, 8).a, 0) << "the press erases";
  f.h.DragTo({-0.04f, 0});  // the stroke starts where the pointer is on the first held frame
  f.h.DragTo({0.04f, 0});
  // The press at column 4 clears columns 2 to 5, so column 8 can only have been cleared by the
  // stroke.
  EXPECT_EQ(AtTop(rt(), 8, 8).a, 0) << "the stroke erases";
  EXPECT_EQ(AtTop(rt(), 8, 1).a, 255) << "away from the stroke the paint stays";
  // Stamps centred on x = 4, 5, ..., 11 (the end point is left to the next segment): columns
  // 2..12 of rows 6..9.
  EXPECT_EQ(Painted(rt()), 16 * 16 - 4 * 11);
}

TEST_F(PointerFixture, ReleaseWithoutItsOwnPressDoesNothingAndClearEmptiesTheCanvas) {
  // The button goes down while the controller is disabled, so it sees the release without having
  // seen the press.
  ctl->SetEnabled(false);
  f.h.PressAt({0, 0});
  ctl->SetEnabled(true);
  // Set by hand as a marker: a controller that ended the stroke on this release would clear it.
  canvas->m_isDrawing = true;  // someone else's stroke
  f.h.Release();
  EXPECT_TRUE(canvas->m_isDrawing);
  EXPECT_EQ(Painted(rt()), 0);

  f.h.PressAt({0, 0});
  f.h.Release();
  // Without paint on the canvas, the check after the clear would pass for nothing.
  ASSERT_GT(Painted(rt()), 0);
  ctl->OnClickClearCanvas();
  EXPECT_EQ(Painted(rt()), 0);
}

TEST_F(PointerFixture, MissingControlsAreOneErrorLineEachAndKeepTheRest) {
  ctl->penAlphaBar.Reset();
  ctl->leftBar.Reset();
  // Changed after the two controls are gone, so the new value has to get through with them
  // missing.
  ui.scale->SetValue(3);
  // Several frames, so an error written once a frame would be counted more than once below.
  f.h.Step(10);
  EXPECT_FLOAT_EQ(canvas->brushScale, 3) << "the other controls still apply";
  size_t alphaLines = 0;
  for (const auto& line : f.h.log().Texts(cw::LogLevel::kError))
    alphaLines += line.find("no penAlphaBar") != std::string::npos;
  EXPECT_EQ(alphaLines, 1u);
  EXPECT_TRUE(f.h.log().Contains(cw::LogLevel::kError, "no leftBar"));
}

// The UI twin: points taken in the canvas's UI rectangle, 160 x 160 screen pixels at the screen
// centre over a 16 x 16 canvas (10 screen pixels per canvas pixel).
TEST(PaintCanvas2UGUIController, DrawsInTheUiRectangleAndNothingOutsideIt) {
  ctl_test::ControllerFixture f;
  ctl_test::PenUi ui;
  Painter* canvas = nullptr;
  f.h.BuildScene([&](cw::Scene& s) {
    canvas = f.LinePainter(s, "UiCanvas");
    cw::GameObject& o = canvas->gameObject();
    o.AddComponent<cw::RectTransform>()->sizeDelta = {160, 160};
    o.AddComponent<cw::RawImage>();
    // The rectangle spans x 880 to 1040 and y 460 to 620 on the screen.
    o.transform().SetPosition({960, 540, 0});
    canvas->m_isUGUI = true;
    auto* ctl = s.CreateObject("PaintCanvasUi")->AddComponent<PaintCanvas2UGUIController>();
    ctl->painterCanvas = canvas;
    ui.Build(s, *ctl);
  });
  f.h.Step(2);
  canvas->penMat->SetMainTexture(f.pen.get());
  ui.shape->SetIsOn(false);
  const cw::RenderTexture& rt = *canvas->renderTexture();
  EXPECT_EQ(canvas->gameObject().GetComponent<cw::RawImage>()->texture.get(), &rt);

  f.h.FeedScreen(true, {100, 100});  // outside the rectangle
  f.h.Step();
  // A held move as well, since press and stroke paint by separate steps and both must stay off the
  // canvas.
  f.h.FeedScreen(true, {120, 100});
  f.h.Step();
  EXPECT_EQ(Painted(rt), 0);
  // Releasing makes the next button-down a fresh press, now inside the rectangle.
  f.h.FeedScreen(false, {120, 100});
  f.h.Step();

  f.h.FeedScreen(true, {960, 540});
  f.h.Step();
  EXPECT_EQ(Painted(rt), 16);
  EXPECT_EQ(AtTop(rt, 8, 8).a, 255);
  // Gives the stroke its starting point, like the first held frame in the sprite tests.
  f.h.FeedScreen(true, {960, 540});
  f.h.Step();
  EXPECT_EQ(Painted(rt), 16);
  // (1000, 500) less the centre (960, 540) is (40, -40), or 4 canvas pixels right and 4 down.
  // AtTop counts rows from the top, so 8 becomes 12 on both axes. The check looks at 11 because
  // the end point itself isn't stamped yet.
  f.h.FeedScreen(true, {1000, 500});
  f.h.Step();
  EXPECT_EQ(AtTop(rt, 11, 11).a, 255) << "towards local (40, -40): canvas pixel (12, 12)";
  f.h.FeedScreen(false, {1000, 500});
  f.h.Step();
  EXPECT_FALSE(canvas->m_isDrawing);
}

}  // namespace
