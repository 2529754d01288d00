// A paint stroke at the customisation step costs what it touches: through the real headless
// renderer on the real washing scene, the same stroke drawn with partial draws (the merge of the
// stroke into the paint layer, the stroke canvas's clear) and with every pixel drawn again gives
// the same screen and the same layer, bit for bit; with partial draws the layer changes only
// around the stroke's path, and a stroke frame uploads and redraws a small part of what a whole
// redraw does. Shots: <build>/wash-shots/paint-stroke-*.png.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <vector>

#include "engine/gfx/graphics.h"
#include "engine/render/renderer.h"
#include "game/canvas/layers/scribble_image_controller.h"
#include "game/canvas/render_texture_painter.h"
#include "tests/game/washing/tools_fixture.h"

namespace tools_test {
namespace {

struct StrokeRun {
  std::vector<cw::Color32> midStroke, after;  // whole screens
  std::vector<uint8_t> layerBefore, layerAfter;
  int layerW = 0, layerH = 0;
  cw::PixelRect strokeBox;    // the path's box on the layer, widened by the stroke's radius
  int64_t maxUpload = 0;      // bytes uploaded by the heaviest stroke frame
  int64_t maxRedrawn = 0;     // screen pixels drawn again by the heaviest stroke frame
};

// One play of the washing scene drawn by the real headless renderer (a harness of its own, so
// two plays can run one after the other in a test).
class Play {
 public:
  explicit Play(bool partial) : partial_(partial) {
    cw::Graphics::SetPartialDraws(partial);
    renderer_ = cw::test::HeadlessScreen(h.engine());
    if (renderer_) ui = std::make_unique<cw::EventSystem>(h.engine(), renderer_.get());
  }
  ~Play() {
    ui.reset();
    GameManager::Instance().Car_Name.clear();
    GameManager::Instance().Scene_Name.clear();
    cw::Graphics::SetPartialDraws(true);
  }
  void Run(StrokeRun& out);

 private:
  std::vector<cw::Color32> Grab() {
    renderer_->Render();
    std::vector<cw::Color32> f(static_cast<size_t>(cw::kLogicalWidth) * cw::kLogicalHeight);
    for (int y = 0; y < cw::kLogicalHeight; ++y)
      for (int x = 0; x < cw::kLogicalWidth; ++x)
        f[static_cast<size_t>(y) * cw::kLogicalWidth + x] = renderer_->ReadPixel(x, y);
    return f;
  }
  GameObject* Must(const std::string& name) {
    GameObject* o = GameObject::Find(name);
    EXPECT_NE(o, nullptr) << "no active object \"" << name << "\"";
    return o;
  }
  void Tap(GameObject* button) {
    ASSERT_NE(button, nullptr);
    const Vec3 p = button->transform().position();
    h.FeedScreen(true, {p.x, p.y});
    h.Step();
    h.FeedScreen(false, {p.x, p.y});
    h.Step();
  }
  // Where the finger goes for the tool's point to be at `world`.
  static Vec2 FingerFor(GameObject* tool, Vec2 world) {
    const Vec3 d = tool->child(1)->transform().position() - tool->transform().position();
    return {world.x - d.x, world.y - d.y};
  }
  cw::Harness h{{.registrations = {RegisterGameComponents, RegisterWashingComponents},
                 .sceneTable = GameSceneTable(std::string(CW_SOURCE_DIR) + "/assets/scenes")}};

  // After the harness: installed in the run's own state, so the game uses it.

  cw::sdk::ScopedScriptedBackend sdk;
  std::unique_ptr<cw::Renderer> renderer_;
  std::unique_ptr<cw::EventSystem> ui;
  Washing_Scene_script* w = nullptr;
  bool partial_;
};

// The customisation step with paint 4 chosen, then one stroke of the brush across the body.
void Play::Run(StrokeRun& out) {
    ASSERT_TRUE(renderer_);
    GameManager::Instance().Car_Name = "taxi";
    GameManager::Instance().Scene_Name = "Washing";
    std::string error;
    ASSERT_TRUE(h.LoadScene(SceneIndex::kWashing, &error)) << error;
    w = GameObject::FindObjectOfType<Washing_Scene_script>();
    ASSERT_NE(w, nullptr);
    h.StepSeconds(5.3f);
    Tap(Must("Next_btn"));
    ASSERT_TRUE(h.StepUntil([&] { return w->finishPasses() == 1; }, 60 * 30));
    h.StepSeconds(2.5f);
    Tap(Must("Paint_btn"));
    h.StepSeconds(0.5f);
    Tap(w->Panel_Array.at(2)->FindChild("Paint (4) slot/Paint (4)"));
    h.StepSeconds(0.5f);

    GameObject* canvas = w->Paint_canvas.get();
    RenderTexturePainter* layer =
        canvas->child(0)->GetComponent<ScribbleImageController>()->painterCanvas();
    auto* stroke = canvas->child(1)->GetComponent<RenderTexturePainter>();
    ASSERT_TRUE(layer && layer->renderTexture() && stroke && stroke->penTex);
    cw::RenderTexture& rt = *layer->renderTexture();
    out.layerW = rt.width();
    out.layerH = rt.height();
    out.layerBefore.assign(rt.rawData().begin(), rt.rawData().end());

    GameObject* brush = Must("Paint brush");
    const Vec3 art = brush->child(0)->transform().position();
    h.PressAt({art.x, art.y});
    float lo[2] = {1e9f, 1e9f}, hi[2] = {-1e9f, -1e9f};
    auto note = [&](Vec2 world) {  // every point the brush's tip passes (the box holds the way)
      const Vec2 uv = layer->SpriteHitPoint2UV({world.x, world.y, 0});
      const float p[2] = {uv.x * out.layerW, uv.y * out.layerH};
      for (int k = 0; k < 2; ++k) lo[k] = std::min(lo[k], p[k]), hi[k] = std::max(hi[k], p[k]);
    };
    h.DragTo({art.x, art.y});
    note(brush->child(1)->transform().position().xy());
    const float y = -0.3f, x0 = -1.6f, x1 = 0.4f;
    h.DragTo(FingerFor(brush, {x0, 1.6f}));  // over the body's top
    note({x0, 1.6f});
    for (int i = 0; i <= 10; ++i) {
      const Vec2 point{x0 + (x1 - x0) * i / 10, y};
      h.DragTo(FingerFor(brush, point));
      note(point);
      out.maxUpload = std::max(out.maxUpload, renderer_->stats().uploadedBytes);
      out.maxRedrawn = std::max(out.maxRedrawn, renderer_->stats().redrawnPixels);
      if (i == 5) out.midStroke = Grab();
    }
    h.Release();
    h.StepSeconds(0.3f);
    out.after = Grab();
    const std::filesystem::path dir = std::filesystem::path(CW_BINARY_DIR) / "wash-shots";
    std::filesystem::create_directories(dir);
    EXPECT_TRUE(renderer_->SavePng((dir / (partial_ ? "paint-stroke-partial.png" : "paint-stroke-whole.png")).string()));
    out.layerAfter.assign(rt.rawData().begin(), rt.rawData().end());
    // The stroke canvas maps one to one onto the layer; its band reaches its radius (plus the
    // pixel a centre rounds to) from the path.
    const float r = stroke->brushScale * stroke->penTex->width() * 0.5f + 2;
    out.strokeBox = {static_cast<int>(std::floor(lo[0] - r)), static_cast<int>(std::floor(lo[1] - r)),
                     static_cast<int>(std::ceil(hi[0] - lo[0] + 2 * r)) + 1,
                     static_cast<int>(std::ceil(hi[1] - lo[1] + 2 * r)) + 1};
}

TEST(PaintStrokeCost, TheStrokeLooksAsAWholeRedrawAndChangesOnlyWhereItPasses) {
  StrokeRun whole, partial;
  Play(false).Run(whole);
  if (::testing::Test::HasFatalFailure()) return;
  Play(true).Run(partial);  // a second play in a fresh engine, with the partial draws
  if (::testing::Test::HasFatalFailure()) return;
  ASSERT_EQ(whole.layerW, partial.layerW);
  EXPECT_TRUE(whole.midStroke == partial.midStroke) << "the screen in the middle of the stroke";
  EXPECT_TRUE(whole.after == partial.after) << "the screen after the stroke";
  EXPECT_TRUE(whole.layerAfter == partial.layerAfter) << "the paint layer";

  // The stroke painted the layer, and only around its path.
  int changed = 0, outside = 0;
  const cw::PixelRect& box = partial.strokeBox;
  for (int y = 0; y < partial.layerH; ++y)
    for (int x = 0; x < partial.layerW; ++x) {
      const size_t i = (static_cast<size_t>(y) * partial.layerW + x) * 4;
      if (std::equal(&partial.layerBefore[i], &partial.layerBefore[i] + 4, &partial.layerAfter[i]))
        continue;
      ++changed;
      outside += x < box.x || y < box.y || x >= box.x + box.width || y >= box.y + box.height;
    }
  EXPECT_GT(changed, box.width * 10) << "the stroke left no paint";
  EXPECT_EQ(outside, 0) << "pixels changed away from the stroke";

  // What a stroke frame sends and redraws: the whole layer each time, or about the stroke.
  const int64_t layerBytes = static_cast<int64_t>(partial.layerW) * partial.layerH * 4;
  EXPECT_GE(whole.maxUpload, layerBytes);
  EXPECT_LT(partial.maxUpload, layerBytes / 4);
  EXPECT_LT(partial.maxRedrawn, whole.maxRedrawn);
}

}  // namespace
}  // namespace tools_test
