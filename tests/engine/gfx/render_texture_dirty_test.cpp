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

// Readers besides the renderer ask what changed since the version they last saw: the union of
// what was marked at that version or later (a draw may mark before it writes, so a mark made at
// the version seen counts too), coarser but never smaller once more changes happened than the
// journal keeps, and unknown after a release.
TEST(RenderTextureDirtyTest, ChangedSinceCoversEveryMarkedWriteAfterAVersion) {
  auto rt = RenderTexture::Create({32, 16});
  EXPECT_EQ(rt->ChangedSince(rt->version()), PixelRect{});
  const uint64_t first = rt->version();
  rt->SetPixel(3, 4, {1, 2, 3, 4});
  const uint64_t second = rt->version();
  rt->TakeDirtyRect();  // the renderer's upload does not change the answer
  rt->SetPixel(10, 12, {1, 2, 3, 4});
  EXPECT_EQ(rt->ChangedSince(first), (PixelRect{0, 0, 32, 16})) << "made at that version";
  EXPECT_EQ(rt->ChangedSince(second), (PixelRect{3, 4, 8, 9}));
  const uint64_t third = rt->version();
  rt->MarkDirty({20, 2, 1, 1});  // marked first, then written
  rt->mutableRawData()[(2 * 32 + 20) * 4] = 7;
  EXPECT_EQ(rt->ChangedSince(third), (PixelRect{10, 2, 11, 11}));
  for (int x = 0; x < 21; ++x) rt->SetPixel(x, 0, {9, 9, 9, 9});
  EXPECT_EQ(rt->ChangedSince(second), (PixelRect{0, 0, 21, 13})) << "older than the journal";
  const uint64_t beforeClear = rt->version();
  rt->Clear({0, 0, 0, 0});  // only what was written since the last clear is cleared
  EXPECT_EQ(rt->ChangedSince(beforeClear), (PixelRect{0, 0, 21, 13}));
  EXPECT_FALSE(rt->ChangedSince(rt->version() + 5).has_value()) << "a version it never had";
  const uint64_t beforeRelease = rt->version();
  rt->Release();
  EXPECT_FALSE(rt->ChangedSince(beforeRelease).has_value());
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
