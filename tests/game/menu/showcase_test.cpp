// The painting demonstrations as a player tries them: the shipped scene files, the real headless
// renderer and UI system, strokes fed as pointer events. Checks read the screen (paint along the
// stroke, none beside it) or the picture a controller keeps. Shots go to <build>/showcase-shots/.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/assets.h"
#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/harness/harness.h"
#include "engine/render/renderer.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "game/canvas/controllers/earse2_controller.h"
#include "game/canvas/controllers/painter_canva2_controller2.h"
#include "game/core/scenes.h"
#include "game/menu/showcase_box.h"
#include "game/menu/showcase_menu.h"
#include "game/register.h"
#include "tests/support/headless_screen.h"

namespace {

namespace fs = std::filesystem;
using cw::Color32;
using cw::Vec2;

// Channels are ints and there is no alpha, so an expected colour says nothing about transparency.
struct Rgb {
  int r, g, b;
};
constexpr Rgb kPaper{255, 250, 240};     // Showcase/paper
constexpr Rgb kBackdrop{52, 64, 92};     // the camera's background
constexpr Rgb kRed{232, 54, 47};         // the first colour toggle
constexpr Rgb kBlue{47, 111, 232};       // the second
constexpr Rgb kStarFill{255, 204, 34};   // Showcase/pen_star, stamped in its own colours
constexpr Rgb kCoverGrey{169, 176, 189}; // Showcase/cover
constexpr Rgb kSky{111, 195, 255};       // Showcase/picture's sky

// The tolerance is inclusive and applies to each channel separately, with alpha ignored. Against
// kRed (232, 54, 47) the default 14 accepts red from 218 to 246, and one channel outside its range
// is enough to reject the pixel.
bool Near(Color32 c, Rgb want, int tolerance = 14) {
  return std::abs(c.r - want.r) <= tolerance && std::abs(c.g - want.g) <= tolerance &&
         std::abs(c.b - want.b) <= tolerance;
}
std::string Str(Color32 c) {
  return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
}

// Every test gets its own engine, screen and UI system, so paint, log entries and slider values
// never carry over. A test loads a scene, feeds strokes or clicks, then reads pixels of the last
// frame.
class Showcase : public ::testing::Test {
 protected:
  void SetUp() override {
    renderer = cw::test::HeadlessScreen(h.engine());
    // A fatal failure here keeps the test body from running, so the helpers below can use the
    // renderer without checking it.
    ASSERT_NE(renderer, nullptr);
    ui = std::make_unique<cw::EventSystem>(h.engine(), renderer.get());
  }
  // The UI system was built on the engine and the renderer, so it goes first, while both still
  // exist.
  void TearDown() override { ui.reset(); }

  // A failed ASSERT leaves only this function, not the calling test. The two frames let the scene
  // start and be drawn before the log is checked and pixels are read.
  void Load(const std::string& name) {
    std::string error;
    ASSERT_TRUE(h.LoadSceneFile(fs::path(CW_SOURCE_DIR) / "assets/scenes" / (name + ".json"), &error))
        << error;
    h.Step(2);
    EXPECT_EQ(h.log().Count(cw::LogLevel::kError), 0u)
        << name << ": " << ::testing::PrintToString(h.log().Texts(cw::LogLevel::kError));
  }
  // The pixel of the last frame at a world point (100 px per unit, camera at the origin; the
  // renderer counts rows from the bottom, as the world does).
  Color32 At(Vec2 world) const {
    // The world origin is pixel (960, 540), so (-6, -1) reads pixel (360, 440). Rounding keeps a
    // coordinate such as 0.3f from slipping to the neighbouring pixel.
    return renderer->ReadPixel(static_cast<int>(std::lround(world.x * 100 + 960)),
                               static_cast<int>(std::lround(world.y * 100 + 540)));
  }
  // Pixels near `want` in the world box from a to b.
  int CountIn(Vec2 a, Vec2 b, Rgb want, int tolerance = 14) const {
    // The upper edges are excluded, so a box of 6 x 5.8 units holds exactly 600 x 580 pixels and
    // two boxes sharing an edge count no pixel twice.
    int n = 0;
    for (int y = static_cast<int>(a.y * 100 + 540); y < static_cast<int>(b.y * 100 + 540); ++y)
      for (int x = static_cast<int>(a.x * 100 + 960); x < static_cast<int>(b.x * 100 + 960); ++x)
        n += Near(renderer->ReadPixel(x, y), want, tolerance);
    return n;
  }
  // A finger down at `from`, moved to `to` in steps of at most 0.1 units a frame, left down.
  void Drag(Vec2 from, Vec2 to) {
    h.PressAt(from);
    const float dx = to.x - from.x, dy = to.y - from.y;
    // A stroke of 4 units gives 40 moves. The minimum of one keeps a zero-length stroke from
    // dividing by zero and still sends one move at the press point.
    const int steps = std::max(1, static_cast<int>(std::ceil(std::hypot(dx, dy) / 0.1f)));
    for (int i = 1; i <= steps; ++i) h.DragTo({from.x + dx * i / steps, from.y + dy * i / steps});
  }
  // Tests that must look at the screen while the finger is still down call Drag and release by
  // themselves.
  void Stroke(Vec2 from, Vec2 to) {
    Drag(from, to);
    h.Release();
  }
  void Shot(const std::string& name) {
    const fs::path dir = fs::path(CW_BINARY_DIR) / "showcase-shots";
    fs::create_directories(dir);
    EXPECT_TRUE(renderer->SavePng((dir / (name + ".png")).string()));
  }
  bool Click(const std::string& object) {
    // The result is kept before the frame runs, because that frame may act on the click and
    // replace the scene the button belonged to.
    const bool ok = h.ClickButton(object);
    h.Step();
    return ok;
  }

  // Declared first and so destroyed last: the renderer and the UI system both refer to this
  // harness's engine.
  cw::Harness h{{.registrations = {RegisterGameComponents}}};
  std::unique_ptr<cw::Renderer> renderer;
  std::unique_ptr<cw::EventSystem> ui;
};

// The world canvases of the finger painters: centred at (1.5, 0), 9.6 x 6 units.
constexpr Vec2 kLeft{-1.5f, 0}, kRight{4.5f, 0};

TEST_F(Showcase, MenuOpensEachDemonstrationAndBackReturns) {
  Load("showcase");
  Shot("showcase");
  for (const char* name : {"showcase-paint", "showcase-paint-sprite", "showcase-merge",
                           "showcase-scribble", "showcase-erase", "showcase-box"}) {
    // Names the demonstration in any failure inside the loop, as the checks are the same for all
    // of them.
    SCOPED_TRACE(name);
    ASSERT_TRUE(Click(std::string("Open_") + name));
    h.Step();
    EXPECT_EQ(h.scene().name(), name);
    EXPECT_FALSE(h.log().Contains(cw::LogLevel::kError, "")) << ::testing::PrintToString(h.log().Texts(cw::LogLevel::kError));
    ASSERT_TRUE(Click("Back"));
    h.Step();
    // Also the precondition of the next round, whose Open_ button exists only in the menu scene.
    EXPECT_EQ(h.scene().name(), "showcase");
  }
}

TEST_F(Showcase, MenuRefusesANameThatIsNoShippedScene) {
  Load("showcase");
  // Fetched once and used for all the names, which relies on each refusal leaving the loaded scene
  // in place.
  auto* menu = cw::GameObject::Find("Showcase")->GetComponent<ShowcaseMenu>();
  for (const char* bad : {"no-such-demo", "../scenes/showcase", ""}) {
    menu->Open(bad);
    h.Step(2);
    EXPECT_EQ(h.scene().name(), "showcase") << bad;
  }
  EXPECT_TRUE(h.log().Contains(cw::LogLevel::kError, "no scene \"no-such-demo\""));
}

// Both pen-settings painters, the render-texture one and the sprite one, with the same controls.
class FingerPaint : public Showcase, public ::testing::WithParamInterface<const char*> {};

TEST_P(FingerPaint, StrokePaintsAlongItInTheChosenColourAndNowhereElse) {
  Load(GetParam());
  Stroke({-0.5f, 0}, {3.5f, 0});
  Shot(std::string(GetParam()) + "-stroke");
  // The samples begin and end 0.2 units inside the stroke's ends, clear of the rounded tips.
  for (float x : {-0.3f, 0.5f, 1.5f, 2.5f, 3.3f})
    EXPECT_TRUE(Near(At({x, 0}), kRed)) << x << ": " << Str(At({x, 0}));
  // Two points lie 1.5 units above and below the line, two 0.7 units beyond its ends, so both a
  // stroke that is too wide and one that runs on are caught.
  for (Vec2 p : {Vec2{1.5f, 1.5f}, Vec2{1.5f, -1.5f}, Vec2{4.2f, 0}, Vec2{-1.2f, 0}})
    EXPECT_TRUE(Near(At(p), kPaper)) << p.x << ", " << p.y << ": " << Str(At(p));
  // The canvas ends at x = 1.5 + 4.8 = 6.3.
  EXPECT_TRUE(Near(At({6.5f, 0}), kBackdrop)) << "beyond the canvas";

  ASSERT_TRUE(Click("Blue"));
  Stroke({1.5f, 2}, {1.5f, -2});
  // Read 1.5 units above the crossing with the red stroke, where only blue can have been laid.
  EXPECT_TRUE(Near(At({1.5f, 1.5f}), kBlue)) << Str(At({1.5f, 1.5f}));

  ASSERT_TRUE(Click("Eraser"));
  Stroke({-0.5f, 0}, {1.0f, 0});
  EXPECT_TRUE(Near(At({0.5f, 0}), kPaper)) << "rubbed out: " << Str(At({0.5f, 0}));
  // The eraser stopped at x = 1, and the blue stroke is a whole unit away at x = 1.5, so this spot
  // should still hold the first stroke.
  EXPECT_TRUE(Near(At({2.5f, 0}), kRed)) << "past the eraser's stroke";

  ASSERT_TRUE(Click("Clear"));
  h.Step();
  // The box encloses all three strokes, and equality demands that every pixel be paper. The
  // tolerance of 6 is tighter than usual so that a faint remnant counts as a mark.
  EXPECT_EQ(CountIn({-1.5f, -2.9f}, {4.5f, 2.9f}, kPaper, 6), 600 * 580) << "a clean sheet";
}

TEST_P(FingerPaint, ColourfulLineOverridesTheColourToggles) {
  Load(GetParam());
  ASSERT_TRUE(Click("Colorful"));
  // Blue is chosen after the colourful line, so a pen that simply obeyed the latest click would
  // paint blue and fail.
  ASSERT_TRUE(Click("Blue"));
  Stroke({-1, 1}, {4, 1});
  Shot(std::string(GetParam()) + "-colourful");
  int blue = 0, other = 0;
  for (float x = -0.8f; x < 3.8f; x += 0.2f) {
    const Color32 c = At({x, 1});
    EXPECT_FALSE(Near(c, kPaper)) << x << " is painted";
    (Near(c, kBlue, 30) ? blue : other)++;
  }
  // An unpainted sample would be counted in `other`, so the paper check in the loop is what proves
  // there is paint; this one only rules out blue.
  EXPECT_EQ(blue, 0) << "the blue toggle is not the pen colour";
  EXPECT_GT(other, 0);
}

TEST_P(FingerPaint, RawImagePenStampsInItsOwnColoursWhateverColourIsOn) {
  Load(GetParam());
  ASSERT_TRUE(Click("Pen_star"));
  ASSERT_TRUE(Click("Blue"));
  h.PressAt({1.5f, 0});
  h.Release();
  Shot(std::string(GetParam()) + "-star");
  EXPECT_TRUE(Near(At({1.5f, 0}), kStarFill)) << Str(At({1.5f, 0}));
  // The wide tolerance also catches a stamp partly tinted blue, over the unit square around the
  // press.
  EXPECT_EQ(CountIn({1, -0.5f}, {2, 0.5f}, kBlue, 40), 0);
}

TEST_P(FingerPaint, HoldingStillDrawsOnlyThePressDot) {
  Load(GetParam());
  h.PressAt({1.5f, 0});
  h.Release();
  // Counts the paper left in a 200 x 200 pixel square, so a bigger mark gives a smaller number.
  // The sheet is then cleared and the same press repeated with two moves that go nowhere.
  const int dot = CountIn({0.5f, -1}, {2.5f, 1}, kPaper, 6);
  ASSERT_LT(dot, 200 * 200) << "the press leaves a dot";
  ASSERT_TRUE(Click("Clear"));
  h.PressAt({1.5f, 0});
  h.DragTo({1.5f, 0});
  h.DragTo({1.5f, 0});
  h.Release();
  // Exact equality: a move without distance must not cover even one more pixel of paper.
  EXPECT_EQ(CountIn({0.5f, -1}, {2.5f, 1}, kPaper, 6), dot);
}

TEST_P(FingerPaint, SizeAndOpacitySlidersChangeTheNextStamp) {
  Load(GetParam());
  auto slider = [&](const char* name) {
    return h.scene().FindPath(std::string("Canvas/Controls/") + name)->GetComponent<cw::Slider>();
  };
  // Counts the red within one unit of the press. Callers must keep their dots apart: the squares
  // around x = 0 and x = 3 end at 1 and start at 2.
  auto dotAt = [&](Vec2 p) {
    h.PressAt(p);
    h.Release();
    return CountIn({p.x - 1, p.y - 1}, {p.x + 1, p.y + 1}, kRed, 40);
  };
  const int small = dotAt({0, 1.5f});
  ASSERT_GT(small, 0);
  slider("PenScale")->SetValue(2);
  h.Step(3);  // the controls are read each physics step
  const int big = dotAt({3, 1.5f});
  // The margin of one small dot accepts from three to five times the area, which leaves room for
  // edge pixels but excludes an unchanged size.
  EXPECT_NEAR(big, 4 * small, small) << "twice the size: four times the area";

  slider("PenAlpha")->SetValue(0.4f);
  h.Step(3);
  h.PressAt({1.5f, -1.5f});
  h.Release();
  const Color32 faint = At({1.5f, -1.5f});
  EXPECT_FALSE(Near(faint, kRed, 40)) << Str(faint);
  // A plain 40% blend of red (green 54) over paper (green 250) gives a green of about 172, well
  // over the limit of 94, while opaque red stays below it.
  EXPECT_GT(faint.g, kRed.g + 40) << "red laid thinly over the paper: " << Str(faint);
}

INSTANTIATE_TEST_SUITE_P(Painters, FingerPaint,
                         ::testing::Values("showcase-paint", "showcase-paint-sprite"),
                         [](const auto& info) {
                           // GoogleTest accepts only letters, digits and underscores in these
                           // names, so the hyphenated scene names can't be used directly. The
                           // names must also differ, so another scene in the list needs its own
                           // case here.
                           return std::string(info.param) == "showcase-paint" ? "RenderTexture"
                                                                              : "Sprite";
                         });

// The UI painter's picture: 800 x 600 screen pixels centred at (120, -20) from the screen centre.
TEST_F(Showcase, UiPainterMergesTheStrokeOnlyWhenTheFingerLifts) {
  Load("showcase-merge");
  auto* ctl = cw::GameObject::Find("Merger")->GetComponent<PainterCanva2Controller2>();
  ASSERT_NE(ctl->picture(), nullptr);
  // A copy of the bytes, since the picture itself changes when the stroke is merged.
  const std::vector<uint8_t> before(ctl->picture()->rawData().begin(), ctl->picture()->rawData().end());
  // The picture reaches from y = -3.2 to 2.8, so this point and the stroke through it lie half a
  // unit below its top edge.
  const Vec2 sky{1.2f, 2.3f};  // top of the picture, above the hill
  ASSERT_TRUE(Near(At(sky), kSky)) << Str(At(sky));

  Drag({-2, 2.3f}, {4, 2.3f});
  Shot("showcase-merge-down");
  EXPECT_FALSE(Near(At(sky), kSky)) << "the stroke shows while it is drawn";
  // The picture's own bytes are compared, because the screen already shows the stroke from its
  // separate canvas and can't tell whether it was merged.
  EXPECT_TRUE(std::equal(before.begin(), before.end(), ctl->picture()->rawData().begin()))
      << "nothing is merged while the finger is down";

  h.Release();
  h.Step();
  Shot("showcase-merge");
  EXPECT_FALSE(std::equal(before.begin(), before.end(), ctl->picture()->rawData().begin()));
  EXPECT_FALSE(Near(At(sky), kSky)) << "kept in the picture: " << Str(At(sky));
  EXPECT_TRUE(Near(At({1.2f, 1.8f}), kSky)) << "beside the stroke";
  auto* canvas = cw::GameObject::Find("StrokeCanvas")->GetComponent<Painter>();
  int left = 0;
  // Every byte is counted, colour as well as alpha, so colour left behind in a fully transparent
  // pixel would fail too.
  for (uint8_t a : canvas->renderTexture()->rawData()) left += a != 0;
  EXPECT_EQ(left, 0) << "the stroke canvas is empty again";
}

// The scribble layer: 800 x 600 at (1.5, 0), revealing Showcase/picture.
TEST_F(Showcase, ScribbleRevealsThePictureAlongTheStroke) {
  Load("showcase-scribble");
  // Both points share a column and are 1.3 units apart; only the first is on the stroke's line.
  const Vec2 on{0.3f, 2.5f}, off{0.3f, 1.2f};
  ASSERT_TRUE(Near(At(on), kPaper)) << "nothing shows before a stroke: " << Str(At(on));
  Stroke({-2, 2.5f}, {5, 2.5f});
  Shot("showcase-scribble");
  EXPECT_TRUE(Near(At(on), kSky)) << Str(At(on));
  EXPECT_TRUE(Near(At(off), kPaper)) << Str(At(off));
  // The layer's right edge is at x = 1.5 + 4 = 5.5.
  EXPECT_TRUE(Near(At({6, 2.5f}), kBackdrop)) << "beyond the layer";
}

// The scratch card: cover 800 x 600 at (1.5, 0) (local units: half the world's), its coverage
// points every 0.1 local units.
TEST_F(Showcase, EraseShowsProgressAndResetCoversAgain) {
  Load("showcase-erase");
  auto* bar = cw::GameObject::Find("Bar")->GetComponent<cw::RectTransform>();
  auto* label = h.scene().FindPath("Canvas/Progress/Text")->GetComponent<cw::Text>();
  ASSERT_TRUE(Near(At({2.5f, 1}), kCoverGrey, 40)) << Str(At({2.5f, 1}));
  // Rub off the left half: strokes down the card that reach no coverage point right of its centre.
  for (float lx : {-1.85f, -1.55f, -1.25f, -0.95f, -0.65f, -0.35f, -0.15f})
    Stroke({1.5f + 2 * lx, 3.2f}, {1.5f + 2 * lx, -3.2f});
  Shot("showcase-erase");
  // The rightmost stroke runs at local x = -0.15, which is world 1.2, just left of the centre at
  // 1.5. Reaching any coverage point on the other side would push both the bar and the label past
  // half.
  EXPECT_FLOAT_EQ(bar->sizeDelta.x, 150);
  EXPECT_EQ(label->text, "Progress:50%");
  EXPECT_TRUE(Near(At({0, 2.5f}), kSky)) << "the picture under the cover: " << Str(At({0, 2.5f}));
  EXPECT_TRUE(Near(At({3, 1}), kCoverGrey, 40)) << "the right half is still covered";

  ASSERT_TRUE(Click("Reset"));
  h.Step();
  Shot("showcase-erase-reset");
  // The bar and label found before the reset are read again, so resetting must keep these objects
  // and not rebuild them.
  EXPECT_FLOAT_EQ(bar->sizeDelta.x, 0);
  EXPECT_EQ(label->text, "Progress:0%");
  EXPECT_TRUE(Near(At({0, 2.5f}), kCoverGrey, 40)) << "covered again: " << Str(At({0, 2.5f}));
}

// The turning box: 3.6 units at (1.5, 0); the plain box (no paint texture) 2 units at (-6, -1).
TEST_F(Showcase, BoxTakesPaintWhereItIsPressedAndThePlainBoxNone) {
  Load("showcase-box");
  auto* box = cw::GameObject::Find("Box");
  // Loading has already run two frames, so the starting angle is read and not assumed.
  const float yaw = box->transform().localEulerAngles().y;
  h.StepSeconds(1);
  EXPECT_NEAR(box->transform().localEulerAngles().y - yaw, 5, 0.2f) << "turns 5 degrees a second";

  const Vec2 front{1.3f, -0.9f}, beside{1.3f, 0.2f};  // both on the box's front face
  const Color32 faceColour = At(front);
  ASSERT_FALSE(Near(faceColour, kBackdrop)) << "the box is drawn there";
  h.PressAt(front);
  h.Release();
  Shot("showcase-box");
  EXPECT_TRUE(Near(At(front), kRed)) << Str(At(front));
  EXPECT_FALSE(Near(At(beside), kRed)) << Str(At(beside));
  // The first box spans the whole turning box, the second one unit around the press. Equal counts
  // mean no red lies outside the stamp; that there is a stamp at all comes from the check at
  // `front`.
  EXPECT_EQ(CountIn({-0.5f, -2.5f}, {3.5f, 2.5f}, kRed), CountIn({0.8f, -1.4f}, {1.8f, -0.4f}, kRed))
      << "one stamp, under the press";

  const Vec2 plain{-6, -1};
  const Color32 before = At(plain);
  ASSERT_FALSE(Near(before, kBackdrop)) << "the plain box is drawn there";
  cw::RenderTexture* paint =
      h.scene().FindPath("Box/Faces")->GetComponent<ShowcaseBox>()->paintTexture();
  ASSERT_NE(paint, nullptr);
  // Copied after the first stamp, so the comparison below covers a texture that already holds
  // paint.
  const std::vector<uint8_t> painted(paint->rawData().begin(), paint->rawData().end());
  h.PressAt(plain);
  h.Release();
  // Compared without tolerance, since even a faint trace of paint would be wrong here.
  EXPECT_EQ(At(plain), before) << "no paint texture: nothing painted";
  EXPECT_TRUE(std::equal(painted.begin(), painted.end(), paint->rawData().begin()))
      << "nor on the other box";
  // Covers the presses as well as the load: pressing a box without a paint texture must not log an
  // error either.
  EXPECT_EQ(h.log().Count(cw::LogLevel::kError), 0u);
}

// As a player meets them: the game reads only what ships (the packed archive, or the built asset
// folder), the showcase menu is opened as the game opens it, each demonstration by a tap on its
// button, a finger drags across it, and Back is tapped twice: to the showcase menu, then to the
// game's main menu.
struct Shipped {
  const char* scene;
  Vec2 from, to;            // the drag, in world units
  Vec2 awayFrom, awayTo;    // a box the drag must leave as it was
};
void PrintTo(const Shipped& s, std::ostream* os) { *os << s.scene; }
constexpr Shipped kShipped[] = {
    {"showcase-paint", {-0.5f, 0}, {3.5f, 0}, {-1, 1.5f}, {4, 2.5f}},
    {"showcase-paint-sprite", {-0.5f, 0}, {3.5f, 0}, {-1, 1.5f}, {4, 2.5f}},
    {"showcase-merge", {-2, 2.3f}, {4, 2.3f}, {-2, -2.5f}, {4, 0}},
    {"showcase-scribble", {-2, 2.5f}, {5, 2.5f}, {-2, -2.5f}, {5, 0}},
    {"showcase-erase", {0, 2}, {3, 2}, {-2, -2.5f}, {5, 0}},
    // The box takes one stamp where the finger lands; the plain box beside it takes none.
    {"showcase-box", {1.3f, -0.9f}, {1.4f, -0.9f}, {-7, -2}, {-5, 0}},
};

class ShippedShowcase
    : public ::testing::TestWithParam<std::tuple<Shipped, const char*>> {
 protected:
  void SetUp() override {
    location = std::get<1>(GetParam());
    ASSERT_TRUE(cw::Resources::MountLocations({std::string(CW_BINARY_DIR) + "/" + location}));
    ASSERT_EQ(cw::Resources::mounted().size(), 1u);
    renderer = cw::test::HeadlessScreen(h.engine());
    ASSERT_NE(renderer, nullptr);
    ui = std::make_unique<cw::EventSystem>(h.engine(), renderer.get());
  }
  void TearDown() override { ui.reset(); }

  // A tap on the middle of a UI object, through the event system, as a finger would.
  void Tap(const std::string& name) {
    cw::GameObject* o = cw::GameObject::Find(name);
    ASSERT_NE(o, nullptr) << name;
    auto* rt = o->GetComponent<cw::RectTransform>();
    ASSERT_NE(rt, nullptr) << name;
    const cw::Rect r = rt->rect();
    const Vec2 at = o->transform().LocalToWorld().Apply({r.x + r.width / 2, r.y + r.height / 2});
    h.FeedScreen(true, at);
    h.Step();
    h.FeedScreen(false, at);
    h.Step(3);  // the scene it opens comes in at the end of a frame
  }
  std::vector<Color32> Frame() const {
    std::vector<Color32> px;
    px.reserve(1920 * 1080);
    for (int y = 0; y < 1080; ++y)
      for (int x = 0; x < 1920; ++x) px.push_back(renderer->ReadPixel(x, y));
    return px;
  }
  static Color32 At(const std::vector<Color32>& f, Vec2 world) {
    const int x = std::clamp(static_cast<int>(std::lround(world.x * 100 + 960)), 0, 1919);
    const int y = std::clamp(static_cast<int>(std::lround(world.y * 100 + 540)), 0, 1079);
    return f[static_cast<size_t>(y) * 1920 + x];
  }
  static bool Changed(Color32 a, Color32 b) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 30;
  }
  void Shot(const std::string& name) {
    const fs::path dir = fs::path(CW_BINARY_DIR) / "showcase-shots";
    fs::create_directories(dir);
    EXPECT_TRUE(renderer->SavePng((dir / (name + ".png")).string()));
  }

  std::string location;
  cw::Harness h{{.registrations = {RegisterGameComponents}, .sceneTable = GameSceneTable()}};
  std::unique_ptr<cw::Renderer> renderer;
  std::unique_ptr<cw::EventSystem> ui;
};

TEST_P(ShippedShowcase, OpensPaintsUnderTheDragOnlyAndBackGoesToTheMenus) {
  const Shipped& demo = std::get<0>(GetParam());
  const std::string shot = std::string(location == "assets.pak" ? "pak-" : "folder-") + demo.scene;
  std::string error;
  ASSERT_TRUE(h.LoadSceneFile("scenes/showcase.json", &error)) << error;
  h.Step(2);
  Tap(std::string("Open_") + demo.scene);
  ASSERT_EQ(h.scene().name(), demo.scene) << "the tap opens it";
  EXPECT_EQ(h.log().Count(cw::LogLevel::kError), 0u)
      << ::testing::PrintToString(h.log().Texts(cw::LogLevel::kError));

  const std::vector<Color32> before = Frame();
  h.PressAt(demo.from);
  const float dx = demo.to.x - demo.from.x, dy = demo.to.y - demo.from.y;
  const int steps = std::max(1, static_cast<int>(std::ceil(std::hypot(dx, dy) / 0.1f)));
  for (int i = 1; i <= steps; ++i) h.DragTo({demo.from.x + dx * i / steps, demo.from.y + dy * i / steps});
  h.Release();
  h.Step();
  Shot(shot);
  const std::vector<Color32> after = Frame();

  // Under the stroke: every quarter unit along it (the box: where the finger landed).
  const bool box = std::string(demo.scene) == "showcase-box";
  const int marks = box ? 1 : static_cast<int>(std::hypot(dx, dy) / 0.25f) + 1;
  for (int i = 0; i < marks; ++i) {
    const float t = marks == 1 ? 0 : static_cast<float>(i) / (marks - 1);
    const Vec2 p{demo.from.x + dx * t, demo.from.y + dy * t};
    EXPECT_TRUE(Changed(At(before, p), At(after, p)))
        << "under the stroke at " << p.x << ", " << p.y << ": " << Str(At(before, p)) << " stays "
        << Str(At(after, p));
    if (box) {
      EXPECT_TRUE(Near(At(after, p), kRed)) << "the stamp's colour: " << Str(At(after, p));
    }
  }
  int changed = 0;
  for (float y = demo.awayFrom.y; y < demo.awayTo.y; y += 0.01f)
    for (float x = demo.awayFrom.x; x < demo.awayTo.x; x += 0.01f)
      changed += Changed(At(before, {x, y}), At(after, {x, y}));
  EXPECT_EQ(changed, 0) << "pixels away from the stroke changed";

  Tap("Back");
  EXPECT_EQ(h.scene().name(), "showcase") << "Back on a demonstration: the showcase menu";
  Tap("Back");
  EXPECT_EQ(h.scene().name(), "MainMenu") << "Back on the showcase menu: the game's main menu";
  if (box) Shot(shot + "-back-to-main-menu");
}

INSTANTIATE_TEST_SUITE_P(
    FromWhatShips, ShippedShowcase,
    ::testing::Combine(::testing::ValuesIn(kShipped), ::testing::Values("assets.pak", "assets")),
    [](const auto& info) {
      std::string name = std::string(std::get<0>(info.param).scene).substr(9) + "_" +
                         (std::string(std::get<1>(info.param)) == "assets.pak" ? "archive" : "folder");
      for (char& c : name)
        if (c == '-') c = '_';
      return name;
    });

}  // namespace
