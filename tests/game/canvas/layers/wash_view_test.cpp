// The wash as the player sees it, through the real headless renderer on the real washing scene:
// each tool sweeps the left half of the vehicle and stops; the swept half must have changed as the
// stage means (foam there, rinse and dirt gone there) and the unswept half not. Shots go to
// <build>/wash-shots for a look.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>

#include "engine/core/camera.h"
#include "engine/gfx/mesh.h"
#include "engine/gfx/sprite.h"
#include "engine/particles/particle_pass.h"
#include "engine/render/renderer.h"
#include "engine/ui/event_system.h"
#include "game/canvas/paint_complete_checker.h"
#include "game/canvas/render_texture_painter.h"
#include "tests/game/washing/tools_fixture.h"
#include "tests/support/headless_screen.h"

namespace tools_test {
namespace {

namespace fs = std::filesystem;

struct Box {
  float x0, y0, x1, y1;  // world
};

class WashView : public WashingOnScreen {
 protected:
  // The vehicle body's box in the world.
  Box Body() const {
    auto* body = w->vehicle->GetComponent<cw::SpriteRenderer>();
    const Vec2 size = body->sprite->worldSize();
    const Vec3 c = w->vehicle->transform().position();
    const Vec3 s = w->vehicle->transform().lossyScale();
    const float hx = size.x * std::fabs(s.x) / 2, hy = size.y * std::fabs(s.y) / 2;
    const Vec2 pivot = body->sprite->pivot;
    const float left = c.x - pivot.x * 2 * hx, bottom = c.y - pivot.y * 2 * hy;
    return {left, bottom, left + 2 * hx, bottom + 2 * hy};
  }
  // World radius of the stroke a tool's layer is drawn with.
  static float PenRadius(GameObject* layer) {
    auto* p = layer->GetComponent<RenderTexturePainter>();
    const float px = p->brushScale * (p->penTex ? p->penTex->width() : 0) * 0.5f;
    return px * 0.01f * std::fabs(layer->transform().lossyScale().x);
  }

  // Sweeps the tool's point over the body's left part (up to x1), row after row, and lets go.
  void SweepLeft(GameObject* tool, float x1, float radius) {
    const Box b = Body();
    const float step = radius * 1.2f;
    for (float y = b.y1; y >= b.y0 - 0.01f; y -= step) Rub(tool, y, b.x0 - radius, x1, 16, false);
    h.StepSeconds(1.5f);  // the tool's particles fade
  }

  // Sweeps the rest of the body from x0 rightwards, row by row, until `done`.
  void SweepRight(GameObject* tool, float x0, float radius, const std::function<bool()>& done) {
    const Box b = Body();
    const float step = radius * 1.2f;
    for (float y = b.y1; y >= b.y0 - 0.01f && !done(); y -= step) Rub(tool, y, x0, b.x1 + radius, 16, false);
    h.Step(2);
  }

  // How many sampled pixels of the box change on screen when `layer`'s quad is hidden: what the
  // layer adds to the picture there.
  int LayerShows(GameObject* layer, Box box) {
    auto* r = layer->GetComponent<cw::MeshRenderer>();
    EXPECT_NE(r, nullptr) << layer->name() << " has no quad";
    if (!r) return 0;
    const Vec2 a = cw::Renderer::WorldToLogical(*cw::Camera::main(), {box.x0, box.y0});
    const Vec2 c = cw::Renderer::WorldToLogical(*cw::Camera::main(), {box.x1, box.y1});
    renderer_->Render();
    std::vector<cw::Color32> with;
    for (int y = static_cast<int>(a.y); y < static_cast<int>(c.y); y += 3)
      for (int x = static_cast<int>(a.x); x < static_cast<int>(c.x); x += 3)
        with.push_back(renderer_->ReadPixel(x, y));
    r->SetEnabled(false);
    renderer_->Render();
    int changed = 0;
    size_t i = 0;
    for (int y = static_cast<int>(a.y); y < static_cast<int>(c.y); y += 3)
      for (int x = static_cast<int>(a.x); x < static_cast<int>(c.x); x += 3) {
        const cw::Color32 p = renderer_->ReadPixel(x, y), q = with[i++];
        changed += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 24;
      }
    r->SetEnabled(true);
    renderer_->Render();
    return changed;
  }
  void Save(const std::string& name) {
    const fs::path dir = fs::path(CW_BINARY_DIR) / "wash-shots";
    fs::create_directories(dir);
    renderer_->Render();
    EXPECT_TRUE(renderer_->SavePng((dir / name).string()));
  }
};

TEST_F(WashView, EachToolChangesTheHalfItSweptAndNotTheOther) {
  Arrive("taxi");
  Save("0-arrived.png");
  const Box b = Body();
  const float mid = (b.x0 + b.x1) / 2;

  // Soap: foam where the sponge passed, none on the other half.
  GameObject* soap = w->Soap_Canvas->child(0);
  ASSERT_TRUE(h.ClickButton("spong"));
  h.StepSeconds(0.35f);
  const float rs = PenRadius(soap);
  const Box left{b.x0, b.y0, mid - rs - 0.3f, b.y1}, right{mid + 0.3f, b.y0, b.x1, b.y1};
  EXPECT_EQ(LayerShows(soap, b), 0) << "no foam before the sponge";
  SweepLeft(Must("Sponge"), mid - rs - 0.3f, rs);
  Save("1-sponge-half.png");
  const float soapProgress = soap->GetComponent<PaintCompleteChecker>()->Progress();
  EXPECT_GT(soapProgress, 0.25f);
  EXPECT_LT(soapProgress, 0.75f);
  EXPECT_FALSE(w->Soap_helper);
  EXPECT_GT(LayerShows(soap, left), 2000) << "foam where the sponge passed";
  EXPECT_EQ(LayerShows(soap, right), 0) << "no foam where it did not";

  // The rest of the body: the sponge stage ends, and the rinse layers cover the vehicle.
  SweepRight(Must("Sponge"), mid - rs - 0.3f, rs, [&] { return w->Soap_helper; });
  ASSERT_TRUE(w->Soap_helper);
  h.StepSeconds(0.5f);
  GameObject* foam = w->Soap_Rcanvas.get();
  GameObject* rinseDirt = w->DirtR_canvas.get();
  Save("2-soaped.png");
  EXPECT_GT(LayerShows(foam, left), 2000);
  EXPECT_GT(LayerShows(foam, right), 2000);

  // Rinse: foam and rinse dirt gone where the shower passed, still there on the other half.
  ASSERT_TRUE(h.ClickButton("Shower"));
  h.StepSeconds(0.35f);
  const float rr = PenRadius(foam);
  const Box left2{b.x0, b.y0, mid - rr - 0.3f, b.y1};
  SweepLeft(Must("shower"), mid - rr - 0.3f, rr);
  Save("3-shower-half.png");
  EXPECT_FALSE(w->Shower_helper);
  EXPECT_EQ(LayerShows(foam, left2), 0) << "foam left where the shower passed";
  EXPECT_EQ(LayerShows(rinseDirt, left2), 0) << "rinse dirt left where the shower passed";
  EXPECT_GT(LayerShows(foam, right), 2000) << "foam gone where the shower did not pass";

  SweepRight(Must("shower"), mid - rr - 0.3f, rr, [&] { return w->Shower_helper; });
  ASSERT_TRUE(w->Shower_helper);
  h.StepSeconds(0.5f);
  Save("4-rinsed.png");

  // Scrub: the last dirt gone where the brush passed.
  GameObject* dirt = w->TD_canvas.get();
  ASSERT_TRUE(h.ClickButton("Brush"));
  h.StepSeconds(0.35f);
  const float rb = PenRadius(dirt);
  const Box left3{b.x0, b.y0, mid - rb - 0.3f, b.y1};
  EXPECT_GT(LayerShows(dirt, left3), 500) << "dirt before the brush";
  SweepLeft(Must("brush"), mid - rb - 0.3f, rb);
  Save("5-brush-half.png");
  EXPECT_FALSE(w->brush_helper);
  EXPECT_EQ(LayerShows(dirt, left3), 0) << "dirt left where the brush passed";
  EXPECT_GT(LayerShows(dirt, right), 500) << "dirt gone where the brush did not pass";
  SweepRight(Must("brush"), mid - rb - 0.3f, rb, [&] { return w->brush_helper; });
  EXPECT_TRUE(w->brush_helper);
  h.StepSeconds(1.0f);
  Save("6-clean.png");
}

// The bar measures the shape the player sees: for every vehicle, every check point of the layers
// in play lies on a visible pixel of the picture that layer shows.
TEST_F(WashingTools, EveryVehicleIsMeasuredOverItsOwnPictures) {
  for (const char* car : {"police car", "sports car", "taxi", "firetruck", "truck", "bus", "ambulance",
                          "jeep", "ice cream van", "pickup"}) {
    SCOPED_TRACE(car);
    Arrive(car);
    h.Step(2);
    for (GameObject* layer : {w->Soap_Canvas->child(0), w->TD_canvas.get()}) {
      auto* painter = layer->GetComponent<RenderTexturePainter>();
      auto* checker = layer->GetComponent<PaintCompleteChecker>();
      ASSERT_TRUE(painter && checker && painter->sourceTexture());
      const cw::Texture& picture = *painter->sourceTexture();
      ASSERT_GT(checker->totalCount(), 0) << layer->name();
      int off = 0;
      for (const Vec2 p : checker->checkPoints()) {
        const int c = static_cast<int>(std::lround(p.x * 100)) + picture.width() / 2;
        const int r = static_cast<int>(std::lround(p.y * 100)) + picture.height() / 2;
        off += c < 0 || r < 0 || c >= picture.width() || r >= picture.height() ||
               picture.row(r)[4 * c + 3] == 0;
      }
      EXPECT_EQ(off, 0) << layer->name() << ": points off " << picture.name();
    }
  }
}

// Each tool cleans where it visibly touches the vehicle: while held, its point lies on the part
// of its picture that meets the car (the sponge's pad, the shower's water, the brush's bristles).
TEST_F(WashingTools, EachToolPointSitsOnWhatTouchesTheVehicle) {
  struct Case {
    const char* button;
    const char* tool;
    int picture;       // -1 the tool's own sprite, else that child's
    float lo, hi;      // the point's height in the picture, as a fraction from its bottom
  };
  Arrive();
  for (const Case& c : {Case{"spong", "Sponge", -1, 0.1f, 0.7f},
                        // in the water, not at its far end
                        Case{"Shower", "shower", 0, 0.2f, 0.8f},
                        Case{"Brush", "brush", -1, 0.05f, 0.5f}}) {
    SCOPED_TRACE(c.tool);
    Press(c.button);
    GameObject* tool = Must(c.tool);
    h.PressAt({tool->transform().position().x, tool->transform().position().y});
    h.DragTo({0.5f, 1.5f});
    GameObject* shown = c.picture < 0 ? tool : tool->child(c.picture);
    auto* r = shown->GetComponent<cw::SpriteRenderer>();
    ASSERT_TRUE(r && r->enabled() && r->sprite);
    const Vec2 size = r->sprite->worldSize();
    const Vec3 s = shown->transform().lossyScale(), at = shown->transform().position();
    const float hx = size.x * std::fabs(s.x) / 2, hy = size.y * std::fabs(s.y) / 2;
    const Vec3 p = tool->FindChild("Point")->transform().position();
    EXPECT_GT(p.x, at.x - hx);
    EXPECT_LT(p.x, at.x + hx);
    EXPECT_GT(p.y, at.y - hy + 2 * hy * c.lo);
    EXPECT_LT(p.y, at.y - hy + 2 * hy * c.hi);
    h.Release();
  }
}

}  // namespace
}  // namespace tools_test
