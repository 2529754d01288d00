// Paint and stickers as the player sees them, through the real headless renderer on the real
// washing scene: at the customisation step a choice closes its panel and shows on the tool's tip,
// the tool is picked up where it is drawn, and its stroke over the left half of the vehicle lays
// the chosen picture there and nowhere else; a second paint replaces the first only where it
// passes. Shots go to <build>/wash-shots (paint-*, sticker-*) for a look.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/camera.h"
#include "engine/gfx/mesh.h"
#include "engine/particles/particle_pass.h"
#include "engine/render/renderer.h"
#include "engine/ui/event_system.h"
#include "game/canvas/layers/scribble_image_controller.h"
#include "game/canvas/render_texture_painter.h"
#include "tests/game/washing/tools_fixture.h"
#include "tests/support/headless_screen.h"

namespace tools_test {
namespace {

namespace fs = std::filesystem;

struct Box {
  float x0, y0, x1, y1;  // world
};

// A whole screen, rows from the bottom.
using Frame = std::vector<cw::Color32>;

int Diff(cw::Color32 a, const uint8_t* b) {
  return std::abs(a.r - b[0]) + std::abs(a.g - b[1]) + std::abs(a.b - b[2]);
}
int Diff(cw::Color32 a, cw::Color32 b) {
  return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

// Of the sampled pixels where a picture could show (opaque in it, and the screen looked different
// there before), how many now show it.
struct Shows {
  int could = 0, does = 0;
  float share() const { return could ? static_cast<float>(does) / could : 0.f; }
};

std::ostream& operator<<(std::ostream& os, const Shows& s) {
  return os << s.does << " of " << s.could << " sampled pixels";
}

class PaintView : public WashingOnScreen {
 protected:
  // The customisation step: the first Next runs both machines, then the bar drops in.
  void Customise(const std::string& car) {
    Arrive(car);
    Tap(Must("Next_btn"));
    ASSERT_TRUE(h.StepUntil([&] { return w->finishPasses() == 1; }, 60 * 30));
    h.StepSeconds(2.5f);  // the bar drops in, the last sparkles fade
  }

  // The vehicle body's box in the world.
  Box Body() const {
    auto* body = w->vehicle->GetComponent<cw::SpriteRenderer>();
    const Vec2 size = body->sprite->worldSize();
    const Vec3 c = w->vehicle->transform().position();
    return {c.x - size.x / 2, c.y - size.y / 2, c.x + size.x / 2, c.y + size.y / 2};
  }
  static RenderTexturePainter* Layer(GameObject* canvas) {
    return canvas->child(0)->GetComponent<ScribbleImageController>()->painterCanvas();
  }
  // World radius of the stroke a canvas's stroke painter lays.
  static float StrokeRadius(GameObject* canvas) {
    auto* p = canvas->child(1)->GetComponent<RenderTexturePainter>();
    return p->brushScale * p->penTex->width() * 0.5f * 0.01f *
           std::fabs(canvas->child(1)->transform().lossyScale().x);
  }
  static Vec2 ArtOf(GameObject* tool) {
    const Vec3 p = tool->child(0)->transform().position();
    return {p.x, p.y};
  }

  // Picks the tool up by its drawing and runs its point over `box`, row after row from the top, as
  // one stroke (arriving from above the vehicle), then lets go.
  void Sweep(GameObject* tool, Box box, float radius) {
    const Vec2 grip = ArtOf(tool);
    h.PressAt(grip);
    h.DragTo(grip);
    const float clear = 4.6f;
    const Vec3 rest = tool->child(1)->transform().position();
    h.DragTo(FingerFor(tool, {rest.x, clear}));
    h.DragTo(FingerFor(tool, {box.x0, clear}));
    bool right = true;
    for (float y = box.y1; y >= box.y0 - 0.01f; y -= radius * 1.2f, right = !right) {
      const float from = right ? box.x0 : box.x1, to = right ? box.x1 : box.x0;
      h.DragTo(FingerFor(tool, {from, y}));
      for (int i = 1; i <= 16; ++i) h.DragTo(FingerFor(tool, {from + (to - from) * i / 16, y}));
    }
    h.Release();
    h.StepSeconds(0.5f);
  }

  Frame Grab() {
    renderer_->Render();
    Frame f(static_cast<size_t>(cw::kLogicalWidth) * cw::kLogicalHeight);
    for (int y = 0; y < cw::kLogicalHeight; ++y)
      for (int x = 0; x < cw::kLogicalWidth; ++x)
        f[static_cast<size_t>(y) * cw::kLogicalWidth + x] = renderer_->ReadPixel(x, y);
    return f;
  }
  // Every third screen pixel of `box`, with its world point.
  void ForPixels(Box box, const std::function<void(int, int, Vec3)>& fn) {
    cw::Camera* cam = cw::Camera::main();
    const Vec2 a = cw::Renderer::WorldToLogical(*cam, {box.x0, box.y0});
    const Vec2 c = cw::Renderer::WorldToLogical(*cam, {box.x1, box.y1});
    for (int y = std::max(0, static_cast<int>(a.y));
         y < std::min(cw::kLogicalHeight, static_cast<int>(c.y)); y += 3)
      for (int x = std::max(0, static_cast<int>(a.x));
           x < std::min(cw::kLogicalWidth, static_cast<int>(c.x)); x += 3)
        fn(x, y, cam->ScreenToWorldPoint({x + 0.5f, y + 0.5f, 0}));
  }
  // The screen without what is drawn over the canvas's layer (wheels, faces, and the stickers over
  // the paint), so that what lies under them counts too.
  Frame Under(GameObject* canvas) {
    std::vector<cw::Component*> over;
    GameObject* v = w->vehicle.get();
    for (int c = 0; c < 3; ++c) over.push_back(v->child(c)->GetComponent<cw::SpriteRenderer>());
    for (const auto& face : v->FindChild("Faces")->children())
      over.push_back(face->GetComponent<cw::SpriteRenderer>());
    if (canvas == w->Paint_canvas.get())
      over.push_back(w->Sticker_canvas->child(0)->GetComponent<cw::MeshRenderer>());
    std::vector<bool> was;
    for (auto* r : over) was.push_back(r && r->enabled());
    for (auto* r : over)
      if (r) r->SetEnabled(false);
    Frame f = Grab();
    for (size_t k = 0; k < over.size(); ++k)
      if (over[k]) over[k]->SetEnabled(was[k]);
    return f;
  }
  // How far `picture`, laid on the canvas's layer, shows in `box` compared to `before` (both seen
  // Under the canvas).
  Shows PictureShows(GameObject* canvas, const cw::Texture& picture, Box box, const Frame& before) {
    RenderTexturePainter* layer = Layer(canvas);
    const Frame now = Under(canvas);
    Shows s;
    ForPixels(box, [&](int x, int y, Vec3 world) {
      const Vec2 uv = layer->SpriteHitPoint2UV(world);
      const int c = static_cast<int>(std::floor(uv.x * picture.width()));
      const int r = static_cast<int>(std::floor(uv.y * picture.height()));
      if (c < 0 || r < 0 || c >= picture.width() || r >= picture.height()) return;
      const uint8_t* texel = picture.row(r) + 4 * c;
      const size_t i = static_cast<size_t>(y) * cw::kLogicalWidth + x;
      if (texel[3] < 255 || Diff(before[i], texel) < 90) return;
      ++s.could;
      s.does += Diff(now[i], texel) <= 24;
    });
    return s;
  }
  // Sampled pixels of `box` whose colour passes `is`.
  int Pixels(Box box, const std::function<bool(cw::Color32)>& is) {
    const Frame now = Grab();
    int n = 0;
    ForPixels(box, [&](int x, int y, Vec3) {
      n += is(now[static_cast<size_t>(y) * cw::kLogicalWidth + x]);
    });
    return n;
  }
  // Sampled pixels of `box` that differ between two frames.
  int Changed(const Frame& a, const Frame& b, Box box) {
    int n = 0;
    ForPixels(box, [&](int x, int y, Vec3) {
      const size_t i = static_cast<size_t>(y) * cw::kLogicalWidth + x;
      n += Diff(a[i], b[i]) > 24;
    });
    return n;
  }
  void Save(const std::string& name) {
    const fs::path dir = fs::path(CW_BINARY_DIR) / "wash-shots";
    fs::create_directories(dir);
    renderer_->Render();
    EXPECT_TRUE(renderer_->SavePng((dir / name).string()));
  }
  // A finger's tap on a UI object (its world position is its point on the screen).
  void Tap(GameObject* button) {
    ASSERT_NE(button, nullptr);
    const Vec3 p = button->transform().position();
    h.FeedScreen(true, {p.x, p.y});
    h.Step();
    h.FeedScreen(false, {p.x, p.y});
    h.Step();
  }
  // Opens a panel from the bar and taps a choice in the panel opened for this vehicle.
  void Choose(const char* opener, GameObject* panel, const std::string& choice) {
    Tap(Must(opener));
    h.StepSeconds(0.5f);
    ASSERT_NE(panel, nullptr);
    Tap(panel->FindChild(choice));
    h.StepSeconds(0.5f);  // the tool slides in
  }
  GameObject* PaintPanel() { return w->Panel_Array.at(2).get(); }
  GameObject* StickerPanel() { return w->Sticker_PArray.at(2).get(); }
};

// The colours of paints 4 and 5 (solid green and blue) and of sticker 4's petals.
bool Green(cw::Color32 c) { return c.g > 170 && c.r < 120 && c.b < 140; }
bool Blue(cw::Color32 c) { return c.b > 200 && c.r < 110 && c.g < 170; }
bool Pink(cw::Color32 c) { return c.r > 230 && c.g > 110 && c.g < 180 && c.b > 170; }

TEST_F(PaintView, PaintAndStickersShowWhereTheirToolsPassInTheChosenPicture) {
  Customise("taxi");  // index 2: its panels are not the first in the arrays
  ASSERT_EQ(PaintPanel()->name(), "Paint_panel (taxi)");
  const Box b = Body();
  const float mid = (b.x0 + b.x1) / 2;
  GameObject* paint = w->Paint_canvas.get();
  GameObject* stickers = w->Sticker_canvas.get();
  GameObject* brush = Must("Paint brush");
  GameObject* star = Must("Sticker star");
  const Frame plain = Grab();
  Save("paint-0-customising.png");

  // A paint choice: the panel and the dim screen leave the vehicle, the brush comes in with the
  // chosen paint on its bristles.
  Choose("Paint_btn", PaintPanel(), "Paint (4) slot/Paint (4)");
  Save("paint-1-chosen.png");
  const Frame chosen = Grab(), unpaintedLayer = Under(paint);
  EXPECT_EQ(Changed(plain, chosen, b), 0) << "something is left over the vehicle";
  const Vec2 tip = ArtOf(brush) + Vec2{-0.82f, -0.57f};  // the middle of the bristles
  const Box bristles{tip.x - 0.2f, tip.y - 0.2f, tip.x + 0.2f, tip.y + 0.2f};
  EXPECT_GT(Pixels(bristles, Green), 30) << "the tip is not in the chosen paint";

  // Paint over the left half.
  const cw::Texture& green = *Layer(paint)->sourceTexture();
  const float rp = StrokeRadius(paint);
  const Box left{b.x0, b.y0, mid - rp - 0.3f, b.y1}, right{mid + 0.3f, b.y0, b.x1, b.y1};
  Sweep(brush, {b.x0 - rp, b.y0, mid - rp - 0.3f, b.y1}, rp);
  Save("paint-2-left-half.png");
  const Shows painted = PictureShows(paint, green, left, unpaintedLayer);
  EXPECT_GT(painted.share(), 0.95f) << painted;
  const Shows unpainted = PictureShows(paint, green, right, unpaintedLayer);
  EXPECT_GT(unpainted.could, 1000);
  EXPECT_EQ(unpainted.does, 0) << unpainted;
  EXPECT_EQ(Changed(chosen, Grab(), right), 0);

  // A sticker on the left half: it shows over the paint there, and nothing changes on the right.
  Choose("Sticker_btn", StickerPanel(), "Sticker (4)");
  Save("sticker-1-chosen.png");
  EXPECT_GT(Pixels({ArtOf(star).x - 0.4f, ArtOf(star).y - 0.4f, ArtOf(star).x + 0.4f,
                    ArtOf(star).y + 0.4f},
                   Pink),
            20)
      << "the star does not carry the chosen sticker";
  const Frame beforeSticker = Under(stickers);
  const cw::Texture& flower = *Layer(stickers)->sourceTexture();
  const float rs = StrokeRadius(stickers);
  const Box sLeft{b.x0, b.y0, mid - rs - 0.3f, b.y1};
  Sweep(star, {b.x0 - rs, b.y0, mid - rs - 0.3f, b.y1}, rs);
  Save("sticker-2-left-half.png");
  const Shows stuck = PictureShows(stickers, flower, sLeft, beforeSticker);
  // The taxi's stickers sit between its face, wheels and windows: small ones at either end.
  EXPECT_GT(stuck.could, 100);
  EXPECT_GT(stuck.share(), 0.95f) << stuck;
  const Shows notStuck = PictureShows(stickers, flower, right, beforeSticker);
  EXPECT_GT(notStuck.could, 100) << "the right half has stickers to miss";
  EXPECT_EQ(notStuck.does, 0) << notStuck;

  // A second paint over the left quarter: the new paint there, the first one still beside it,
  // the stickers still over both.
  Choose("Paint_btn", PaintPanel(), "Paint (5) slot/Paint (5)");
  EXPECT_GT(Pixels({ArtOf(brush).x - 1.02f, ArtOf(brush).y - 0.77f, ArtOf(brush).x - 0.62f,
                    ArtOf(brush).y - 0.37f},
                   Blue),
            30)
      << "the tip does not show the new paint";
  EXPECT_EQ(Pixels({ArtOf(brush).x - 1.02f, ArtOf(brush).y - 0.77f, ArtOf(brush).x - 0.62f,
                    ArtOf(brush).y - 0.37f},
                   Green),
            0);
  const Frame beforeBlue = Under(paint);
  const cw::Texture& blue = *Layer(paint)->sourceTexture();
  const float quarter = (b.x0 + mid) / 2;
  const Box q{b.x0, b.y0, quarter - rp - 0.3f, b.y1},
      rest{quarter + 0.3f, b.y0, mid - rp - 0.3f, b.y1};
  Sweep(brush, {b.x0 - rp, b.y0, quarter - rp - 0.3f, b.y1}, rp);
  Save("paint-3-second-paint-left-quarter.png");
  const Shows repainted = PictureShows(paint, blue, q, beforeBlue);
  EXPECT_GT(repainted.share(), 0.95f) << repainted;
  const Shows firstKept = PictureShows(paint, green, rest, unpaintedLayer);
  EXPECT_GT(firstKept.share(), 0.95f) << firstKept;
  EXPECT_EQ(PictureShows(paint, blue, rest, beforeBlue).does, 0);
  EXPECT_EQ(PictureShows(paint, blue, right, beforeBlue).does, 0);
  const Shows stillStuck = PictureShows(stickers, flower, sLeft, beforeSticker);
  EXPECT_GT(stillStuck.share(), 0.95f) << stillStuck;
  EXPECT_TRUE(h.log().Texts(cw::LogLevel::kError).empty())
      << h.log().Texts(cw::LogLevel::kError).front();
}

}  // namespace
}  // namespace tools_test
