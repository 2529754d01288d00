// Picture files by resource path: only real PNGs of a sane size are decoded; anything else is one
// error line and a magenta placeholder. Resource names stay inside the asset roots.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "engine/core/assets.h"
#include "engine/gfx/register_gfx.h"
#include "engine/gfx/texture.h"
#include "engine/harness/harness.h"

namespace cw {
namespace {

constexpr Color32 kMagenta{255, 0, 255, 255};

std::string Bytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string BigEndian(uint32_t v) {
  return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
}

// A PNG signature and image header claiming w x h (no pixel data follows).
std::string PngHeader(uint32_t w, uint32_t h) {
  return std::string("\x89PNG\r\n\x1a\n", 8) + BigEndian(13) + "IHDR" + BigEndian(w) + BigEndian(h) +
         std::string("\x08\x06\x00\x00\x00", 5) + BigEndian(0);
}

struct ImageFileTest : ::testing::Test {
  Harness h{{.registrations = {RegisterGfxComponents}}};
  std::filesystem::path data = h.dataDir(), root = data / "assets";
  std::string goodPng, bmp;

  void SetUp() override {
    std::filesystem::create_directories(root / "Props");
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 3, 2, 32, SDL_PIXELFORMAT_ABGR8888);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 10, 200, 30, 255));
    ASSERT_EQ(IMG_SavePNG(s, (root / "Props/good.png").c_str()), 0);
    ASSERT_EQ(SDL_SaveBMP(s, (data / "pic.bmp").c_str()), 0);
    SDL_FreeSurface(s);
    goodPng = Bytes(root / "Props/good.png");
    bmp = Bytes(data / "pic.bmp");
    Mount();
  }
  // The folder's index is taken when it is mounted: mount again after each change.
  void Mount() { ASSERT_TRUE(Resources::SetRoots({root.string()})); }
  void Write(const std::string& name, const std::string& bytes) {
    std::ofstream(root / name, std::ios::binary) << bytes;
    Mount();
  }
};

TEST_F(ImageFileTest, ARealPngLoadsAsItIs) {
  Texture* t = Resources::Load<Texture>("Props/good");
  ASSERT_NE(t, nullptr);
  EXPECT_FALSE(t->placeholder());
  EXPECT_EQ(t->width(), 3);
  EXPECT_EQ(t->GetPixel(1, 1), (Color32{10, 200, 30, 255}));
  EXPECT_EQ(h.log().Count(LogLevel::kError), 0u);
}

TEST_F(ImageFileTest, BadPicturesAreOneErrorLineAndAMagentaPlaceholder) {
  const struct {
    const char* name;
    std::string bytes;  // empty: no file at all
    const char* expected;
  } cases[] = {
      {"missing", "", "no such picture among the resources"},
      {"text", "just some text", "not a PNG file"},
      // SDL_image would decode these by their content whatever the name says.
      {"bmp", bmp, "not a PNG file"},
      {"xcf", std::string("gimp xcf file\0\0\0\0\0\0\0\0\0\0\0\0\0", 26), "not a PNG file"},
      {"huge", PngHeader(16000, 16000), "16000 x 16000 pixels; sides from 1 to 4096"},
      // Valid, and small as a file (one colour compresses to a few hundred kB), but 256 MB decoded.
      {"8192 square", PngHeader(8192, 8192), "8192 x 8192 pixels; sides from 1 to 4096"},
      {"wide", PngHeader(4097, 1), "4097 x 1 pixels"},
      {"zero", PngHeader(0, 5), "0 x 5 pixels"},
      {"noheader", std::string("\x89PNG\r\n\x1a\n", 8) + "garbage after the signature", "no image header"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (!c.bytes.empty()) Write(std::string("Props/") + c.name + ".png", c.bytes);
    h.log().Clear();
    Texture* t = Resources::Load<Texture>(std::string("Props/") + c.name);
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(t->placeholder());
    EXPECT_EQ(t->width(), 128);
    EXPECT_EQ(t->GetPixel(10, 50), kMagenta);
    ASSERT_EQ(h.log().Count(LogLevel::kError), 1u);
    const std::string line = h.log().Texts(LogLevel::kError)[0];
    EXPECT_NE(line.find(std::string("\"Props/") + c.name + "\""), std::string::npos) << line;
    EXPECT_NE(line.find(c.expected), std::string::npos) << line;
    EXPECT_NE(line.find("magenta placeholder"), std::string::npos) << line;
    // Cached: a second use costs no second line.
    EXPECT_EQ(Resources::Load<Texture>(std::string("Props/") + c.name), t);
    EXPECT_EQ(h.log().Count(LogLevel::kError), 1u);
  }
}

// A sound header opens the picture at its size; damage behind it shows when the pixels are first
// read: one error line, and magenta where the picture would be.
TEST_F(ImageFileTest, DamageBehindASoundHeaderIsMagentaAtFirstUse) {
  const struct {
    const char* name;
    std::string bytes;
    const char* expected;
  } cases[] = {
      {"cut", goodPng.substr(0, goodPng.size() / 2), "a damaged PNG file"},
      // A chunk claiming 15 MB in a 2 KB file kept the decoder looping for minutes.
      {"longchunk", PngHeader(64, 64) + BigEndian(15663110) + "bKGD" + std::string(1500, '\0'),
       "a chunk runs past the end"},
      {"nodata", PngHeader(4, 4) + BigEndian(0) + "IEND" + BigEndian(0xAE426082), "no image data"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Write(std::string("Props/") + c.name + ".png", c.bytes);
    h.log().Clear();
    Texture* t = Resources::Load<Texture>(std::string("Props/") + c.name);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->GetPixel(0, 0), kMagenta);
    EXPECT_EQ(t->GetPixel(t->width() - 1, t->height() - 1), kMagenta);
    ASSERT_EQ(h.log().Count(LogLevel::kError), 1u);
    const std::string line = h.log().Texts(LogLevel::kError)[0];
    EXPECT_NE(line.find(std::string(c.name) + ".png"), std::string::npos) << line;
    EXPECT_NE(line.find(c.expected), std::string::npos) << line;
  }
}

TEST_F(ImageFileTest, NamesOutsideTheRootsAndNonRegularFilesAreNotRead) {
  ASSERT_EQ(mkfifo((root / "Props/pipe.png").c_str(), 0600), 0);  // a read would block for ever
  std::filesystem::create_directories(root / "Props/folder.png");
  std::filesystem::create_directories(data / "outside");
  std::filesystem::copy_file(root / "Props/good.png", data / "outside/secret.png");
  Mount();
  const std::string names[] = {
      (root / "Props/good.png").string(),  // absolute, even though it is inside a root
      (data / "outside/secret").string(),
      "../outside/secret",
      "Props/../../outside/secret",
      "Props/pipe",
      "Props/folder",
      "",
  };
  for (const auto& name : names) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(Resources::Find(name, {".png"}).empty());
    h.log().Clear();
    Texture* t = Resources::Load<Texture>(name);
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(t->placeholder());
    EXPECT_EQ(h.log().Count(LogLevel::kError), 1u);
  }
  EXPECT_FALSE(Resources::Find("Props/good", {".png"}).empty()) << "a plain name still works";
}

}  // namespace
}  // namespace cw
