// The stamp loop (the cached shaded pen blended row by row) against a plain per-byte blend, on
// random pens, targets and offsets. CMake also runs these tests with CW_GFX_BLEND set to each
// narrower loop, so every path is checked on a machine that has the widest one, and the first test
// checks that the loop named is the loop that ran.

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

#include "engine/gfx/graphics.h"
#include "engine/gfx/material.h"
#include "engine/gfx/render_texture.h"
#include "engine/gfx/shader.h"
#include "engine/gfx/texture.h"

namespace cw {
namespace {

constexpr int kFactors[] = {kBlendZero, kBlendOne, kBlendSrcAlpha, kBlendOneMinusSrcAlpha};

unsigned Factor(int f, unsigned a) {
  switch (f) {
    case kBlendZero:
      return 0;
    case kBlendSrcAlpha:
      return a;
    case kBlendOneMinusSrcAlpha:
      return 255 - a;
    default:
      return 255;
  }
}

unsigned RoundDiv255(unsigned x) { return (x + 127) / 255; }

// dst' = min(255, src * sf / 255 + dst * df / 255), each term rounded to the nearest byte.
uint8_t Reference(uint8_t d, uint8_t s, uint8_t a, int src, int dst) {
  const unsigned v = RoundDiv255(s * Factor(src, a)) + RoundDiv255(d * Factor(dst, a));
  return static_cast<uint8_t>(std::min(v, 255u));
}

void Stamp(RenderTexture& rt, const Rect& r, const Texture& pen, const Material& m) {
  Graphics::PushState();
  Graphics::SetActive(&rt);
  Graphics::LoadPixelProjection(static_cast<float>(rt.width()), static_cast<float>(rt.height()));
  Graphics::DrawTexture(r, &pen, &m);
  Graphics::PopState();
}

void RandomBytes(Texture& t, std::mt19937& rng) {
  for (auto& b : t.mutableRawData()) b = static_cast<uint8_t>(rng());
}

// A pen whose transparent parts (alpha 0) stamp nothing under source alpha / one minus source
// alpha: a few empty rows, and each row opaque only over a random run, like a round pen's corners.
void RandomPen(Texture& pen, std::mt19937& rng) {
  RandomBytes(pen, rng);
  const int w = pen.width();
  for (int y = 0; y < pen.height(); ++y) {
    const bool empty = rng() % 5 == 0;
    const int a = static_cast<int>(rng() % w), b = a + static_cast<int>(rng() % (w - a + 1));
    for (int x = 0; x < w; ++x) {
      Color32 p = pen.GetPixel(x, y);
      if (empty || x < a || x >= b) p.a = 0;
      pen.SetPixel(x, y, p);
    }
  }
}

// The per-level runs prove a loop only if that loop is the one running: a level name the stamp
// code does not honour falls back to the fastest loop, which would pass under the other's name.
TEST(Stamp, TheLoopInUseIsTheOneTheEnvironmentNames) {
  const char* want = std::getenv("CW_GFX_BLEND");
  if (want && *want) {
    EXPECT_STREQ(Graphics::StampLoop(), want);
    return;
  }
#if defined(__x86_64__)
  EXPECT_STREQ(Graphics::StampLoop(), __builtin_cpu_supports("avx2") ? "avx2" : "sse2");
#elif defined(__ARM_NEON)
  EXPECT_STREQ(Graphics::StampLoop(), "neon");
#else
  EXPECT_STREQ(Graphics::StampLoop(), "generic");
#endif
}

TEST(Stamp, UnitScaleStampsMatchAPlainBlend) {
  std::mt19937 rng(2024);
  for (int round = 0; round < 300; ++round) {
    // Widths from 1 to 70 cover spans shorter than a vector block, tails and several blocks.
    const int pw = 1 + static_cast<int>(rng() % 70), ph = 1 + static_cast<int>(rng() % 24);
    const int tw = 1 + static_cast<int>(rng() % 90), th = 1 + static_cast<int>(rng() % 40);
    auto pen = Texture::Create("pen", pw, ph);
    const bool shaped = rng() % 2 == 0;
    const int src = shaped ? kBlendSrcAlpha : kFactors[rng() % 4];
    const int dst = shaped ? kBlendOneMinusSrcAlpha : kFactors[rng() % 4];
    if (shaped)
      RandomPen(*pen, rng);
    else
      RandomBytes(*pen, rng);
    auto m = Material::Create(Shader::Paint());
    m->SetFloat("_BlendSrc", static_cast<float>(src));
    m->SetFloat("_BlendDst", static_cast<float>(dst));
    auto rt = RenderTexture::Create({.width = tw, .height = th});
    RandomBytes(*rt, rng);
    std::vector<uint8_t> expected(rt->rawData().begin(), rt->rawData().end());
    // Offsets from fully off one side to fully off the other, so stamps clip on every edge.
    const int x = static_cast<int>(rng() % (tw + pw + 2)) - pw - 1;
    const int y = static_cast<int>(rng() % (th + ph + 2)) - ph - 1;
    // The rect's top row (projection y) holds the pen's top row; storage rows run from the bottom.
    const int bottom = th - y - ph;
    for (int row = std::max(0, bottom); row < std::min(th, bottom + ph); ++row)
      for (int col = std::max(0, x); col < std::min(tw, x + pw); ++col) {
        const Color32 p = pen->GetPixel(col - x, row - bottom);
        const uint8_t s[4] = {p.r, p.g, p.b, p.a};
        uint8_t* d = &expected[(static_cast<size_t>(row) * tw + col) * 4];
        for (int c = 0; c < 4; ++c) d[c] = Reference(d[c], s[c], p.a, src, dst);
      }
    Stamp(*rt,
          {static_cast<float>(x), static_cast<float>(y), static_cast<float>(pw),
           static_cast<float>(ph)},
          *pen, *m);
    const auto got = rt->rawData();
    for (size_t i = 0; i < expected.size(); ++i)
      ASSERT_EQ(got[i], expected[i])
          << "round " << round << ": pen " << pw << "x" << ph << " at " << x << "," << y << " on "
          << tw << "x" << th << ", byte " << i << ", factors " << src << "/" << dst;
  }
}

// Stamps that overlap each other, the way a stroke lays them down, on a canvas wider than one
// cache line per row: each stamp must read what the previous one wrote.
TEST(Stamp, OverlappingStrokeMatchesAPlainBlend) {
  std::mt19937 rng(99);
  const int pw = 64, ph = 64, tw = 300, th = 200;
  auto pen = Texture::Create("pen", pw, ph);
  RandomPen(*pen, rng);
  auto m = Material::Create(Shader::Paint());
  m->SetFloat("_BlendSrc", kBlendSrcAlpha);
  m->SetFloat("_BlendDst", kBlendOneMinusSrcAlpha);
  auto rt = RenderTexture::Create({.width = tw, .height = th});
  RandomBytes(*rt, rng);
  std::vector<uint8_t> expected(rt->rawData().begin(), rt->rawData().end());
  for (int k = 0; k < 120; ++k) {
    const int x = -30 + 3 * k, y = -20 + (k * 7) % 220;
    const int bottom = th - y - ph;
    for (int row = std::max(0, bottom); row < std::min(th, bottom + ph); ++row)
      for (int col = std::max(0, x); col < std::min(tw, x + pw); ++col) {
        const Color32 p = pen->GetPixel(col - x, row - bottom);
        const uint8_t s[4] = {p.r, p.g, p.b, p.a};
        uint8_t* d = &expected[(static_cast<size_t>(row) * tw + col) * 4];
        for (int c = 0; c < 4; ++c)
          d[c] = Reference(d[c], s[c], p.a, kBlendSrcAlpha, kBlendOneMinusSrcAlpha);
      }
    Stamp(*rt, {static_cast<float>(x), static_cast<float>(y), pw, ph}, *pen, *m);
  }
  const auto got = rt->rawData();
  ASSERT_TRUE(std::equal(got.begin(), got.end(), expected.begin()));
}

// At fractional positions and odd scales the cached pen must pick the same texels as shading each
// fragment (a mask of all 255 sends merge drawing down the per-fragment path).
TEST(Stamp, ScaledStampsPickTheSameTexelsAsPerFragmentShading) {
  std::mt19937 rng(5);
  std::uniform_real_distribution<float> pos(-12.f, 40.f), size(0.4f, 45.f);
  auto mask = Texture::Create("mask", 2, 2);
  mask->Fill({0, 0, 0, 255});
  for (int round = 0; round < 200; ++round) {
    auto pen =
        Texture::Create("pen", 1 + static_cast<int>(rng() % 20), 1 + static_cast<int>(rng() % 20));
    RandomBytes(*pen, rng);
    auto plain = Material::Create(Shader::Merge());
    plain->SetFloat("_BlendSrc", kBlendSrcAlpha);
    plain->SetFloat("_BlendDst", kBlendOneMinusSrcAlpha);
    auto masked = std::make_shared<Material>(*plain);
    masked->SetTexture("_MaskTex", mask.get());
    auto a = RenderTexture::Create({.width = 40, .height = 36});
    RandomBytes(*a, rng);
    auto b = RenderTexture::Create({.width = 40, .height = 36});
    std::copy(a->rawData().begin(), a->rawData().end(), b->mutableRawData().begin());
    const Rect r{pos(rng), pos(rng), size(rng), size(rng)};
    Stamp(*a, r, *pen, *plain);
    Stamp(*b, r, *pen, *masked);
    ASSERT_TRUE(std::equal(a->rawData().begin(), a->rawData().end(), b->rawData().begin()))
        << "rect " << r.x << "," << r.y << " " << r.width << "x" << r.height;
  }
}

}  // namespace
}  // namespace cw
