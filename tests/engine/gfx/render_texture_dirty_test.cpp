// Pixel writes through the texture's own operations widen a render texture's dirty rectangle, so a
// partial upload never misses them; raw access leaves the marking to its caller.
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace cw
