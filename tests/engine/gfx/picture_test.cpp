// Pictures opened from PNG resources (read through the mounted sources, as from the packed
// archive): read on first use, dropped when a scene load leaves them
// untouched, read again the same when needed; bad files give one error line, never a crash.

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/core/assets.h"
#include "engine/core/scene.h"
#include "engine/gfx/texture.h"
#include "engine/harness/harness.h"
#include "engine/log/log.h"
#include "tests/support/temp_dir.h"

namespace cw {
namespace {

// A w x h PNG whose pixel (x, y from the top) is (x, y, x + y, 255).
std::string WritePng(const std::filesystem::path& dir, const std::string& name, int w, int h) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ABGR8888);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = static_cast<uint8_t*>(s->pixels) + y * s->pitch + x * 4;
      p[0] = static_cast<uint8_t>(x), p[1] = static_cast<uint8_t>(y);
      p[2] = static_cast<uint8_t>(x + y), p[3] = 255;
    }
  const std::string path = (dir / name).string();
  EXPECT_EQ(IMG_SavePNG(s, path.c_str()), 0);
  SDL_FreeSurface(s);
  return path;
}

TEST(Picture, ReadOnFirstUseDroppedWhenASceneLoadLeavesItUntouched) {
  testing::TempDir dir;
  Harness h;
  const std::string file = WritePng(dir.path(), "p.png", 40, 30);
  ASSERT_TRUE(Resources::MountLocations({dir.path().string()}));
  auto eager = Texture::LoadPng(file);
  auto shown = Texture::OpenPng("Pics/p", "p.png"), kept = Texture::OpenPng("Pics/q", "p.png"),
       edited = Texture::OpenPng("Pics/r", "p.png");
  ASSERT_TRUE(shown && kept && edited);
  EXPECT_EQ(shown->width(), 40);
  EXPECT_EQ(shown->height(), 30);
  EXPECT_FALSE(shown->decoded()) << "opening reads the header only";
  const uint64_t version = shown->version();
  EXPECT_TRUE(std::ranges::equal(shown->rawData(), eager->rawData()));
  EXPECT_EQ(shown->version(), version) << "reading the file is not a change a cache must see";
  EXPECT_EQ(shown->GetPixel(3, 29), (Color32{3, 0, 3, 255})) << "top row of the file is row 29";
  (void)kept->rawData();
  edited->SetPixel(0, 0, {1, 2, 3, 4});

  h.BuildScene([](Scene&) {});  // a scene load; then only `kept` is used
  (void)kept->rawData();
  EXPECT_GT(Texture::ReleaseUnusedPictures(h.engine().scenes().loadsBegun()), 0u);
  EXPECT_FALSE(shown->decoded());
  EXPECT_TRUE(kept->decoded()) << "used since the load began";
  EXPECT_TRUE(edited->decoded()) << "an edited picture is not the file any more";
  EXPECT_EQ(edited->GetPixel(0, 0), (Color32{1, 2, 3, 4}));
  EXPECT_TRUE(std::ranges::equal(shown->rawData(), eager->rawData())) << "read again, the same";
}

TEST(Picture, BadFilesAreOneErrorLineAndNeverACrash) {
  testing::TempDir dir;
  Harness h;
  const std::string good = WritePng(dir.path(), "good.png", 8, 8);
  std::ofstream(dir.path() / "text.png") << "not a picture at all, just text";
  ASSERT_TRUE(Resources::MountLocations({dir.path().string()}));
  {
    LogCapture quiet;
    EXPECT_EQ(Texture::OpenPng("x", "text.png"), nullptr);
    EXPECT_EQ(Texture::OpenPng("x", "missing.png"), nullptr);
    EXPECT_EQ(Texture::OpenPng("x", "../good.png"), nullptr);
    EXPECT_FALSE(quiet.Contains(LogLevel::kError, "")) << "no picture there is no error yet";
  }
  // A good header over a body that is gone by the time the pixels are needed.
  auto t = Texture::OpenPng("cut", "good.png");
  ASSERT_TRUE(t);
  std::filesystem::resize_file(good, 40);
  LogCapture log;
  ASSERT_EQ(t->rawData().size(), 8u * 8 * 4);
  EXPECT_EQ(t->GetPixel(2, 2), (Color32{255, 0, 255, 255})) << "the magenta of any bad picture";
  EXPECT_EQ(log.Count(LogLevel::kError), 1u);
  EXPECT_TRUE(log.Contains(LogLevel::kError, "good.png"));
}

// Files read ahead on the worker give the same pixels as reading them at first use; names that
// are no PNG file are skipped.
TEST(Picture, ReadAheadGivesTheSamePixels) {
  testing::TempDir dir;
  Harness h;
  std::vector<std::string> names;
  for (int i = 0; i < 6; ++i) {
    names.push_back(std::to_string(i) + ".png");
    WritePng(dir.path(), names.back(), 30 + i, 20);
  }
  std::ofstream(dir.path() / "text.png") << "no picture";
  ASSERT_TRUE(Resources::MountLocations({dir.path().string()}));
  auto list = names;
  list.push_back("text.png");
  list.push_back("missing.png");
  Texture::PrefetchFiles(list);
  Texture::PrefetchFiles(list);  // asked twice: read once
  for (const std::string& n : names) {
    auto ahead = Texture::OpenPng("ahead", n);
    auto eager = Texture::LoadPng((dir.path() / n).string());
    ASSERT_TRUE(ahead && eager);
    EXPECT_TRUE(std::ranges::equal(ahead->rawData(), eager->rawData())) << n;
  }
}

// A loading screen's picture asked for ahead (ReadAhead) stays in memory through the release
// after the next scene load, while one not asked for is dropped; one not in memory is read the
// same as at first use.
TEST(Picture, ReadAheadKeepsAPictureForTheSceneItShowsLaterIn) {
  testing::TempDir dir;
  Harness h;
  const std::string file = WritePng(dir.path(), "p.png", 24, 16);
  ASSERT_TRUE(Resources::MountLocations({dir.path().string()}));
  auto asked = Texture::OpenPng("Pics/asked", "p.png"), other = Texture::OpenPng("Pics/other", "p.png"),
       unread = Texture::OpenPng("Pics/unread", "p.png");
  ASSERT_TRUE(asked && other && unread);
  (void)asked->rawData();
  (void)other->rawData();
  h.BuildScene([](Scene&) {});  // the next scene: neither is drawn on its first frame
  asked->ReadAhead();
  unread->ReadAhead();
  Texture::ReleaseUnusedPictures(h.engine().scenes().loadsBegun());
  EXPECT_TRUE(asked->decoded());
  EXPECT_FALSE(other->decoded());
  auto eager = Texture::LoadPng(file);
  EXPECT_TRUE(std::ranges::equal(unread->rawData(), eager->rawData()));
  EXPECT_TRUE(std::ranges::equal(asked->rawData(), eager->rawData()));
}

}  // namespace
}  // namespace cw
