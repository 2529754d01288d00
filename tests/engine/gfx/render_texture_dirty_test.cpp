// Every way of writing a render texture's pixels widens its dirty rectangle, so a partial upload
// never misses a change.
#include <gtest/gtest.h>

#include "engine/gfx/render_texture.h"

namespace cw {
namespace {

TEST(RenderTextureDirtyTest, EveryWritePathMarksWhatItChanged) {
  auto rt = RenderTexture::Create({32, 16});
  rt->TakeDirtyRect();
  rt->SetPixel(3, 4, {1, 2, 3, 4});
  EXPECT_EQ(rt->TakeDirtyRect(), (PixelRect{3, 4, 1, 1}));
  rt->SetPixel(99, 4, {1, 2, 3, 4});  // outside: nothing written, nothing dirty
  EXPECT_TRUE(rt->TakeDirtyRect().empty());
  rt->mutableRow(7)[0] = 9;
  EXPECT_EQ(rt->TakeDirtyRect(), (PixelRect{0, 7, 32, 1}));
  rt->Fill({0, 0, 0, 0});
  EXPECT_EQ(rt->TakeDirtyRect(), (PixelRect{0, 0, 32, 16}));
  rt->mutableRawData()[0] = 1;
  EXPECT_EQ(rt->TakeDirtyRect(), (PixelRect{0, 0, 32, 16}));
  const uint64_t v = rt->version();
  rt->SetPixel(0, 0, {});
  EXPECT_GT(rt->version(), v);
}

}  // namespace
}  // namespace cw
