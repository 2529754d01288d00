#include <gtest/gtest.h>

#include "engine/core/assets.h"

#include <filesystem>
#include <functional>
#include <utility>
#include <vector>

#include "engine/core/camera.h"
#include "engine/gfx/render_texture.h"
#include "engine/gfx/sprite_renderer.h"
#include "engine/gfx/texture.h"
#include "engine/harness/harness.h"
#include "engine/render/draw_list.h"
#include "engine/render/renderer.h"
#include "engine/render/texture_offset.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/register_ui.h"
#include "engine/ui/text.h"

namespace cw {
namespace {

constexpr Color32 kBackground{20, 40, 200, 255};

std::shared_ptr<Texture> Solid(Color32 c, int w = 16, int h = 16) {
  auto t = Texture::Create("solid", w, h);
  t->Fill(c);
  return t;
}

bool Near(Color32 a, Color32 b, int tolerance = 8) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
         std::abs(a.b - b.b) <= tolerance;
}

// Headless frames at half the logical size: output pixel = logical pixel / 2.
struct ShotFixture {
  Harness h{{.registrations = {RegisterUiComponents}}};
  std::unique_ptr<Renderer> renderer = Renderer::CreateHeadless(960, 540);
  EventSystem ui{h.engine(), renderer.get()};
  GameObject* canvas = nullptr;

  ShotFixture() { renderer->Attach(h.engine()); }
  void AddCamera(Scene& s) {
    GameObject* cam = s.CreateObject("Main Camera");
    cam->transform().SetPosition({0, 0, -10});
    cam->AddComponent<Camera>()->backgroundColor = ToColor(kBackground);
  }
  void AddCanvas(Scene& s) {
    canvas = s.CreateObject("Canvas");
    canvas->AddComponent<RectTransform>();
    canvas->AddComponent<Canvas>();
  }
  GameObject* UiElement(const std::string& name, Vec2 centre, Vec2 size) {
    GameObject* o = canvas->CreateChild(name);
    auto* rt = o->AddComponent<RectTransform>();
    rt->sizeDelta = size;
    rt->SetAnchoredPosition({centre.x - 960, centre.y - 540});
    return o;
  }
  // Pixel at a logical screen point.
  Color32 At(Vec2 logical) const {
    return renderer->ReadPixel(static_cast<int>(logical.x / 2), static_cast<int>(logical.y / 2));
  }
  // Pixel at a world point (camera at the origin, 100 px per unit).
  Color32 AtWorld(Vec2 world) const { return At({world.x * 100 + 960, world.y * 100 + 540}); }
};

TEST(Screenshot, RotatedSpriteHalfFilledImageAndText) {
  ShotFixture f;
  ASSERT_FALSE(Resources::Find(Text::kDefaultFont, {}).empty()) << "the font ships in the assets";
  ASSERT_NE(f.renderer, nullptr);
  auto red = Solid({230, 20, 20, 255}, 300, 100);
  auto bar =
      std::make_shared<Sprite>("bar", red.get(), Rect{0, 0, 300, 100}, Vec2{0, 0});  // 3 x 1 units
  auto greenTexture = Solid({20, 220, 20, 255});
  auto green = std::make_shared<Sprite>("green", greenTexture.get(), Rect{0, 0, 16, 16});
  Image* fill = nullptr;
  f.h.BuildScene([&](Scene& s) {
    f.AddCamera(s);
    GameObject* o = s.CreateObject("Bar");
    o->transform().SetPosition({-6, 0, 0});
    o->transform().SetLocalEulerAngles({0, 0, 90});  // 3 units up from (-6, 0), 1 unit to the left
    o->AddComponent<SpriteRenderer>()->sprite = bar.get();
    f.AddCanvas(s);
    GameObject* img = f.UiElement("Bar_fill", {1400, 540}, {400, 200});
    fill = img->AddComponent<Image>();
    fill->sprite = green.get();
    fill->type = Image::Type::kFilled;
    fill->SetFillAmount(0.5f);
    GameObject* title = f.UiElement("Title", {960, 900}, {800, 120});
    auto* t = title->AddComponent<Text>();
    t->text = "Carwash";
    t->fontSize = 96;
    t->alignment = Text::Alignment::kMiddleCenter;
  });
  f.h.Step();
  const std::string shot = std::string(CW_BINARY_DIR) + "/render_screenshot.png";
  ASSERT_TRUE(f.renderer->SavePng(shot));
  // The file holds the frame itself, pixel for pixel, the right way up.
  const auto saved = Texture::LoadPng(shot);
  ASSERT_TRUE(saved);
  ASSERT_EQ(saved->width(), f.renderer->outputWidth());
  ASSERT_EQ(saved->height(), f.renderer->outputHeight());
  int differing = 0;
  for (int y = 0; y < saved->height(); ++y)
    for (int x = 0; x < saved->width(); ++x) {
      const Color32 a = saved->GetPixel(x, y), b = f.renderer->ReadPixel(x, y);
      differing += a.r != b.r || a.g != b.g || a.b != b.b;
    }
  EXPECT_EQ(differing, 0);

  // The rotated bar covers x in [-7, -6], y in [0, 3]; unrotated it would lie along y = 0.5.
  EXPECT_TRUE(Near(f.AtWorld({-6.5f, 2.5f}), {230, 20, 20, 255}));
  EXPECT_TRUE(Near(f.AtWorld({-6.5f, 0.3f}), {230, 20, 20, 255}));
  EXPECT_TRUE(Near(f.AtWorld({-4.5f, 0.5f}), kBackground));
  EXPECT_TRUE(Near(f.AtWorld({-5.8f, 2.5f}), kBackground));
  // The image fills its left half (x 1200..1400) only.
  EXPECT_TRUE(Near(f.At({1250, 540}), {20, 220, 20, 255}));
  EXPECT_TRUE(Near(f.At({1380, 620}), {20, 220, 20, 255}));
  EXPECT_TRUE(Near(f.At({1420, 540}), kBackground));
  EXPECT_TRUE(Near(f.At({1580, 460}), kBackground));
  // Text: some bright glyph pixels in its box, none outside it.
  int bright = 0;
  for (int y = 860; y < 940; y += 2)
    for (int x = 760; x < 1160; x += 2)
      if (f.At({static_cast<float>(x), static_cast<float>(y)}).r > 200) ++bright;
  EXPECT_GT(bright, 100);
  EXPECT_TRUE(Near(f.At({700, 900}), kBackground));
}

TEST(Renderer, LayersAndOrdersDecideWhatIsOnTop) {
  ShotFixture f;
  SortingLayers::SetNames({"Default", "Front"});  // the run's layers: set once it has booted
  auto redTex = Solid({230, 20, 20, 255}), blueTex = Solid({20, 20, 230, 255}),
       whiteTex = Solid({250, 250, 250, 255});
  auto red = std::make_shared<Sprite>("r", redTex.get(), Rect{0, 0, 16, 16}, Vec2{0.5f, 0.5f}, 8.f);
  auto blue =
      std::make_shared<Sprite>("b", blueTex.get(), Rect{0, 0, 16, 16}, Vec2{0.5f, 0.5f}, 8.f);
  auto white =
      std::make_shared<Sprite>("w", whiteTex.get(), Rect{0, 0, 16, 16}, Vec2{0.5f, 0.5f}, 8.f);
  f.h.BuildScene([&](Scene& s) {
    f.AddCamera(s);
    // Made first but in the front layer: on top of both.
    auto* w = s.CreateObject("White")->AddComponent<SpriteRenderer>();
    w->sprite = white.get();
    w->sortingLayerName = "Front";
    w->gameObject().transform().SetPosition({1, 0, 0});
    auto* r = s.CreateObject("Red")->AddComponent<SpriteRenderer>();
    r->sprite = red.get();
    r->sortingOrder = 5;
    auto* b = s.CreateObject("Blue")->AddComponent<SpriteRenderer>();
    b->sprite = blue.get();
    b->sortingOrder = 2;
  });
  f.h.Step();
  EXPECT_TRUE(Near(f.AtWorld({-0.5f, 0}), {230, 20, 20, 255}));   // red (order 5) over blue (2)
  EXPECT_TRUE(Near(f.AtWorld({0.5f, 0}), {250, 250, 250, 255}));  // the front layer over both
  SortingLayers::SetNames({"Default"});
}

TEST(Renderer, RenderTexturesUploadOnlyTheirDirtyRectangle) {
  ShotFixture f;
  auto rt = RenderTexture::Create({256, 256});
  rt->Fill({0, 0, 0, 255});
  auto canvasSprite = std::make_shared<Sprite>("c", rt.get(), Rect{0, 0, 256, 256});
  f.h.BuildScene([&](Scene& s) {
    f.AddCamera(s);
    s.CreateObject("Canvas")->AddComponent<SpriteRenderer>()->sprite = canvasSprite.get();
  });
  f.h.Step();
  EXPECT_EQ(f.renderer->stats().uploadedBytes, 256 * 256 * 4);  // first sight: all of it
  f.h.Step();
  EXPECT_EQ(f.renderer->stats().uploadedBytes, 0);  // unchanged: nothing
  for (int y = 10; y < 20; ++y)
    for (int x = 30; x < 50; ++x) rt->SetPixel(x, y, {255, 255, 0, 255});
  rt->MarkDirty({30, 10, 20, 10});
  f.h.Step();
  EXPECT_EQ(f.renderer->stats().uploadedBytes, 20 * 10 * 4);
  // The changed texels show: texel (40, 15) of a 2.56-unit sprite centred on the origin.
  EXPECT_TRUE(Near(f.AtWorld({-1.28f + 0.405f, -1.28f + 0.155f}), {255, 255, 0, 255}));
}

TEST(Renderer, ScrolledTextureRepeatsAcrossTheQuad) {
  ShotFixture f;
  // Left half red, right half green; offset 0.5 swaps them.
  auto tex = Texture::Create("halves", 2, 1);
  tex->SetPixel(0, 0, {230, 20, 20, 255});
  tex->SetPixel(1, 0, {20, 220, 20, 255});
  tex->SetFilterMode(FilterMode::kPoint);
  auto sprite = std::make_shared<Sprite>("h", tex.get(), Rect{0, 0, 2, 1}, Vec2{0.5f, 0.5f},
                                         0.5f);  // 4 x 2 units
  auto mat = Material::Create(Shader::Paint());
  SetTextureOffset(*mat, {0.5f, 0});
  f.h.BuildScene([&](Scene& s) {
    f.AddCamera(s);
    auto* r = s.CreateObject("BG")->AddComponent<SpriteRenderer>();
    r->sprite = sprite.get();
    r->material = mat.get();
  });
  f.h.Step();
  EXPECT_TRUE(Near(f.AtWorld({-1.5f, 0}), {20, 220, 20, 255}));
  EXPECT_TRUE(Near(f.AtWorld({1.5f, 0}), {230, 20, 20, 255}));
}

}  // namespace
}  // namespace cw

namespace cw {
namespace {

// A backdrop sprite of 19.2 x 10.8 units (the whole screen) or less, drawn before anything else:
// only an opaque one over the whole screen may stand in for the clear, and then no pixel of the
// last frame may survive it.
TEST(Screenshot, OpaqueFullScreenBackdropStandsInForTheClear) {
  constexpr Color32 kBackdrop{90, 160, 60, 255};
  struct Case {
    const char* what;
    float width;      // world units
    uint8_t alpha;    // of the texel at the bottom-left corner
    bool skipped;
  };
  const Case cases[] = {{"opaque, whole screen", 19.2f, 255, true},
                        {"one translucent texel", 19.2f, 128, false},
                        {"narrower than the screen", 18.f, 255, false}};
  for (const Case& c : cases) {
    ShotFixture f;
    auto backdropTexture = Solid(kBackdrop, 192, 108);
    backdropTexture->SetPixel(0, 0, {kBackdrop.r, kBackdrop.g, kBackdrop.b, c.alpha});
    auto backdrop = std::make_shared<Sprite>("bg", backdropTexture.get(), Rect{0, 0, 192, 108},
                                             Vec2{0.5f, 0.5f}, 10.f);  // 19.2 x 10.8 units
    auto redTexture = Solid({230, 20, 20, 255});
    auto red = std::make_shared<Sprite>("red", redTexture.get(), Rect{0, 0, 16, 16});
    GameObject* marker = nullptr;
    f.h.BuildScene([&](Scene& s) {
      f.AddCamera(s);
      GameObject* bg = s.CreateObject("Backdrop");
      bg->transform().SetLocalScale({c.width / 19.2f, 1, 1});
      auto* r = bg->AddComponent<SpriteRenderer>();
      r->sprite = backdrop.get();
      r->sortingOrder = -10;
      marker = s.CreateObject("Marker");
      marker->transform().SetPosition({2, 1, 0});
      marker->AddComponent<SpriteRenderer>()->sprite = red.get();
    });
    f.h.Step();
    EXPECT_TRUE(Near(f.AtWorld({2, 1}), {230, 20, 20, 255})) << c.what;
    marker->SetActive(false);
    f.h.Step();
    EXPECT_EQ(f.renderer->stats().clearSkipped, c.skipped) << c.what;
    EXPECT_TRUE(Near(f.AtWorld({2, 1}), kBackdrop)) << c.what << ": the marker is gone";
    EXPECT_TRUE(Near(f.At({959, 539}), kBackdrop)) << c.what;
    // Bottom left: the translucent texel over the clear colour, or the clear colour beside a
    // narrower backdrop; the backdrop itself otherwise.
    const Color32 corner = f.At({1, 1});
    if (c.alpha < 255)
      EXPECT_TRUE(Near(corner, {55, 100, 130, 255}, 12)) << c.what;
    else if (c.width < 19.2f)
      EXPECT_TRUE(Near(corner, kBackground)) << c.what;
    else
      EXPECT_TRUE(Near(corner, kBackdrop)) << c.what;
  }
}

}  // namespace
}  // namespace cw

namespace cw {
namespace {

std::vector<Color32> Pixels(const Renderer& r) {
  std::vector<Color32> out;
  for (int y = 0; y < r.outputHeight(); ++y)
    for (int x = 0; x < r.outputWidth(); ++x) out.push_back(r.ReadPixel(x, y));
  return out;
}

// Two renderers on one scene: one redraws only what changed (the engine's), the other draws every
// frame whole when asked (Render()) and is the reference.
struct PartialAndWhole {
  Harness h;
  std::unique_ptr<Renderer> partial = Renderer::CreateHeadless(480, 270);
  std::unique_ptr<Renderer> whole = Renderer::CreateHeadless(480, 270);
  PartialAndWhole() {
    partial->Attach(h.engine());
    whole->SetPartialRedraw(false);
  }
};

// Frames that redraw only where something changed against a second renderer that draws every
// frame whole: a sprite that moves, a canvas with a few texels written per frame, a row of
// sprites losing and regaining one in the middle, and a change of the clear colour.
TEST(Screenshot, PartialRedrawsMatchWholeFrames) {
  PartialAndWhole f;
  Harness& h = f.h;
  Renderer *partial = f.partial.get(), *whole = f.whole.get();
  auto dotTexture = Solid({240, 200, 30, 200});
  auto dot = std::make_shared<Sprite>("dot", dotTexture.get(), Rect{0, 0, 16, 16});
  auto canvas = RenderTexture::Create({.width = 256, .height = 256});
  canvas->Fill({30, 30, 90, 255});
  auto canvasSprite = std::make_shared<Sprite>("canvas", canvas.get(), Rect{0, 0, 256, 256});
  Camera* cam = nullptr;
  GameObject* mover = nullptr;
  std::vector<GameObject*> row;
  h.BuildScene([&](Scene& s) {
    GameObject* c = s.CreateObject("Main Camera");
    c->transform().SetPosition({0, 0, -10});
    cam = c->AddComponent<Camera>();
    cam->backgroundColor = ToColor(kBackground);
    GameObject* board = s.CreateObject("Canvas");
    board->transform().SetPosition({3, -1, 0});
    board->AddComponent<SpriteRenderer>()->sprite = canvasSprite.get();
    mover = s.CreateObject("Mover");
    auto* r = mover->AddComponent<SpriteRenderer>();
    r->sprite = dot.get();
    r->sortingOrder = 2;
    for (int i = 0; i < 10; ++i) {
      GameObject* o = s.CreateObject("Row" + std::to_string(i));
      o->transform().SetPosition({-8.f + 1.5f * i, 3.5f, 0});
      o->transform().SetLocalScale({3, 3, 1});
      o->AddComponent<SpriteRenderer>()->sprite = dot.get();
      row.push_back(o);
    }
  });
  for (int frame = 0; frame < 12; ++frame) {
    mover->transform().SetPosition({-5.f + 0.37f * frame, -2.f + 0.11f * frame, 0});
    for (int y = 0; y < 6; ++y)
      for (int x = 0; x < 9; ++x) canvas->SetPixel(20 * frame + x, 100 + y, {250, 250, 250, 255});
    for (size_t i = 0; i < row.size(); ++i) row[i]->SetActive(static_cast<int>(i) != frame % 7);
    if (frame == 9) cam->backgroundColor = {0.5f, 0.1f, 0.1f, 1};
    h.Step();
    whole->Render();
    if (frame > 0 && frame != 9) {
      EXPECT_LT(partial->stats().redrawnPixels, 480 * 270 / 2) << "frame " << frame;
    }
    ASSERT_EQ(Pixels(*partial), Pixels(*whole)) << "frame " << frame;
  }
}

// A transparent canvas, drawn enlarged and mirrored, whose rows gain and lose texels at their
// ends and in between: the renderer keeps each row's visible columns from the parts it is sent
// (wider than the texels at worst), and every frame equals one drawn by a renderer that is sent
// the whole canvas every time.
TEST(Screenshot, CanvasRowsGainingAndLosingTexelsAtTheirEndsMatchWholeFrames) {
  PartialAndWhole f;
  Harness& h = f.h;
  Renderer *partial = f.partial.get(), *whole = f.whole.get();
  auto canvas = RenderTexture::Create({.width = 64, .height = 32});
  auto sprite = std::make_shared<Sprite>("canvas", canvas.get(), Rect{0, 0, 64, 32}, Vec2{0.5f, 0.5f}, 16);
  h.BuildScene([&](Scene& s) {
    GameObject* c = s.CreateObject("Main Camera");
    c->transform().SetPosition({0, 0, -10});
    c->AddComponent<Camera>()->backgroundColor = ToColor(kBackground);
    for (float sx : {1.f, -1.f}) {  // one as drawn, one mirrored
      GameObject* o = s.CreateObject("Canvas");
      o->transform().SetPosition({sx * 4.5f, 0, 0});
      o->transform().SetLocalScale({sx * 1.7f, 2.3f, 1});
      o->AddComponent<SpriteRenderer>()->sprite = sprite.get();
    }
  });
  const Color32 ink{250, 240, 20, 230}, none{0, 0, 0, 0};
  auto put = [&](int x0, int x1, int y, Color32 c) {
    for (int x = x0; x <= x1; ++x) canvas->SetPixel(x, y, c);
  };
  const std::vector<std::pair<const char*, std::function<void()>>> changes = {
      {"a stroke in the middle", [&] { for (int y = 10; y < 20; ++y) put(25, 38, y, ink); }},
      {"a dot inside a row's texels", [&] { put(30, 30, 12, {10, 200, 250, 255}); }},
      {"a row's left end wiped", [&] { put(25, 27, 13, none); }},
      {"a row grows left and right", [&] { put(3, 6, 12, ink), put(55, 62, 12, ink); }},
      {"its ends wiped", [&] { put(3, 6, 12, none), put(55, 62, 12, none); }},
      {"the middle wiped, ends kept", [&] { put(20, 40, 15, none), put(0, 1, 15, ink), put(63, 63, 15, ink); }},
      {"texels past both ends at once", [&] { put(0, 63, 5, ink), put(10, 50, 5, none); }},
      {"everything wiped", [&] { for (int y = 0; y < 32; ++y) put(0, 63, y, none); }},
      {"a new dot", [&] { put(44, 44, 30, ink); }},
  };
  for (const auto& [what, change] : changes) {
    change();
    h.Step();
    whole->Render();
    ASSERT_EQ(Pixels(*partial), Pixels(*whole)) << what;
  }
}

}  // namespace
}  // namespace cw

namespace cw {
namespace {

// Under an opaque backdrop only what it leaves out is cleared on a partial frame. Translucent
// sprites cross its edges, with the backdrop moved off each side, inset, and over everything:
// every frame must equal one drawn whole.
TEST(Screenshot, PartialRedrawsUnderAnOffsetBackdropMatchWholeFrames) {
  constexpr Color32 kBackdrop{90, 160, 60, 255};
  struct Case {
    const char* what;
    Vec2 position;  // world units; the screen is 19.2 x 10.8 about the origin
    float scale;
  };
  const Case cases[] = {{"raised: a strip below", {0, 0.5f}, 1},
                        {"lowered: a strip above", {0, -0.5f}, 1},
                        {"moved right: a strip left", {0.7f, 0}, 1},
                        {"moved left: a strip right", {-0.7f, 0}, 1},
                        {"inset on every side", {0.1f, -0.1f}, 0.9f},
                        {"over the whole screen", {0, 0}, 1}};
  for (const Case& c : cases) {
    PartialAndWhole f;
    Harness& h = f.h;
    Renderer *partial = f.partial.get(), *whole = f.whole.get();
    auto backdropTexture = Solid(kBackdrop, 192, 108);
    auto backdrop = std::make_shared<Sprite>("bg", backdropTexture.get(), Rect{0, 0, 192, 108},
                                             Vec2{0.5f, 0.5f}, 10.f);
    auto dotTexture = Solid({240, 200, 30, 200});
    auto dot = std::make_shared<Sprite>("dot", dotTexture.get(), Rect{0, 0, 16, 16});
    std::vector<GameObject*> movers;
    h.BuildScene([&](Scene& s) {
      GameObject* cam = s.CreateObject("Main Camera");
      cam->transform().SetPosition({0, 0, -10});
      cam->AddComponent<Camera>()->backgroundColor = ToColor(kBackground);
      GameObject* bg = s.CreateObject("Backdrop");
      bg->transform().SetPosition({c.position.x, c.position.y, 0});
      bg->transform().SetLocalScale({c.scale, c.scale, 1});
      auto* r = bg->AddComponent<SpriteRenderer>();
      r->sprite = backdrop.get();
      r->sortingOrder = -10;
      for (int i = 0; i < 4; ++i) {
        GameObject* o = s.CreateObject("Mover" + std::to_string(i));
        o->transform().SetLocalScale({3, 3, 1});
        o->AddComponent<SpriteRenderer>()->sprite = dot.get();
        movers.push_back(o);
      }
    });
    for (int frame = 0; frame < 10; ++frame) {
      const float f = static_cast<float>(frame);
      // Along each screen edge, drifting across the backdrop's edge there.
      movers[0]->transform().SetPosition({-8.f + 1.6f * f, -5.6f + 0.15f * f, 0});
      movers[1]->transform().SetPosition({8.f - 1.6f * f, 5.6f - 0.15f * f, 0});
      movers[2]->transform().SetPosition({-9.8f + 0.15f * f, -4.f + 0.8f * f, 0});
      movers[3]->transform().SetPosition({9.8f - 0.15f * f, 4.f - 0.8f * f, 0});
      h.Step();
      whole->Render();
      ASSERT_EQ(Pixels(*partial), Pixels(*whole)) << c.what << ", frame " << frame;
    }
  }
}

}  // namespace
}  // namespace cw
