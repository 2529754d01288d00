// The dirt and soap layers on the real washing scene: erasing under the tool point, the progress
// bar and text, the three stage ends at their thresholds in order, and a look at a half-done wash.
#include "game/canvas/layers/earse_controller.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>

#include "engine/core/camera.h"
#include "engine/core/physics.h"
#include "engine/render/renderer.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/canvas/check_data.h"
#include "game/canvas/controllers/earse2_controller.h"
#include "game/canvas/layers/layer_listener.h"
#include "game/canvas/layers/scribble_image_controller.h"
#include "game/canvas/paint_complete_checker.h"
#include "game/canvas/render_texture_painter.h"
#include "game/washing/drag.h"
#include "tests/game/washing/tools_fixture.h"

namespace tools_test {
namespace {

class Layers : public WashingTools {
 protected:
  float BarWidth() { return Must("Fill")->GetComponent<cw::RectTransform>()->sizeDelta.x; }
  std::string BarText() { return Must("Text")->GetComponent<cw::Text>()->text; }

  // Gives the layer `n` check points in a row at world y -1.2, far enough apart that a pass over
  // one never reaches the next. Returns the world x of each.
  std::vector<float> RowOfPoints(GameObject* layer, int n) { return SpotsOfPoints(layer, std::vector<int>(n, 1)); }
  // The same with counts[i] check points on the i-th spot of the row: a pass over a spot takes
  // all of them at once.
  std::vector<float> SpotsOfPoints(GameObject* layer, const std::vector<int>& counts) {
    const int n = static_cast<int>(counts.size());
    auto* checker = layer->GetComponent<PaintCompleteChecker>();
    const cw::Vec2 lerp = checker->lerpSize();
    const float r = 0.75f * std::min(lerp.x, lerp.y);
    const float worldR = r * std::fabs(layer->transform().lossyScale().x);
    data_.push_back(std::make_unique<ScribbleCheckData>());
    std::vector<float> xs;
    for (int i = 0; i < n; ++i) {
      const float x = -6.f + i * 2.2f * worldR;
      xs.push_back(x);
      const Vec3 local = layer->transform().InverseTransformPoint({x, -1.2f, 0});
      for (int k = 0; k < counts[i]; ++k) data_.back()->checkPoints.push_back({local.x, local.y});
    }
    checker->checkData = data_.back().get();
    checker->Reset();
    radius_ = worldR;
    return xs;
  }
  std::vector<std::unique_ptr<ScribbleCheckData>> data_;
  float radius_ = 0;
};

TEST_F(Layers, DraggingOverTheVehicleErasesUnderTheToolPointAndTheBarFollows) {
  // The scene's check data is drawn from this vehicle's pictures (the first of the arrays).
  Arrive("police car");
  Press("Brush");  // the dirt layer erases, once the brush has been picked up
  GameObject* td = w->TD_canvas.get();
  auto* painter = td->GetComponent<RenderTexturePainter>();
  auto* checker = td->GetComponent<PaintCompleteChecker>();
  ASSERT_TRUE(painter->renderTexture());
  auto alphaAt = [&](Vec3 world) {
    const cw::Vec2 uv = painter->SpriteHitPoint2UV(world);
    cw::RenderTexture* rt = painter->renderTexture();
    return rt
        ->GetPixel(static_cast<int>(uv.x * (rt->width() - 1)),
                   static_cast<int>(uv.y * (rt->height() - 1)))
        .a;
  };
  // Two spots of dirt (check points lie where the picture is opaque), on rows far apart.
  const auto points = checker->checkPoints();
  ASSERT_GT(points.size(), 10u);
  const Vec3 rubbed = td->transform().TransformPoint({points.front().x, points.front().y, 0});
  Vec3 untouched{rubbed.x, rubbed.y + 100, 0};  // off the canvas: alpha 0
  for (const auto& p : points) {
    const Vec3 q = td->transform().TransformPoint({p.x, p.y, 0});
    if (std::fabs(q.y - rubbed.y) > 1.5f && alphaAt(q) > alphaAt(untouched)) untouched = q;
  }
  ASSERT_GT(std::fabs(untouched.y - rubbed.y), 1.5f);
  ASSERT_GT(alphaAt(rubbed), 48);
  const uint8_t untouchedBefore = alphaAt(untouched);
  ASSERT_GT(untouchedBefore, 48);
  Rub(Must("brush"), rubbed.y, rubbed.x - 1.0f, rubbed.x + 1.0f);
  EXPECT_LT(alphaAt(rubbed), 10) << "erased where the point passed";
  EXPECT_EQ(alphaAt(untouched), untouchedBefore) << "kept where it did not";
  const float p = checker->Progress();
  EXPECT_GT(p, 0.f);
  EXPECT_LT(p, 0.75f);
  EXPECT_NEAR(BarWidth(), 400 * p, 1e-3);
  EXPECT_EQ(BarText(), Earse2Controller::ProgressText(p));
  EXPECT_FALSE(w->Soap_helper) << "the soap stage is first and needs 0.9";
}

// Each stage on its own layer of 100 check points, stopped one point either side of its
// threshold: sponge 0.9 in double precision (90 of 100 is the single-precision 0.9 just below it,
// 91 ends it), shower 0.95 in double (95 of 100 is the single-precision 0.95 just below it, 96
// ends it), brush 0.75 in single precision (74 of 100 is 0.74, 75 is exactly 0.75). The points
// short of the end sit on one spot, the last one on the next, the rest further on, out of reach.
// A threshold moved by 5 % either way ends a stage early or late.
TEST_F(Layers, TheThreeStagesEndAtTheirThresholdsInOrderThenNextComesIn) {
  Arrive();
  GameObject* next = Must("Next_btn");
  const Vec3 nextRest = Must("btn_ref")->transform().position();
  next->transform().SetPosition({nextRest.x + 600, nextRest.y, 0});

  struct Stage {
    const char* button;
    const char* tool;
    GameObject* layer;
    int endsAt;             // the stage ends when `endsAt` of the 20 points are covered
    const char* shortText;  // the text one point short of it
    bool* flag;
  };
  constexpr int kPoints = 100;
  const Stage stages[] = {
      {"spong", "Sponge", w->Soap_Canvas->child(0), 91, "Progress:90%", &w->Soap_helper},
      {"Shower", "shower", w->DirtR_canvas.get(), 96, "Progress:95%", &w->Shower_helper},
      {"Brush", "brush", w->TD_canvas.get(), 75, "Progress:74%", &w->brush_helper},
  };
  for (const Stage& s : stages) {
    SCOPED_TRACE(s.tool);
    EXPECT_TRUE(ButtonOn(s.button)) << "lit by the previous stage";
    ASSERT_TRUE(h.ClickButton(s.button));
    h.StepSeconds(0.35f);
    ASSERT_TRUE(s.layer->activeInHierarchy());
    GameObject* tool = Must(s.tool);
    const auto xs = SpotsOfPoints(s.layer, {s.endsAt - 1, 1, kPoints - s.endsAt});
    const float gap = xs[1] - xs[0];
    Rub(tool, -1.2f, xs[0] - 2 * radius_, xs[0] + 0.5f * radius_, 12, false);
    EXPECT_EQ(BarText(), s.shortText);
    EXPECT_NEAR(BarWidth(), 400 * (s.endsAt - 1) / double(kPoints), 1e-3);
    EXPECT_FALSE(*s.flag) << "one point short";
    // The last point in one frame, so the end is the last thing this layer saw.
    Rub(tool, -1.2f, xs[1] - 0.5f * gap, xs[1] + 0.5f * radius_, 1, false);
    EXPECT_TRUE(*s.flag);
    if (*s.button != 'B') {
      EXPECT_TRUE(RendererOn(&s == &stages[0] ? "hand (3)" : "hand (4)"));
    }
    EXPECT_NEAR(s.layer->GetComponent<PaintCompleteChecker>()->Progress(), 0, 1e-6) << "reset";
    h.Step();
    EXPECT_EQ(tool->GetComponent<ToolDrag>(), nullptr) << "retired";
    EXPECT_EQ(tool->GetComponent<cw::BoxCollider>(), nullptr);
    h.StepSeconds(0.35f);
    EXPECT_TRUE(Near(tool->transform().localPosition(), {12.82f, 0, 0}));
  }
  EXPECT_TRUE(w->Msoap_helper && w->Mshower_helper && w->Mbrush_helper);
  EXPECT_FALSE(ButtonOn("spong"));
  EXPECT_FALSE(ButtonOn("Shower"));
  EXPECT_TRUE(Near(Must("shower")->transform().localScale(), {1, 1, 0}));
  EXPECT_FALSE(w->TD_canvas->activeSelf());
  EXPECT_FALSE(w->Soap_Rcanvas->activeSelf());
  EXPECT_TRUE(RendererOn("hand (2)")) << "the last stage points at Next";
  h.StepSeconds(0.5f);
  EXPECT_TRUE(Near(next->transform().position(), nextRest))
      << "Next comes in after the third stage";
  EXPECT_TRUE(h.log().Texts(cw::LogLevel::kError).empty())
      << h.log().Texts(cw::LogLevel::kError).front();
}

// Every object of the scene, inactive ones too.
void Walk(GameObject& o, const std::function<void(GameObject&)>& visit) {
  visit(o);
  for (const auto& c : o.children()) Walk(*c, visit);
}

// What the washing layers measure and cut with: a checker's pen footprint is 0.005 of its pen's
// pixels times the brush scale (the coverage step, and times 0.75 its reach), its painter stamps
// every 0.02 of the pen, and a paint or sticker layer cuts 0.92 of its stroke's width, so no seam
// shows at the stroke's edge.
TEST_F(Layers, EachLayerMeasuresWithItsPensFootprintAndCutsALittleNarrower) {
  Arrive();
  // Each layer shown (with what holds it), so each has started and measured its pen.
  for (const auto& root : h.scene().roots())
    Walk(*root, [&](GameObject& o) {
      if (o.GetComponent<PaintCompleteChecker>() || o.GetComponent<ScribbleImageController>())
        for (GameObject* a = &o; a; a = a->parent()) a->SetActive(true);
    });
  h.Step();
  int checkers = 0, scribbles = 0;
  for (const auto& root : h.scene().roots())
    Walk(*root, [&](GameObject& o) {
      if (auto* c = o.GetComponent<PaintCompleteChecker>()) {
        auto* p = o.GetComponent<RenderTexturePainter>();
        ASSERT_TRUE(p && p->penTex) << o.name();
        SCOPED_TRACE(o.name());
        const float s = p->brushScale;
        EXPECT_NEAR(c->lerpSize().x, 0.005f * s * p->penTex->width(), 1e-4f * s * p->penTex->width());
        EXPECT_NEAR(c->lerpSize().y, 0.005f * s * p->penTex->height(), 1e-4f * s * p->penTex->height());
        // The washing scene leaves the stamp step at the painter's own: a stamp every 2 % of the pen.
        EXPECT_NEAR(p->drawLerpDamp, 0.02f, 1e-4f);
        ++checkers;
      }
      if (auto* l = o.GetComponent<ScribbleImageController>()) {
        ASSERT_TRUE(l->painterCanvas() && l->tempPainter) << o.name();
        EXPECT_NEAR(l->painterCanvas()->brushScale, 0.92f * l->tempPainter->brushScale,
                    0.001f * l->tempPainter->brushScale)
            << o.name();
        ++scribbles;
      }
    });
  EXPECT_GE(checkers, 3) << "soap, rinse and scrub layers";
  EXPECT_GE(scribbles, 2) << "paint and sticker layers";
}

// Whatever layer or tool, the stage that ends is the first unfinished one.
TEST_F(Layers, ABrushPressedEarlyEndsTheShowerStageNotTheBrushStage) {
  Arrive();
  w->Soap_helper = w->Msoap_helper = true;
  Press("Brush");
  GameObject* brush = Must("brush");
  const auto xs = RowOfPoints(w->TD_canvas.get(), 1);
  Rub(brush, -1.2f, xs[0] - 2 * radius_, xs[0] + 0.5f * radius_, 1, false);
  EXPECT_TRUE(w->Shower_helper);
  EXPECT_FALSE(w->brush_helper);
  EXPECT_FALSE(w->TD_canvas->GetComponent<EarseController>() == nullptr);
}

// The layers report to whatever in the scene implements LayerListener, not to the washing
// controller by name: with the controller switched off and a recorder in its place, the sponge's
// strokes reach the recorder with the layer's own progress and end no stage; a paint choice gives
// the layer its texture and is heard as a paint choice. With no listener at all the layer still
// erases, and says once that nobody hears it.
class Recorder : public cw::Behaviour, public LayerListener {
 public:
  std::vector<std::pair<std::string, float>> erased;
  std::vector<Choice> chosen;
  void OnLayerErased(EarseController& layer) override {
    erased.push_back({layer.gameObject().name(), layer.Progress()});
  }
  void OnScribbleChosen(ScribbleImageController&, Choice choice) override {
    chosen.push_back(choice);
  }
};

TEST_F(Layers, TheLayersReportToWhicheverListenerTheSceneHas) {
  Arrive("police car");
  ASSERT_TRUE(h.ClickButton("spong"));
  h.StepSeconds(0.35f);
  GameObject* soap = w->Soap_Canvas->child(0);
  GameObject* paint = w->Paint_canvas->child(0);
  Must("Washing_Scene")->SetActive(false);
  auto* recorder = h.scene().CreateObject("Recorder")->AddComponent<Recorder>();
  const auto xs = RowOfPoints(soap, 1);
  Rub(Must("Sponge"), -1.2f, xs[0] - 2 * radius_, xs[0] + 0.5f * radius_, 6, false);
  ASSERT_FALSE(recorder->erased.empty());
  EXPECT_EQ(recorder->erased.back().first, soap->name());
  EXPECT_FLOAT_EQ(recorder->erased.back().second, 1.f) << "the one point is covered";
  EXPECT_FALSE(w->Soap_helper) << "ending a stage is the listener's business";

  w->Paint_canvas->SetActive(true);  // as the paint panel's button leaves it
  h.Step();
  auto* scribble = paint->GetComponent<ScribbleImageController>();
  ASSERT_NE(scribble->painterCanvas(), nullptr);
  auto picture = cw::Texture::Create("picked", 8, 8);
  scribble->ChangeScribbleTexture1(picture.get());
  EXPECT_EQ(scribble->painterCanvas()->sourceTexture(), picture.get());
  EXPECT_EQ(recorder->chosen, std::vector<LayerListener::Choice>{LayerListener::Choice::kPaint});
  EXPECT_TRUE(h.log().Texts(cw::LogLevel::kError).empty())
      << h.log().Texts(cw::LogLevel::kError).front();

  GameObject::Destroy(recorder);
  h.Step();
  RowOfPoints(soap, 2);
  Rub(Must("Sponge"), -1.2f, -6.f - 2 * radius_, -6.f + 0.5f * radius_, 6, false);
  EXPECT_GT(soap->GetComponent<PaintCompleteChecker>()->Progress(), 0.f) << "still erased";
  const auto errors = h.log().Texts(cw::LogLevel::kError);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("nothing in the scene listens to the layer"), std::string::npos)
      << errors[0];
}

// Halfway through the soap, through the real renderer: the sponge's point ran along two rows of
// the vehicle (y 0.6 and -0.2, x -3 to 2) and was then lifted off to the upper right.
class SoapShot : public Layers {
 protected:
  void SetUp() override {
    cw::RegisterTextureLoader();
    renderer = cw::Renderer::CreateHeadless(cw::kLogicalWidth, cw::kLogicalHeight);
    ASSERT_TRUE(renderer);
    // No particle pass: the flying mud and bubbles land anywhere, a different spot each run, and
    // would cover what is checked here.
    renderer->Attach(h.engine());
    ui.reset();  // the drawing one replaces the fixture's, which must go first (it is restored on
                 // destruction)
    ui = std::make_unique<cw::EventSystem>(h.engine(), renderer.get());
    Arrive();
    ASSERT_TRUE(h.ClickButton("spong"));
    h.StepSeconds(0.35f);
    for (float x = -2.4f; x <= 1.65f; x += 0.2f) before.push_back(At({x, kUntouchedY}));
    for (float y : {0.6f, -0.2f}) Rub(Must("Sponge"), y, -3.0f, 2.0f, 20);
    h.PressAt({Must("Sponge")->transform().position().x, Must("Sponge")->transform().position().y});
    h.DragTo({2.2f, 1.2f});
    const auto dir = std::filesystem::path(CW_BINARY_DIR) / "washing_shots";
    std::filesystem::create_directories(dir);
    EXPECT_TRUE(renderer->SavePng((dir / "mid_wash.png").string()));
  }
  void TearDown() override {
    h.Release();
    ui.reset();
    Layers::TearDown();
  }
  cw::Color32 At(Vec2 world) const {
    const Vec2 at = cw::Renderer::WorldToLogical(*cw::Camera::main(), world);
    return renderer->ReadPixel(static_cast<int>(at.x), static_cast<int>(at.y));
  }
  static constexpr float kUntouchedY = -1.1f;  // a row of the body 0.9 below the lower pass
  std::unique_ptr<cw::Renderer> renderer;
  std::vector<cw::Color32> before;  // the untouched row before the sponge came
};

TEST_F(SoapShot, HalfwayThroughTheSoapTheBodyOffTheSpongesPathIsUnchanged) {
  const float p = w->Soap_Canvas->child(0)->GetComponent<PaintCompleteChecker>()->Progress();
  EXPECT_GT(p, 0.1f);
  EXPECT_LT(p, 0.9f);
  size_t i = 0;
  for (float x = -2.4f; x <= 1.65f; x += 0.2f, ++i) {
    const cw::Color32 now = At({x, kUntouchedY}), was = before[i];
    EXPECT_TRUE(now.r == was.r && now.g == was.g && now.b == was.b) << "changed at x " << x;
  }
}

// Where the sponge passed, the layer holds the soap picture and the screen shows it (a canvas whose
// opacity came from its transparent reset colour once showed the dirty body there instead).
TEST_F(SoapShot, HalfwayThroughTheSoapTheVehicleShowsFoamWhereTheSpongePassed) {
  auto* painter = w->Soap_Canvas->child(0)->GetComponent<RenderTexturePainter>();
  ASSERT_TRUE(painter->renderTexture() && painter->m_sourceTex);
  const cw::Texture& soap = *painter->m_sourceTex;
  int foamy = 0, shown = 0;
  // Left of the crying face, which is drawn over the layers.
  for (float y : {0.6f, -0.2f})
    for (float x = -2.4f; x <= -0.15f; x += 0.2f) {
      const cw::Vec2 uv = painter->SpriteHitPoint2UV({x, y, 0});
      const cw::Color32 f = soap.GetPixel(static_cast<int>(uv.x * (soap.width() - 1)),
                                          static_cast<int>(uv.y * (soap.height() - 1)));
      const cw::RenderTexture& rt = *painter->renderTexture();
      const int painted = rt.GetPixel(static_cast<int>(uv.x * (rt.width() - 1)),
                                      static_cast<int>(uv.y * (rt.height() - 1)))
                              .a;
      if (f.a < 255 || painted < 255) continue;  // between the bubbles, or past the pen's edge
      ++foamy;
      const cw::Color32 c = At({x, y});
      shown += std::abs(c.r - f.r) + std::abs(c.g - f.g) + std::abs(c.b - f.b) <= 60;
    }
  ASSERT_GT(foamy, 10);
  EXPECT_EQ(shown, foamy) << shown << " of " << foamy << " foam points on screen";
}

}  // namespace
}  // namespace tools_test
