// Flat triangle lists drawn as spans against the per-triangle fill they must match bit for bit:
// random triangles of every size and orientation (shared edges, slivers, clipped), drawn over
// random pixels through every blend factor pair, so pixels under several triangles show whether
// each of them blended once. CMake runs these once more per narrower blend loop (CW_GFX_BLEND).

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "engine/gfx/graphics.h"
#include "engine/gfx/material.h"
#include "engine/gfx/render_texture.h"
#include "engine/gfx/shader.h"

namespace cw {
namespace {

constexpr int kFactors[] = {kBlendZero, kBlendOne, kBlendSrcAlpha, kBlendOneMinusSrcAlpha};

struct Fill {
  std::vector<uint8_t> pixels;
  PixelRect dirty;
};

Fill Draw(bool spans, const std::vector<uint8_t>& start, int w, int h, Vec2 projection,
          const std::vector<GfxVertex>& v, const std::vector<uint32_t>& idx, const Material& m) {
  auto rt = RenderTexture::Create({.width = w, .height = h});
  std::copy(start.begin(), start.end(), rt->mutableRawData().begin());
  rt->TakeDirtyRect();
  Graphics::SetSpanFill(spans);
  Graphics::PushState();
  Graphics::SetActive(rt.get());
  Graphics::LoadPixelProjection(projection.x, projection.y);
  Graphics::DrawTriangles(v, idx, &m);
  Graphics::PopState();
  Graphics::SetSpanFill(true);
  return {std::vector<uint8_t>(rt->rawData().begin(), rt->rawData().end()), rt->dirtyRect()};
}

TEST(SpanFill, RandomTriangleListsMatchThePerTriangleFill) {
  std::mt19937 rng(12);
  std::uniform_real_distribution<float> unit(0.f, 1.f);
  for (int round = 0; round < 400; ++round) {
    const int w = 1 + static_cast<int>(rng() % 120), h = 1 + static_cast<int>(rng() % 80);
    std::vector<uint8_t> start(static_cast<size_t>(w) * h * 4);
    for (auto& b : start) b = static_cast<uint8_t>(rng());
    // A fan around one point and loose triangles: shared edges and overlaps both occur.
    std::vector<GfxVertex> v;
    std::vector<uint32_t> idx;
    const Color colour{unit(rng), unit(rng), unit(rng), round % 3 == 0 ? 1.f : unit(rng)};
    auto point = [&] {
      // Some corners on whole or half pixels (at unit projection), where the fill rule decides.
      const float snap = round % 4 == 1 ? 2.f : 0.f;
      float x = unit(rng) * (w + 40) - 20, y = unit(rng) * (h + 40) - 20;
      if (snap > 0) {
        x = std::round(x * snap) / snap;
        y = std::round(y * snap) / snap;
      }
      return GfxVertex{{x, y}, {0.5f, 0.5f}, colour};
    };
    const GfxVertex centre = point();
    const int spokes = 3 + static_cast<int>(rng() % 12);
    const float radius = 1 + unit(rng) * 60;
    v.push_back(centre);
    for (int k = 0; k <= spokes; ++k) {
      const float a = 6.2831853f * k / spokes;
      v.push_back({{centre.position.x + radius * std::sin(a), centre.position.y + radius * std::cos(a)},
                   {0.5f, 0.5f},
                   colour});
      if (k > 0) idx.insert(idx.end(), {0u, static_cast<uint32_t>(k), static_cast<uint32_t>(k + 1)});
    }
    for (int k = 0; k < 6; ++k) {
      const uint32_t base = static_cast<uint32_t>(v.size());
      for (int c = 0; c < 3; ++c) v.push_back(point());
      idx.insert(idx.end(), {base, base + 1, base + 2});
    }
    // The fan again, reversed: every covered pixel at least twice.
    const size_t fan = 3 * static_cast<size_t>(spokes);
    for (size_t k = 0; k < fan; k += 3) idx.insert(idx.end(), {idx[k + 2], idx[k + 1], idx[k]});

    auto m = Material::Create(Shader::Paint());
    const int src = kFactors[rng() % 4], dst = kFactors[rng() % 4];
    m->SetFloat("_BlendSrc", static_cast<float>(src));
    m->SetFloat("_BlendDst", static_cast<float>(dst));
    // Half the rounds through a projection that is not the target's size.
    const Vec2 projection = round % 2 ? Vec2{static_cast<float>(w), static_cast<float>(h)}
                                      : Vec2{w * (0.5f + unit(rng)), h * (0.5f + unit(rng))};
    const Fill ref = Draw(false, start, w, h, projection, v, idx, *m);
    const Fill got = Draw(true, start, w, h, projection, v, idx, *m);
    ASSERT_EQ(got.dirty, ref.dirty) << "round " << round;
    for (size_t i = 0; i < ref.pixels.size(); ++i)
      ASSERT_EQ(got.pixels[i], ref.pixels[i])
          << "round " << round << " on " << w << "x" << h << ": pixel " << i / 4 % w << ","
          << i / 4 / w << " channel " << i % 4 << ", factors " << src << "/" << dst;
  }
}

TEST(SpanFill, MixedColoursAndBadIndicesFallBackOrRefuse) {
  auto rt = RenderTexture::Create({.width = 8, .height = 8});
  rt->Fill({0, 0, 0, 0});
  auto m = Material::Create(Shader::Paint());
  Graphics::PushState();
  Graphics::SetActive(rt.get());
  Graphics::LoadPixelProjection(8, 8);
  // Two colours in one list: drawn triangle by triangle, each with its own colour.
  const std::vector<GfxVertex> v = {{{0, 0}, {0.5f, 0.5f}, {1, 0, 0, 1}},
                                    {{8, 0}, {0.5f, 0.5f}, {1, 0, 0, 1}},
                                    {{0, 8}, {0.5f, 0.5f}, {1, 0, 0, 1}},
                                    {{8, 8}, {0.5f, 0.5f}, {0, 0, 1, 1}},
                                    {{8, 0}, {0.5f, 0.5f}, {0, 0, 1, 1}},
                                    {{0, 8}, {0.5f, 0.5f}, {0, 0, 1, 1}}};
  Graphics::DrawTriangles(v, std::vector<uint32_t>{0, 1, 2, 3, 4, 5}, m.get());
  // Top left is red, bottom right blue (storage rows from the bottom).
  EXPECT_EQ(rt->GetPixel(0, 7), (Color32{255, 0, 0, 255}));
  EXPECT_EQ(rt->GetPixel(7, 0), (Color32{0, 0, 255, 255}));
  rt->Fill({9, 9, 9, 9});
  Graphics::DrawTriangles(v, std::vector<uint32_t>{0, 1, 6}, m.get());
  EXPECT_EQ(rt->GetPixel(1, 6), (Color32{9, 9, 9, 9}));  // index 6 is past the end: nothing drawn
  Graphics::PopState();
}

}  // namespace
}  // namespace cw
