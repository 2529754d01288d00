// A scribble canvas on screen shows its source picture only where its render texture holds paint,
// and follows the paint as it changes.
#include <gtest/gtest.h>

#include "engine/core/camera.h"
#include "engine/gfx/material.h"
#include "engine/gfx/mesh.h"
#include "engine/gfx/render_texture.h"
#include "engine/harness/harness.h"
#include "engine/render/renderer.h"

namespace cw {
namespace {

TEST(ScribbleView, SourceShowsWherePaintIsAndFollowsNewPaint) {
  Harness h;
  auto renderer = Renderer::CreateHeadless(1280, 720);
  ASSERT_TRUE(renderer);
  renderer->Attach(h.engine());
  auto source = Texture::Create("soap", 8, 8);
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
    const Color32 c = renderer->ReadPixel(x, y);
    return c.r > 200 && c.b < 60;
  };
  EXPECT_TRUE(isSource(600, 360)) << "painted half";
  EXPECT_FALSE(isSource(680, 360)) << "unpainted half";
  for (int y = 0; y < 8; ++y)
    for (int x = 4; x < 8; ++x) paint->SetPixel(x, y, {255, 255, 255, 255});
  h.Step();
  EXPECT_TRUE(isSource(680, 360)) << "new paint shows next frame";
}

}  // namespace
}  // namespace cw
