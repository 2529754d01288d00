// A scribble canvas on screen shows its source picture only where its render texture holds paint,
// and follows the paint as it changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

#include "engine/core/camera.h"
#include "engine/gfx/material.h"
#include "engine/gfx/mesh.h"
#include "engine/gfx/render_texture.h"
#include "engine/harness/harness.h"
#include "engine/render/renderer.h"

namespace cw {
namespace {

// Two frames are drawn from one material: the first with half the paint down, the second after the
// rest is added, so a picture kept unchanged from the first frame would fail the last check.
TEST(ScribbleView, SourceShowsWherePaintIsAndFollowsNewPaint) {
  Harness h;
  auto renderer = Renderer::CreateHeadless(1280, 720);
  ASSERT_TRUE(renderer);
  renderer->Attach(h.engine());
  auto source = Texture::Create("soap", 8, 8);
  // Strong red against the camera's pure blue, so one pixel's red and blue levels tell source from
  // background.
  source->Fill({250, 20, 20, 255});
  auto paint = RenderTexture::Create({8, 8});
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 4; ++x) paint->SetPixel(x, y, {255, 255, 255, 255});  // the left half painted
  auto mat = Material::Create(Shader::Scribble(), "soap layer");
  mat->SetTexture("_SourceTex", source.get());
  mat->SetTexture("_RenderTex", paint.get());
  h.BuildScene([&](Scene& s) {
    GameObject* cam = s.CreateObject("Main Camera");
    cam->transform().SetLocalPosition({0, 0, -10});
    cam->AddComponent<Camera>()->backgroundColor = {0, 0, 1, 1};
    GameObject* layer = s.CreateObject("Layer");
    layer->AddComponent<MeshFilter>()->mesh = Mesh::Quad(1, 1);
    layer->AddComponent<MeshRenderer>()->material = mat.get();
  });
  h.Step();
  // The quad spans world -1..1: output pixels 573..707 across, 293..427 up.
  auto isSource = [&](int x, int y) {
    // Needs both high red and low blue: the source gives 250 and 20, the background 0 and 255.
    const Color32 c = renderer->ReadPixel(x, y);
    return c.r > 200 && c.b < 60;
  };
  // Pixel 600 is (600 - 573) / 134, about 0.2 across the quad, so paint column 1; pixel 680 is
  // about 0.8 across, column 6. Both lie well away from the edge between columns 3 and 4.
  EXPECT_TRUE(isSource(600, 360)) << "painted half";
  EXPECT_FALSE(isSource(680, 360)) << "unpainted half";
  // Fills columns 4 to 7 only after a frame has been drawn, so the change must reach a picture
  // that is already on screen.
  for (int y = 0; y < 8; ++y)
    for (int x = 4; x < 8; ++x) paint->SetPixel(x, y, {255, 255, 255, 255});
  h.Step();
  EXPECT_TRUE(isSource(680, 360)) << "new paint shows next frame";
}

// The picture is composed again only where the paint changed since the last time; after strokes
// here and there, paint wiped out, the same pixels written again, and a new mask and source, the
// screen still shows what a picture composed from scratch (a material seen for the first time)
// shows.
TEST(ScribbleView, PictureComposedInPartsEqualsOneComposedWhole) {
  Harness h;
  auto renderer = Renderer::CreateHeadless(1280, 720);
  ASSERT_TRUE(renderer);
  renderer->Attach(h.engine());
  auto source = Texture::Create("stripes", 13, 7);  // not the paint's size: sampled, not copied
  auto mask = Texture::Create("mask", 5, 9);
  for (int y = 0; y < 7; ++y)
    for (int x = 0; x < 13; ++x)
      source->SetPixel(x, y, {static_cast<uint8_t>(x * 19), static_cast<uint8_t>(y * 36), 200,
                              static_cast<uint8_t>(120 + x * 10)});
  // Mask alpha falls from 255 in column 0 to 95 in column 4, so a mask misplaced sideways changes
  // the result.
  for (int y = 0; y < 9; ++y)
    for (int x = 0; x < 5; ++x) mask->SetPixel(x, y, {0, 0, 0, static_cast<uint8_t>(255 - x * 40)});
  auto paint = RenderTexture::Create({64, 40});
  // Both materials get the very same textures, so any difference on screen comes from what was
  // kept for a material between frames.
  auto dress = [&](Material& m) {
    m.SetTexture("_SourceTex", source.get());
    m.SetTexture("_RenderTex", paint.get());
    m.SetTexture("_MaskTex", mask.get());
  };
  auto mat = Material::Create(Shader::Scribble(), "layer");
  dress(*mat);
  MeshRenderer* layer = nullptr;
  h.BuildScene([&](Scene& s) {
    GameObject* cam = s.CreateObject("Main Camera");
    cam->transform().SetLocalPosition({0, 0, -10});
    cam->AddComponent<Camera>()->backgroundColor = {0, 0, 1, 1};
    GameObject* o = s.CreateObject("Layer");
    o->transform().SetLocalScale({4, 2.5f, 1});
    o->AddComponent<MeshFilter>()->mesh = Mesh::Quad(1, 1);
    layer = o->AddComponent<MeshRenderer>();
    layer->material = mat.get();
  });
  // The quad covers about 373..907 across and 193..527 up, so this 600 x 360 window holds all of
  // it plus a margin of background, where stray pixels would show too.
  auto shot = [&] {
    std::vector<Color32> out;
    for (int y = 180; y < 540; ++y)
      for (int x = 340; x < 940; ++x) out.push_back(renderer->ReadPixel(x, y));
    return out;
  };
  auto square = [&](int x0, int y0, int n, Color32 c) {
    for (int y = y0; y < y0 + n; ++y)
      for (int x = x0; x < x0 + n; ++x) paint->SetPixel(x, y, c);
  };
  const Color32 ink{255, 255, 255, 255}, half{255, 255, 255, 128}, none{0, 0, 0, 0};
  // The order matters, since each change works on the paint left by those before it: the wipe
  // needs the first stroke, and the rewrite needs the half transparent square already there.
  const std::vector<std::pair<const char*, std::function<void()>>> changes = {
      {"a first stroke", [&] { square(3, 4, 9, ink); }},
      {"strokes far apart", [&] { square(50, 30, 6, half), square(20, 0, 4, ink); }},
      {"paint wiped out where it was", [&] { square(3, 4, 9, none); }},
      {"the same pixels written again", [&] { square(50, 30, 6, half); }},
      {"raw writes marked before and after", [&] {
         // Marks the area before its bytes are written, so the mark has to last until the next
         // frame; the second write below is marked afterwards. Offsets are in bytes, four per
         // pixel: (38 * 64 + 1) * 4 = 9732 for the first.
         paint->MarkDirty({1, 38, 1, 1});
         auto raw = paint->mutableRawData();
         std::fill_n(raw.begin() + (38 * 64 + 1) * 4, 4, 255);  // (1, 38)
         std::fill_n(paint->mutableRawData().begin() + (2 * 64 + 60) * 4, 8, 255);  // (60..61, 2)
         paint->MarkDirty({60, 2, 2, 1});
       }},
      {"a new mask", [&] { mask->SetPixel(4, 8, {0, 0, 0, 255}), square(0, 20, 30, ink); }},
      {"a new source", [&] { source->Fill({10, 240, 30, 255}); }},
  };
  for (const auto& [what, change] : changes) {
    change();
    // Draws with the long-lived material, which has already shown the paint as it was before this
    // change.
    h.Step();
    const std::vector<Color32> kept = shot();
    auto fresh = Material::Create(Shader::Scribble(), "layer seen first");
    dress(*fresh);
    layer->material = fresh.get();
    // Draws again without stepping the engine, so only the material differs between the two shots.
    renderer->Render();
    const std::vector<Color32> whole = shot();
    // Puts the long-lived material back before the fresh one goes out of scope, and draws it so
    // that the next round starts from a picture up to date with this change.
    layer->material = mat.get();
    renderer->Render();
    int painted = 0;
    // Counts pixels that are not background, so two equally empty frames cannot pass as a match.
    for (const Color32& c : whole) painted += c != Color32{0, 0, 255, 255};
    EXPECT_GT(painted, 0) << what << ": the picture shows somewhere";
    // Stops at the first mismatch, so the name printed is that of the earliest change that went
    // wrong.
    ASSERT_TRUE(kept == whole) << what;
  }
}

}  // namespace
}  // namespace cw
