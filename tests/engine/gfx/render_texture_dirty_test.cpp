// Pixel writes through the texture's own operations widen a render texture's dirty rectangle, so a
// partial upload never misses them; raw access leaves the marking to its caller.
#include <gtest/gtest.h>

#include "engine/gfx/graphics.h"
#include "engine/gfx/render_texture.h"

namespace cw {
namespace {

TEST(RenderTextureDirtyTest, SetPixelAndFillMarkWhatTheyChanged) {
  auto rt = RenderTexture::Create({32, 16});
  rt->TakeDirtyRect();
  rt->SetPixel(3, 4, {1, 2, 3, 4});
  EXPECT_EQ(rt->TakeDirtyRect(), (PixelRect{3, 4, 1, 1}));
  rt->SetPixel(99, 4, {1, 2, 3, 4});  // outside: nothing written, nothing dirty
  EXPECT_TRUE(rt->TakeDirtyRect().empty());
  rt->Fill({0, 0, 0, 0});
  EXPECT_EQ(rt->TakeDirtyRect(), (PixelRect{0, 0, 32, 16}));
  const uint64_t v = rt->version();
  rt->SetPixel(0, 0, {});
  EXPECT_GT(rt->version(), v);
}

// A triangle draw is a change only where it covers pixels: one that covers none (off the texture,
// or of no area) leaves the version and the dirty rectangle, so the renderer sends nothing again;
// one that covers some bumps the version and marks them.
TEST(RenderTextureDirtyTest, TriangleDrawsChangeTheTextureOnlyWhenTheyCoverPixels) {
  const GfxVertex off[] = {{{-40, -40}}, {{-30, -40}}, {{-40, -30}}};
  const GfxVertex flat[] = {{{2, 2}}, {{10, 2}}, {{20, 2}}};
  const GfxVertex on[] = {{{2, 2}}, {{10, 2}}, {{2, 10}}};
  const struct {
    const char* what;
    std::span<const GfxVertex> strip;
    bool changes;
  } cases[] = {{"off the texture", off, false}, {"of no area", flat, false}, {"on it", on, true}};
  for (bool spans : {true, false})
    for (const auto& c : cases) {
      auto rt = RenderTexture::Create({32, 16});
      rt->TakeDirtyRect();
      const uint64_t v = rt->version();
      Graphics::SetSpanFill(spans);
      Graphics::PushState();
      Graphics::SetActive(rt.get());
      Graphics::LoadPixelProjection(32, 16);
      Graphics::DrawTriangleStrip(c.strip, nullptr);
      Graphics::PopState();
      Graphics::SetSpanFill(true);
      EXPECT_EQ(rt->version() != v, c.changes) << c.what << (spans ? ", spans" : ", per triangle");
      EXPECT_EQ(rt->dirtyRect().empty(), !c.changes) << c.what;
    }
}

}  // namespace
}  // namespace cw
