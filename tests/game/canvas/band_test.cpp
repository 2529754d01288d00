// The round-capped band of VectorGraphicDraw, filled as spans, against the triangle strip and
// quad drawn one triangle at a time, on the washing layers' pens and blends: same pixels, same
// dirty rectangle, for strokes short and long, in every direction, clipped or not.

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "engine/gfx/graphics.h"
#include "engine/gfx/material.h"
#include "engine/gfx/render_texture.h"
#include "engine/gfx/shader.h"
#include "game/canvas/brush_stroke.h"

namespace {

using cw::Color;
using cw::GfxVertex;
using cw::Vec2;
using cw::Vec3;

constexpr int kW = 512, kH = 384;

// The band as it was drawn before the span fill: a strip of caps and sides, then one quad.
void ReferenceBand(Vec3 current, Vec3 prev, float r, Color colour, const cw::Material* m) {
  const Vec2 p = prev.xy(), c = current.xy();
  auto vert = [&](Vec2 pos) { return GfxVertex{pos, {0.5f, 0.5f}, colour}; };
  std::vector<GfxVertex> strip;
  for (float a = -0.2f; a + 0.2f < 6.28318f; a += 0.2f) {
    const Vec2 e0{std::sin(a), std::cos(a)}, e1{std::sin(a + 0.2f), std::cos(a + 0.2f)};
    for (const Vec2 q : {p, p + e0 * r, p + e1 * r, c, c + e0 * r, c + e1 * r})
      strip.push_back(vert(q));
  }
  cw::Graphics::DrawTriangleStrip(strip, m);
  const Vec3 d = current - prev;
  const float len = std::sqrt(d.x * d.x + d.y * d.y);
  const Vec2 n{d.x / len, d.y / len};
  const GfxVertex quad[] = {vert(p + Vec2{-r * n.y, r * n.x}), vert(p + Vec2{r * n.y, -r * n.x}),
                            vert(c + Vec2{r * n.y, -r * n.x}), vert(c + Vec2{-r * n.y, r * n.x})};
  cw::Graphics::DrawQuads(quad, m);
}

struct Mode {
  const char* name;
  int src, dst;
  Color colour;
};

// The layers' pens (scribble reveal, erase, plain paint) and two translucent ones, under which
// a pixel covered by several of the strip's triangles shows each blend.
const Mode kModes[] = {
    {"scribble", cw::kBlendSrcAlpha, cw::kBlendOne, {1, 0, 0, 1}},
    {"erase", cw::kBlendZero, cw::kBlendOneMinusSrcAlpha, {1, 0, 0, 1}},
    {"paint over", cw::kBlendSrcAlpha, cw::kBlendOneMinusSrcAlpha, {0.2f, 0.6f, 1, 1}},
    {"translucent line", cw::kBlendSrcAlpha, cw::kBlendOneMinusSrcAlpha, {0.9f, 0.3f, 0.1f, 0.35f}},
    {"faint additive", cw::kBlendSrcAlpha, cw::kBlendOne, {0.1f, 0.2f, 0.3f, 0.2f}},
};

struct Segment {
  Vec3 prev, current;
  float brushScale;
  int pen;  // pen width; 0: no pen texture (radius = brush scale)
  bool drawOutside;
};

const Segment kSegments[] = {
    {{200, 150, 0}, {205, 150, 0}, 1.5f, 128, false},          // a 5-pixel shower step
    {{60.3f, 80.7f, 0}, {460.1f, 300.2f, 0}, 1.5f, 128, false},  // 400+ pixels, diagonal
    {{256, 40, 0}, {256, 340, 0}, 1.0f, 128, false},           // vertical on whole pixels
    {{30, 192.5f, 0}, {480, 192.5f, 0}, 1.25f, 128, false},    // horizontal on a pixel centre
    {{300.25f, 200.75f, 0}, {299.5f, 201.125f, 0}, 1.25f, 128, false},  // under a pixel
    {{-40, -30, 0}, {60, 20, 0}, 1.0f, 128, false},            // starts off the canvas
    {{500, 370, 0}, {600, 450, 0}, 1.5f, 128, true},           // ends off it, drawn outside
    {{100, 100, 0}, {140, 60, 0}, 1.f, 4, false},              // a tiny pen
    {{10.5f, 10.5f, 0}, {20.2f, 380.9f, 0}, 0.7f, 0, false},   // no pen: radius 0.7
    {{250, 190, 0}, {262, 195, 0}, 4.f, 128, false},           // wider than the canvas
};

TEST(BandFill, SpansMatchTheTriangleStripOnTheLayersPensAndBlends) {
  std::mt19937 rng(7);
  std::vector<uint8_t> start(static_cast<size_t>(kW) * kH * 4);
  for (auto& b : start) b = static_cast<uint8_t>(rng());
  for (const Mode& mode : kModes) {
    auto m = cw::Material::Create(cw::Shader::Paint());
    m->SetFloat("_BlendSrc", static_cast<float>(mode.src));
    m->SetFloat("_BlendDst", static_cast<float>(mode.dst));
    m->SetColor(mode.colour);
    for (size_t s = 0; s < std::size(kSegments); ++s) {
      const Segment& seg = kSegments[s];
      auto pen = seg.pen ? cw::Texture::Create("pen", seg.pen, seg.pen) : nullptr;
      const float r = pen ? seg.brushScale * seg.pen * 0.5f : seg.brushScale;
      auto draw = [&](bool spans) {
        auto rt = cw::RenderTexture::Create({.width = kW, .height = kH});
        std::copy(start.begin(), start.end(), rt->mutableRawData().begin());
        rt->TakeDirtyRect();
        cw::Graphics::SetSpanFill(spans);
        cw::Graphics::PushState();
        cw::Graphics::SetActive(rt.get());
        cw::Graphics::LoadPixelProjection(kW, kH);
        if (spans) {
          brush::Band band{pen.get(), m.get(), seg.brushScale, mode.colour, seg.drawOutside,
                           {0, 0, kW, kH}};
          EXPECT_TRUE(brush::VectorGraphicDraw(seg.current, seg.prev, band));
        } else {
          ReferenceBand(seg.current, seg.prev, r, mode.colour, m.get());
        }
        cw::Graphics::PopState();
        cw::Graphics::SetSpanFill(true);
        return rt;
      };
      const auto ref = draw(false), got = draw(true);
      const std::string what = std::string(mode.name) + ", segment " + std::to_string(s);
      ASSERT_NE(ref->dirtyRect(), cw::PixelRect{}) << what << ": the band must show";
      EXPECT_EQ(got->dirtyRect(), ref->dirtyRect()) << what;
      const auto a = got->rawData(), b = ref->rawData();
      size_t differ = 0, first = a.size();
      for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i]) {
          ++differ;
          first = std::min(first, i);
        }
      EXPECT_EQ(differ, 0u) << what << ": first at pixel " << first / 4 % kW << ","
                            << first / 4 / kW;
    }
  }
}

}  // namespace
