// Pixel tests of the software rasteriser on small render textures.

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <random>

#include "engine/gfx/graphics.h"
#include "engine/gfx/material.h"
#include "engine/gfx/render_texture.h"
#include "engine/gfx/shader.h"
#include "engine/gfx/texture.h"
#include "engine/log/log.h"

namespace cw {
namespace {

std::shared_ptr<RenderTexture> MakeRt(int w, int h) {
  return RenderTexture::Create({.width = w, .height = h});
}

// Pixel at column x, row y counted from the top (the pixel projection's orientation).
Color32 TopPixel(const Texture& t, int x, int y) { return t.GetPixel(x, t.height() - 1 - y); }

void DrawInto(RenderTexture& rt, const Rect& r, const Texture& tex, const Material* m) {
  Graphics::PushState();
  Graphics::SetActive(&rt);
  Graphics::LoadPixelProjection(static_cast<float>(rt.width()), static_cast<float>(rt.height()));
  Graphics::DrawTexture(r, &tex, m);
  Graphics::PopState();
}

std::shared_ptr<Material> PaintMat(int src, int dst, Color c = {1, 1, 1, 1}) {
  auto m = Material::Create(Shader::Paint());
  m->SetFloat("_BlendSrc", static_cast<float>(src));
  m->SetFloat("_BlendDst", static_cast<float>(dst));
  m->SetColor(c);
  return m;
}

TEST(Raster, StampLandsOnCoveredPixelsWithTheTextureUpright) {
  auto rt = MakeRt(16, 16);
  auto pen = Texture::Create("pen", 4, 4);
  pen->Fill({255, 255, 255, 255});
  for (int x = 0; x < 4; ++x) pen->SetPixel(x, 3, {255, 0, 0, 255});  // top row (rows from bottom)
  auto m = PaintMat(kBlendOne, kBlendZero);
  (void)rt->TakeDirtyRect();  // a new render texture starts all dirty
  // Centred on (5, 7): covers pixel centres 3.5 .. 6.5 across and 5.5 .. 8.5 down.
  DrawInto(*rt, {3, 5, 4, 4}, *pen, m.get());
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      const bool inside = x >= 3 && x < 7 && y >= 5 && y < 9;
      const Color32 p = TopPixel(*rt, x, y);
      ASSERT_EQ(p.a, inside ? 255 : 0) << x << "," << y;
      if (inside) {
        EXPECT_EQ(p.g, y == 5 ? 0 : 255) << "top row of the pen at the top of the rect";
      }
    }
  // The dirty rectangle is what was written, in storage rows (from the bottom).
  EXPECT_EQ(rt->TakeDirtyRect(), (PixelRect{3, 7, 4, 4}));
  EXPECT_TRUE(rt->dirtyRect().empty());
}

TEST(Raster, BlendFactorsGiveTheDocumentedResults) {
  struct Case {
    int src, dst;
    Color32 before, pen, expected;
  };
  const Case cases[] = {
      {kBlendOne, kBlendZero, {10, 20, 30, 40}, {200, 100, 50, 128}, {200, 100, 50, 128}},
      // source alpha / one minus source alpha at a = 128: half of each
      {kBlendSrcAlpha,
       kBlendOneMinusSrcAlpha,
       {0, 0, 255, 255},
       {255, 0, 0, 128},
       {128, 0, 127, 191}},
      // erase: zero / one minus source alpha
      {kBlendZero, kBlendOneMinusSrcAlpha, {200, 200, 200, 200}, {9, 9, 9, 255}, {0, 0, 0, 0}},
      {kBlendZero,
       kBlendOneMinusSrcAlpha,
       {200, 200, 200, 200},
       {9, 9, 9, 64},
       {150, 150, 150, 150}},
      // source alpha / one: adds and saturates
      {kBlendSrcAlpha, kBlendOne, {200, 0, 0, 200}, {255, 255, 0, 255}, {255, 255, 0, 255}},
      {kBlendOne, kBlendOneMinusSrcAlpha, {100, 100, 100, 255}, {50, 0, 0, 255}, {50, 0, 0, 255}},
  };
  for (const Case& c : cases) {
    auto rt = MakeRt(2, 2);
    rt->Fill(c.before);
    auto pen = Texture::Create("pen", 2, 2);
    pen->Fill(c.pen);
    auto m = PaintMat(c.src, c.dst);
    DrawInto(*rt, {0, 0, 2, 2}, *pen, m.get());
    const Color32 got = rt->GetPixel(1, 1);
    EXPECT_NEAR(got.r, c.expected.r, 1) << c.src << "/" << c.dst;
    EXPECT_NEAR(got.g, c.expected.g, 1) << c.src << "/" << c.dst;
    EXPECT_NEAR(got.b, c.expected.b, 1) << c.src << "/" << c.dst;
    EXPECT_NEAR(got.a, c.expected.a, 1) << c.src << "/" << c.dst;
  }
}

TEST(Raster, ColourAlphaFactorAndCutoff) {
  auto rt = MakeRt(4, 1);
  rt->Fill({1, 2, 3, 4});
  auto pen = Texture::Create("pen", 4, 1);
  for (int x = 0; x < 4; ++x) pen->SetPixel(x, 0, {255, 255, 255, static_cast<uint8_t>(x * 80)});
  auto m = PaintMat(kBlendOne, kBlendZero, {1, 0.5f, 0, 1});
  m->SetFloat("_Cutoff", 0.35f);  // alphas 0, 80, 160, 240 (/255): the first two are discarded
  m->SetFloat("_Alpha", 1.f);
  m->SetFloat("_FactorA", 1.f);
  DrawInto(*rt, {0, 0, 4, 1}, *pen, m.get());
  EXPECT_EQ(rt->GetPixel(0, 0), (Color32{1, 2, 3, 4}));
  EXPECT_EQ(rt->GetPixel(1, 0), (Color32{1, 2, 3, 4}));
  EXPECT_EQ(rt->GetPixel(2, 0), (Color32{255, 128, 0, 160}));
  m->SetFloat("_Alpha", 0.5f);
  m->SetFloat("_FactorA", 0.f);
  m->SetFloat("_Cutoff", 0.f);
  DrawInto(*rt, {0, 0, 4, 1}, *pen, m.get());
  EXPECT_EQ(rt->GetPixel(3, 0), (Color32{0, 0, 0, 120}));
}

// The per-pen cache (paint, merge without mask) and the per-fragment path (merge with a mask) must
// agree texel for texel, at odd scales and fractional positions too.
TEST(Raster, CachedAndPerFragmentPathsAgree) {
  std::mt19937 rng(7);
  auto pen = Texture::Create("pen", 7, 5);
  for (auto& b : pen->mutableRawData()) b = static_cast<uint8_t>(rng());
  auto mask = Texture::Create("mask", 3, 3);
  mask->Fill({0, 0, 0, 255});
  for (Rect r : {Rect{2.3f, 1.7f, 7, 5}, Rect{-3.4f, 4.1f, 13.2f, 9.9f}, Rect{5, 5, 3.5f, 2.25f}}) {
    auto a = MakeRt(16, 16), b = MakeRt(16, 16);
    a->Fill({30, 60, 90, 200});
    b->Fill({30, 60, 90, 200});
    auto plain = Material::Create(Shader::Merge());
    plain->SetFloat("_BlendSrc", kBlendSrcAlpha);
    plain->SetFloat("_BlendDst", kBlendOneMinusSrcAlpha);
    plain->SetColor({0.9f, 0.8f, 0.7f, 0.6f});
    auto masked = std::make_shared<Material>(*plain);
    masked->SetTexture("_MaskTex", mask.get());
    DrawInto(*a, r, *pen, plain.get());
    DrawInto(*b, r, *pen, masked.get());
    ASSERT_TRUE(std::equal(a->rawData().begin(), a->rawData().end(), b->rawData().begin()))
        << r.x << "," << r.y;
  }
}

TEST(Raster, ScribbleRevealsTheSourceWherePaintIs) {
  auto source = Texture::Create("source", 4, 4);
  source->Fill({0, 0, 255, 255});
  auto paint = MakeRt(4, 4);
  paint->SetPixel(1, 1, {255, 255, 255, 255});
  auto m = Material::Create(Shader::Scribble());
  m->SetFloat("_BlendSrc", kBlendOne);
  m->SetFloat("_BlendDst", kBlendZero);
  m->SetTexture("_SourceTex", source.get());
  m->SetTexture("_RenderTex", paint.get());
  auto layer = Texture::Create("layer", 4, 4);
  layer->Fill({255, 0, 0, 255});
  auto out = MakeRt(4, 4);
  DrawInto(*out, {0, 0, 4, 4}, *layer, m.get());  // drawn through it: layer, source where painted
  EXPECT_EQ(out->GetPixel(1, 1), (Color32{0, 0, 255, 255}));
  EXPECT_EQ(out->GetPixel(2, 1), (Color32{255, 0, 0, 255}));
  // A mask with no alpha hides the paint again.
  auto mask = Texture::Create("mask", 4, 4);
  m->SetTexture("_MaskTex", mask.get());
  DrawInto(*out, {0, 0, 4, 4}, *layer, m.get());
  EXPECT_EQ(out->GetPixel(1, 1), (Color32{255, 0, 0, 255}));
}

TEST(Raster, DrawingATextureIntoItselfReadsTheOldPixels) {
  auto rt = MakeRt(4, 1);
  for (int x = 0; x < 4; ++x) rt->SetPixel(x, 0, {static_cast<uint8_t>(x * 10), 0, 0, 255});
  Graphics::PushState();
  Graphics::SetActive(rt.get());
  Graphics::LoadPixelProjection(4, 1);
  Graphics::DrawTexture({1, 0, 4, 1}, rt.get(), nullptr);  // shift right by one
  Graphics::PopState();
  EXPECT_EQ(rt->GetPixel(0, 0).r, 0);
  EXPECT_EQ(rt->GetPixel(1, 0).r, 0);
  EXPECT_EQ(rt->GetPixel(2, 0).r, 10);
  EXPECT_EQ(rt->GetPixel(3, 0).r, 20);
}

TEST(Raster, TrianglesSharingAnEdgeCoverEachPixelOnce) {
  auto rt = MakeRt(8, 8);
  auto m = PaintMat(kBlendOne, kBlendOne);
  const Color c{0.2f, 0, 0, 0.2f};
  const GfxVertex q[] = {{{1.3f, 1.1f}, {0.5f, 0.5f}, c},
                         {{6.7f, 1.9f}, {0.5f, 0.5f}, c},
                         {{6.1f, 6.6f}, {0.5f, 0.5f}, c},
                         {{1.6f, 6.2f}, {0.5f, 0.5f}, c}};
  Graphics::PushState();
  Graphics::SetActive(rt.get());
  Graphics::LoadPixelProjection(8, 8);
  Graphics::DrawQuads(q, m.get());
  Graphics::PopState();
  // Covered are exactly the pixels whose centre lies inside the quad: 23 of them, and (1, 4)
  // (projection rows from the top), whose centre (1.5, 4.5) lies on the left edge itself and is
  // left to the fill rule. A gap along the shared diagonal would leave one of the 23 out.
  int covered = 0, inside = 0;
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      const uint8_t r = rt->GetPixel(x, 7 - y).r;  // storage rows run from the bottom
      ASSERT_TRUE(r == 0 || r == 51) << "pixel hit twice at " << x << "," << y;
      covered += r == 51;
      float nearest = 1e9f;
      bool in = true;
      for (int k = 0; k < 4; ++k) {
        const Vec2 a = q[k].position, b = q[(k + 1) % 4].position;
        const float side = (b.x - a.x) * (y + 0.5f - a.y) - (b.y - a.y) * (x + 0.5f - a.x);
        in = in && side > 0;
        nearest = std::min(nearest, std::fabs(side));
      }
      if (nearest < 1e-3f) continue;
      inside += in;
      EXPECT_EQ(r == 51, in) << "pixel " << x << "," << y;
    }
  EXPECT_EQ(inside, 23);
  EXPECT_GE(covered, 23);
  EXPECT_LE(covered, 24);
}

TEST(Raster, ProjectionStretchesOverTheTarget) {
  auto rt = MakeRt(8, 8);
  auto pen = Texture::Create("pen", 1, 1);
  pen->Fill({255, 255, 255, 255});
  Graphics::PushState();
  Graphics::SetActive(rt.get());
  Graphics::LoadPixelProjection(4, 4);  // half-size projection: one unit is two pixels
  Graphics::DrawTexture({0, 0, 1, 1}, pen.get(), nullptr);
  Graphics::PopState();
  EXPECT_EQ(TopPixel(*rt, 1, 1).a, 255);
  EXPECT_EQ(TopPixel(*rt, 2, 0).a, 0);
}

TEST(Raster, StateStackClearAndBlit) {
  auto a = MakeRt(2, 2), b = MakeRt(2, 2);
  Graphics::SetActive(a.get());
  Graphics::PushState();
  Graphics::SetActive(b.get());
  Graphics::Clear({1, 0, 0, 1});
  Graphics::PopState();
  EXPECT_EQ(Graphics::active(), a.get());
  EXPECT_EQ(b->GetPixel(0, 0), (Color32{255, 0, 0, 255}));
  EXPECT_EQ(a->GetPixel(0, 0), (Color32{}));
  auto big = Texture::Create("big", 4, 4);
  big->SetPixel(3, 3, {0, 255, 0, 255});
  Graphics::Blit(big.get(), a.get());  // nearest when the sizes differ
  EXPECT_EQ(a->GetPixel(1, 1), (Color32{0, 255, 0, 255}));
  EXPECT_EQ(a->GetPixel(0, 0), (Color32{}));
  Graphics::SetActive(nullptr);
}

TEST(Raster, MissingTargetOrTextureIsOneErrorLine) {
  LogCapture log;
  Graphics::SetActive(nullptr);
  auto pen = Texture::Create("pen", 1, 1);
  Graphics::DrawTexture({0, 0, 1, 1}, pen.get(), nullptr);
  auto rt = MakeRt(2, 2);
  {
    auto gone = MakeRt(2, 2);
    Graphics::SetActive(gone.get());
  }
  Graphics::Clear({1, 1, 1, 1});  // the target was destroyed: reads as none
  Graphics::SetActive(rt.get());
  Graphics::DrawTexture({0, 0, 1, 1}, nullptr, nullptr);
  Graphics::SetActive(nullptr);
  EXPECT_EQ(log.Count(LogLevel::kError), 3u);
}

TEST(Texture, LoadPngKeepsRowsFromTheBottom) {
  const std::string path = std::string(CW_BINARY_DIR) + "/gfx_test_rows.png";
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 2, 2, 32, SDL_PIXELFORMAT_ABGR8888);
  auto* px = static_cast<uint8_t*>(s->pixels);
  // Top row red, bottom row blue, as an image file stores them.
  for (int x = 0; x < 2; ++x) {
    uint8_t* top = px + x * 4;
    uint8_t* bottom = px + s->pitch + x * 4;
    top[0] = 255, top[1] = 0, top[2] = 0, top[3] = 255;
    bottom[0] = 0, bottom[1] = 0, bottom[2] = 255, bottom[3] = 255;
  }
  ASSERT_EQ(IMG_SavePNG(s, path.c_str()), 0);
  SDL_FreeSurface(s);
  auto t = Texture::LoadPng(path);
  ASSERT_TRUE(t);
  EXPECT_EQ(t->name(), "gfx_test_rows");
  EXPECT_EQ(t->rawData()[2], 255) << "row 0 of the raw data is the bottom (blue) row";
  EXPECT_EQ(t->GetPixel(0, 1), (Color32{255, 0, 0, 255}));

  LogCapture log;
  EXPECT_EQ(Texture::LoadPng("/nonexistent/x.png"), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::kError, "/nonexistent/x.png"));
}

TEST(Material, PropertiesAndTextureHandles) {
  auto m = Material::Create(Shader::Find("Paint"));
  ASSERT_EQ(m->shader(), Shader::Paint());
  EXPECT_FALSE(m->HasProperty("_Color"));
  m->SetVector("_Color", {0.1f, 0.2f, 0.3f, 0.4f});
  EXPECT_EQ(m->color(), (Color{0.1f, 0.2f, 0.3f, 0.4f})) << "vector and colour are one property";
  {
    auto t = Texture::Create("t", 1, 1);
    m->SetMainTexture(t.get());
    EXPECT_EQ(m->mainTexture(), t.get());
  }
  EXPECT_EQ(m->mainTexture(), nullptr) << "a destroyed texture reads as none";
  LogCapture log;
  EXPECT_EQ(Shader::Find("Standard"), nullptr);
  EXPECT_EQ(log.Count(LogLevel::kError), 1u);
}

}  // namespace
}  // namespace cw
