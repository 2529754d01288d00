#include "engine/render/span_raster.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "engine/core/camera.h"
#include "engine/gfx/sprite_renderer.h"
#include "engine/harness/harness.h"
#include "engine/render/draw_list.h"
#include "engine/render/renderer.h"

namespace cw {
namespace {

// 64 x 64: a colour ramp with 8 x 8 blocks, every third one half transparent.
std::shared_ptr<Texture> FineTexture() {
  auto t = Texture::Create("fine", 64, 64);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x)
      t->SetPixel(x, y,
                  {static_cast<uint8_t>(x * 4), static_cast<uint8_t>(y * 4), 90,
                   static_cast<uint8_t>((x / 8 + y / 8) % 3 ? 255 : 128)});
  return t;
}

int Diff(Color32 a, Color32 b) {
  return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

// Both rasterisers draw the same scene: world sprites rotated, scaled, tinted and translucent,
// and overlay triangles with per-vertex colours, on a full and on a letterboxed output.
struct SizeCase {
  int width, height;
};
class SpansMatchSdl : public testing::TestWithParam<SizeCase> {};

TEST_P(SpansMatchSdl, OnASmallScene) {
  const auto [w, h] = GetParam();
  Harness harness;
  // Fine texels only: SDL draws a quad as a rectangle (sampling right) or, when float noise
  // makes it not quite one, as triangles squeezing the texture by a texel; with 64 texels that is
  // under a pixel.
  auto fine = FineTexture();
  auto fineSprite = std::make_shared<Sprite>("f", fine.get(), Rect{0, 0, 64, 64});
  struct Placed {
    Sprite* sprite;
    Vec2 at;
    float degrees;
    Vec2 scale;
    Color tint;
  };
  const std::vector<Placed> placed = {
      {fineSprite.get(), {-5, 1}, 30, {1.8f, 1.8f}, {1, 1, 1, 1}},
      {fineSprite.get(), {-1.5f, -2}, -70, {1.9f, 1.5f}, {1, 0.5f, 0.8f, 0.7f}},
      {fineSprite.get(), {3, 2}, 12, {1.7f, 1.2f}, {0.4f, 1, 1, 1}},
      {fineSprite.get(), {4.2f, -2.3f}, 0, {1.3f, 0.9f}, {1, 1, 1, 0.8f}},
      {fineSprite.get(), {-6.1f, -3.2f}, 0, {0.7f, 1.9f}, {0.6f, 0.9f, 1, 1}},
  };
  harness.BuildScene([&](Scene& s) {
    GameObject* cam = s.CreateObject("Main Camera");
    cam->transform().SetPosition({0, 0, -10});
    cam->AddComponent<Camera>()->backgroundColor = {0.1f, 0.2f, 0.6f, 1};
    int i = 0;
    for (const Placed& p : placed) {
      GameObject* o = s.CreateObject("S" + std::to_string(i));
      o->transform().SetPosition({p.at.x, p.at.y, 0});
      o->transform().SetLocalEulerAngles({0, 0, p.degrees});
      o->transform().SetLocalScale({p.scale.x, p.scale.y, 1});
      auto* r = o->AddComponent<SpriteRenderer>();
      r->sprite = p.sprite;
      r->color = p.tint;
      r->sortingOrder = i++;
    }
  });
  harness.Step();
  auto overlay = [&](DrawList& list) {
    // A translucent plain quad over a sprite, and a gradient triangle over the lot.
    list.AddQuad(nullptr, Affine2::Trs({700, 300}, 20, {1, 1}), {0, 0, 500, 220}, {0, 0, 1, 1},
                 {1, 0.3f, 0.2f, 0.5f});
    const DrawVertex tri[3] = {{{1300, 150}, {0, 0}, {255, 0, 0, 255}},
                               {{1800, 400}, {1, 0}, {0, 255, 0, 200}},
                               {{1450, 950}, {0, 1}, {0, 0, 255, 90}}};
    const int idx[3] = {0, 1, 2};
    list.AddTriangles(nullptr, tri, idx);
  };
  auto sdl = Renderer::CreateHeadless(w, h, SoftwareRaster::kSdl);
  auto spans = Renderer::CreateHeadless(w, h, SoftwareRaster::kSpans);
  ASSERT_TRUE(sdl && spans);
  sdl->AddOverlayPass(overlay);
  spans->AddOverlayPass(overlay);
  sdl->Render();
  spans->Render();

  // SDL's software triangles snap corners to whole pixels, and map u = 1 to the last texel's
  // start instead of its end (a texel's width off at the far side, about a pixel on sprites this
  // size): edges and texel boundaries may sit up to two pixels apart. So a pixel matches when it is
  // within a few levels of the reference pixel or of one at most two pixels away.
  // The ramp climbs 4 levels a texel and shrunk sprites skip up to three texels a pixel.
  constexpr int kTolerance = 12;
  const Color32 background = sdl->ReadPixel(0, h / 2);
  int drawn = 0, shifted = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const Color32 ref = sdl->ReadPixel(x, y), got = spans->ReadPixel(x, y);
      if (Diff(ref, background) > 3) ++drawn;
      if (Diff(ref, got) <= kTolerance) continue;
      bool nearby = false;
      for (int dy = -2; dy <= 2 && !nearby; ++dy)
        for (int dx = -2; dx <= 2 && !nearby; ++dx)
          nearby = Diff(sdl->ReadPixel(x + dx, y + dy), got) <= kTolerance && x + dx >= 0 &&
                   y + dy >= 0 && x + dx < w && y + dy < h;
      ASSERT_TRUE(nearby) << "pixel (" << x << ", " << y << ") at " << w << "x" << h << ": "
                          << int(got.r) << "," << int(got.g) << "," << int(got.b) << " against "
                          << int(ref.r) << "," << int(ref.g) << "," << int(ref.b);
      ++shifted;
    }
  EXPECT_GT(drawn, w * h / 8);     // the scene covers a good part of the frame
  EXPECT_LT(shifted, drawn / 10);  // and the two agree away from edges
}

INSTANTIATE_TEST_SUITE_P(Outputs, SpansMatchSdl,
                         testing::Values(SizeCase{960, 540}, SizeCase{480, 360}));

// SDL's software triangles never show a texture's last column or row (u = 1 lands on texel
// w - 1); ours show every texel, as SDL's rectangles and a GPU do.
TEST(SpanRaster, RotatedQuadShowsEveryTexel) {
  Harness harness;
  auto tex = Texture::Create("quads", 2, 2);
  const Color32 bl{230, 20, 20, 255}, br{20, 220, 20, 255}, tl{20, 20, 230, 255},
      tr{240, 240, 240, 255};
  tex->SetPixel(0, 0, bl);
  tex->SetPixel(1, 0, br);
  tex->SetPixel(0, 1, tl);
  tex->SetPixel(1, 1, tr);
  auto sprite = std::make_shared<Sprite>("q", tex.get(), Rect{0, 0, 2, 2}, Vec2{0.5f, 0.5f},
                                         0.5f);  // 4 x 4 units
  harness.BuildScene([&](Scene& s) {
    GameObject* cam = s.CreateObject("Main Camera");
    cam->transform().SetPosition({0, 0, -10});
    cam->AddComponent<Camera>();
    GameObject* o = s.CreateObject("Q");
    o->transform().SetLocalEulerAngles({0, 0, 45});
    o->AddComponent<SpriteRenderer>()->sprite = sprite.get();
  });
  harness.Step();
  auto r = Renderer::CreateHeadless(960, 540);
  r->Render();
  // Quarter centres, one unit from the middle along the rotated axes; 50 px per unit here.
  const float d = std::sqrt(0.5f);
  auto at = [&](float wx, float wy) {
    return r->ReadPixel(static_cast<int>(480 + wx * 50), static_cast<int>(270 + wy * 50));
  };
  EXPECT_EQ(at(0, -2 * d), bl);  // (-1, -1) rotated by 45 degrees
  EXPECT_EQ(at(2 * d, 0), br);
  EXPECT_EQ(at(-2 * d, 0), tl);
  EXPECT_EQ(at(0, 2 * d), tr);
}

struct Frame {
  int w, h;
  std::vector<uint32_t> pixels;
  Frame(int width, int height, uint32_t fill) : w(width), h(height), pixels(width * height, fill) {}
  RasterTarget Target(int x0 = 0, int y0 = 0, int x1 = -1, int y1 = -1) {
    return {pixels.data(), w, w, h, x0, y0, x1 < 0 ? w : x1, y1 < 0 ? h : y1};
  }
};

// Quads made of two triangles, and quads side by side: the fill rule draws every covered pixel
// exactly once, so a translucent quad shows no seam (a doubled diagonal or a gap).
TEST(SpanRaster, SharedEdgesDrawOnce) {
  struct Case {
    const char* name;
    float degrees, scale;
    Vec2 at;
  };
  const Case cases[] = {{"whole pixels", 0, 20, {10, 10}},
                        {"half pixels", 0, 17.5f, {10.5f, 9.5f}},
                        {"rotated", 33, 19.3f, {40.2f, 3.7f}},
                        {"steep", 81, 13, {50, 12.1f}}};
  for (const Case& c : cases) {
    Frame f(96, 96, 0xff000000);
    const Affine2 m = Affine2::Trs(c.at, c.degrees, {c.scale, c.scale});
    const RasterTarget target = f.Target();
    // A 3 x 2 grid of unit quads, each two triangles, half transparent white.
    for (int gy = 0; gy < 2; ++gy)
      for (int gx = 0; gx < 3; ++gx) {
        RasterVertex q[4];
        const Vec2 corners[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        for (int k = 0; k < 4; ++k) {
          const Vec2 p = m.Apply({corners[k].x + gx, corners[k].y + gy});
          q[k] = {p.x, p.y, 0, 0, {255, 255, 255, 128}};
        }
        RasterTriangle(target, nullptr, q[0], q[1], q[2]);
        RasterTriangle(target, nullptr, q[0], q[2], q[3]);
      }
    // Exactly the pixels whose centre lies inside the 3 x 2 rectangle are covered, once each: a
    // gap along an inner edge shows as an unblended pixel inside. Only centres on the outer edge
    // itself (within 0.02 px, the rounding of the edge equations) are left to the top-left rule.
    const Vec2 o = m.Apply({0, 0}), eu = m.ApplyVector({1, 0}), ev = m.ApplyVector({0, 1});
    const float det = eu.x * ev.y - eu.y * ev.x;
    int covered = 0, inside = 0;
    for (int y = 0; y < f.h; ++y)
      for (int x = 0; x < f.w; ++x) {
        const uint32_t r = f.pixels[y * f.w + x] >> 16 & 255;
        ASSERT_TRUE(r == 0 || r == 128) << c.name << ": pixel " << x << ", " << y << " blended " << r;
        covered += r == 128;
        const float px = x + 0.5f - o.x, py = y + 0.5f - o.y;
        const float u = (px * ev.y - py * ev.x) / det, v = (eu.x * py - eu.y * px) / det;
        const float edge = c.scale * std::min({std::fabs(u), std::fabs(u - 3), std::fabs(v),
                                               std::fabs(v - 2)});
        const bool in = u > 0 && u < 3 && v > 0 && v < 2;
        const float near = 0.02f / c.scale;
        if (edge < 0.02f && u >= -near && u <= 3 + near && v >= -near && v <= 2 + near) continue;
        inside += in;
        EXPECT_EQ(r == 128, in) << c.name << ": pixel " << x << ", " << y;
      }
    EXPECT_GE(covered, inside) << c.name;
    EXPECT_GT(inside, static_cast<int>(5 * c.scale * c.scale)) << c.name << ": the grid is on the frame";
  }
}

// Bands split the target, clip rectangles cut triangles: neither changes a pixel of what is drawn.
TEST(SpanRaster, BandsAndClipsChangeNothingInside) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> pos(-20, 140), unit(0, 1);
  std::uniform_int_distribution<int> byte(0, 255);
  std::vector<uint32_t> texels(16 * 8);
  for (uint32_t& t : texels) t = static_cast<uint32_t>(byte(rng)) << 24 | rng() % 0xffffff;
  std::vector<RasterItem> items(60);
  for (size_t i = 0; i < items.size(); ++i) {
    if (i % 3) items[i].texture = {texels.data(), 16, 8};
    for (RasterVertex& v : items[i].corners) {
      const uint8_t a = static_cast<uint8_t>(byte(rng));
      v = {pos(rng), pos(rng), unit(rng), unit(rng),
           i % 2 ? Color32{255, 255, 255, 255}
                 : Color32{static_cast<uint8_t>(byte(rng)), 200, 100, a}};
    }
  }
  Frame one(120, 130, 0xff204060), many(120, 130, 0xff204060), clipped(120, 130, 0xff204060);
  RasterItems(one.Target(), items, 1);
  RasterItems(many.Target(), items, 7);
  EXPECT_EQ(one.pixels, many.pixels);
  RasterItems(clipped.Target(13, 21, 101, 77), items, 3);
  for (int y = 0; y < 130; ++y)
    for (int x = 0; x < 120; ++x) {
      const bool inside = x >= 13 && x < 101 && y >= 21 && y < 77;
      ASSERT_EQ(clipped.pixels[y * 120 + x], inside ? one.pixels[y * 120 + x] : 0xff204060u)
          << x << ", " << y;
    }
  // A list of areas in one round: small tiles, touching, two of every three kept, so that
  // triangles' edges run near some area's border; plus thin ones, one hanging off the target and
  // one past its clip. Inside any area the whole drawing's pixels, outside them nothing written,
  // for one thread and for several.
  std::vector<RasterArea> areas = {{0, 0, 120, 1}, {-10, 1, 3, 20}, {100, 120, 200, 200}};
  for (int y = 20, k = 0; y + 5 <= 120; y += 5)
    for (int x = 3; x + 7 <= 120; x += 7, ++k)
      if (k % 3) areas.push_back({x, y, x + 7, y + 5});
  // Axis-aligned quads too: their straight edges fill whole columns and rows next to a border.
  std::vector<RasterItem> all = items;
  for (int q = 0; q < 24; ++q) {
    const float x = pos(rng), y = pos(rng), w = 2 + 30 * unit(rng), h = 2 + 30 * unit(rng);
    const Color32 c{static_cast<uint8_t>(byte(rng)), 90, 200, 180};
    all.push_back({{}, {{x, y, 0, 0, c}, {x + w, y, 1, 0, c}, {x + w, y + h, 1, 1, c}}});
    all.push_back({{}, {{x, y, 0, 0, c}, {x + w, y + h, 1, 1, c}, {x, y + h, 0, 1, c}}});
  }
  Frame whole(120, 130, 0xff204060);
  RasterItems(whole.Target(), all, 1);
  for (int threads : {1, 7}) {
    RasterPool pool(threads);
    Frame parts(120, 130, 0xff204060);
    RasterItemsIn(parts.Target(0, 0, 115, 125), all, areas, pool);
    for (int y = 0; y < 130; ++y)
      for (int x = 0; x < 120; ++x) {
        bool inside = false;
        for (const RasterArea& a : areas)
          inside |= x >= a.x0 && x < a.x1 && y >= a.y0 && y < a.y1 && x < 115 && y < 125;
        ASSERT_EQ(parts.pixels[y * 120 + x], inside ? whole.pixels[y * 120 + x] : 0xff204060u)
            << x << ", " << y << " on " << threads << " threads";
      }
  }
}

// Rows whose ends are transparent: with the rows' visible columns given, the pixels that would
// read only columns outside them are not drawn at all, and the picture is the one drawn without
// them: quads scaled up and down, mirrored, one column stretched, hanging off the texture
// (clamped edge texels), tinted per corner, under clips. Columns given wider than the texels
// change nothing either; texels outside the given columns are never read.
TEST(SpanRaster, RowsVisibleColumnsSkipOnlyTransparentTexels) {
  std::mt19937 rng(23);
  constexpr int kTw = 40, kTh = 12;
  std::vector<uint32_t> texels(kTw * kTh, 0);
  std::vector<int32_t> exact(2 * kTh), wide(2 * kTh);
  for (int y = 0; y < kTh; ++y) {
    // Empty rows, rows reaching either edge, and rows with a gap inside.
    int first = static_cast<int>(rng() % kTw), last = static_cast<int>(rng() % kTw);
    if (y % 4 == 0) first = 0;
    if (y % 5 == 1) last = kTw - 1;
    if (y == 3) first = 1, last = 0;
    for (int x = first; x <= last; ++x)
      if (x == first || x == last || (x + y) % 7)
        texels[y * kTw + x] = (100u + 20u * (x % 8)) << 24 | (rng() & 0xffffff);
    exact[2 * y] = first, exact[2 * y + 1] = last;
    wide[2 * y] = first > last ? kTw : std::max(0, first - 3);
    wide[2 * y + 1] = first > last ? -1 : std::min(kTw - 1, last + 2);
  }
  std::vector<RasterItem> items;
  const float scales[] = {0.37f, 1.f, 2.6f, -1.8f};  // negative: mirrored along the row
  for (int i = 0; i < 48; ++i) {
    const float sx = scales[i % 4], sy = 1.f + (i % 3) * 1.3f;
    const float x = static_cast<float>(rng() % 200) - 20, y = static_cast<float>(rng() % 90) - 10;
    float u0 = (i % 5 == 0) ? -0.2f : 0.f, u1 = (i % 7 == 0) ? 1.3f : 1.f;
    if (i % 6 == 5) u0 = u1 = 0.1f + 0.2f * (i % 5);  // one column stretched along the row
    const float w = kTw * sx, h = kTh * sy;
    const RasterVertex quad[4] = {{x, y, u0, 0, {255, 255, 255, 255}},
                                  {x + w, y, u1, 0, {200, 255, 90, 255}},
                                  {x + w, y + h, u1, 1, {255, 255, 255, 180}},
                                  {x, y + h, u0, 1, {255, 120, 255, 255}}};
    const bool tinted = i % 2;
    for (int half = 0; half < 2; ++half) {
      RasterItem item;
      item.texture = {texels.data(), kTw, kTh};
      const int k[2][3] = {{0, 1, 2}, {0, 2, 3}};
      for (int c = 0; c < 3; ++c) {
        item.corners[c] = quad[k[half][c]];
        if (!tinted) item.corners[c].color = {255, 255, 255, 255};
      }
      items.push_back(item);
    }
  }
  auto draw = [&](const int32_t* spans, const std::vector<uint32_t>& tex) {
    Frame f(220, 130, 0xff405060);
    for (size_t i = 0; i < items.size(); ++i) {
      RasterItem it = items[i];
      it.texture.pixels = tex.data();
      it.texture.rowSpans = spans;
      RasterTriangle(i % 3 ? f.Target() : f.Target(7, 5, 201, 117), &it.texture, it.corners[0],
                     it.corners[1], it.corners[2]);
    }
    return f.pixels;
  };
  const std::vector<uint32_t> plain = draw(nullptr, texels);
  int drawn = 0;
  for (uint32_t p : plain) drawn += p != 0xff405060u;
  EXPECT_GT(drawn, 220 * 130 / 4);
  EXPECT_EQ(draw(exact.data(), texels), plain);
  EXPECT_EQ(draw(wide.data(), texels), plain);
  // Every texel outside the given columns made opaque: none of them shows.
  std::vector<uint32_t> poisoned = texels;
  for (int y = 0; y < kTh; ++y)
    for (int x = 0; x < kTw; ++x)
      if (x < exact[2 * y] || x > exact[2 * y + 1]) poisoned[y * kTw + x] = 0xffff00ffu;
  EXPECT_EQ(draw(exact.data(), poisoned), plain);
  EXPECT_NE(draw(nullptr, poisoned), plain) << "the poisoned texels show when read";
}

// The paired-channel blend against SDL's formula written out one channel at a time.
TEST(SpanRaster, BlendIsSdlsIntegerOver) {
  std::mt19937 rng(3);
  for (int i = 0; i < 200000; ++i) {
    const uint32_t src = rng(), dst = rng();
    const uint32_t a = src >> 24;
    uint32_t want = 0;
    for (int shift : {0, 8, 16}) {
      const uint32_t s = (src >> shift & 255) * a / 255, d = dst >> shift & 255;
      want |= (s + (255 - a) * d / 255) << shift;
    }
    want |= (a + (255 - a) * (dst >> 24) / 255) << 24;
    ASSERT_EQ(BlendOver(dst, src), want) << std::hex << src << " over " << dst;
  }
}

// Every wide level (the compiler-vectorised portable one too) against the one-pixel loop on the same random triangles: textures opaque,
// transparent, mixed or random in alpha; white, uniform and per-corner tints; unscaled
// axis-aligned quads (read straight from the texture), mirrored and off-texture ones (clamped),
// spans from one pixel to several chunks; all under random clips.
TEST(SpanRaster, WideLevelsDrawTheScalarBits) {
  struct LevelReset {
    RasterSimd was = CurrentRasterSimd();
    ~LevelReset() { SetRasterSimd(was); }
  } reset;
  std::mt19937 rng(11);
  std::uniform_int_distribution<int> byte(0, 255);
  auto u8 = [&] { return static_cast<uint8_t>(byte(rng)); };
  auto real = [&](float lo, float hi) {
    return std::uniform_real_distribution<float>(lo, hi)(rng);
  };

  struct Tex {
    int w, h;
    std::vector<uint32_t> texels;
  };
  std::vector<Tex> textures;
  const int sizes[][2] = {{1, 1}, {7, 5}, {64, 64}, {200, 3}};
  for (const auto& size : sizes)
    for (int alphaKind = 0; alphaKind < 4; ++alphaKind) {
      Tex t{size[0], size[1], {}};
      for (int i = 0; i < t.w * t.h; ++i) {
        const uint32_t alpha = alphaKind == 0   ? 255u
                               : alphaKind == 1 ? 0u
                               : alphaKind == 2 ? (i % 3 ? 255u : 128u)
                                                : static_cast<uint32_t>(byte(rng));
        t.texels.push_back(alpha << 24 | (rng() & 0xffffff));
      }
      textures.push_back(std::move(t));
    }

  std::vector<RasterItem> items;
  for (int i = 0; i < 600; ++i) {
    RasterItem item;
    const Tex* tex = i % 5 == 4 ? nullptr : &textures[rng() % textures.size()];
    if (tex) item.texture = {tex->texels.data(), tex->w, tex->h};
    const int tintKind = i % 3;  // white, one colour, a colour per corner
    const Color32 one{u8(), u8(), u8(), i % 2 ? u8() : uint8_t{255}};
    for (RasterVertex& v : item.corners)
      v.color = tintKind == 0   ? Color32{255, 255, 255, 255}
                : tintKind == 1 ? one
                                : Color32{u8(), u8(), u8(), u8()};
    if (i % 4 == 0 && tex) {
      // An axis-aligned quad half, one texel per pixel, possibly hanging off the texture.
      const float x = std::floor(real(-30, 250)), y = std::floor(real(-10, 140));
      const float w = static_cast<float>(tex->w), h = static_cast<float>(tex->h);
      const float u0 = std::floor(real(-3, 3)) / w, v0 = std::floor(real(-3, 3)) / h;
      const RasterVertex quad[4] = {{x, y, u0, v0},
                                    {x + w, y, u0 + 1, v0},
                                    {x + w, y + h, u0 + 1, v0 + 1},
                                    {x, y + h, u0, v0 + 1}};
      const bool second = i % 8 == 4;
      for (int k = 0; k < 3; ++k) {
        const RasterVertex& q = quad[second ? (k == 0 ? 0 : k + 1) : k];
        item.corners[k].x = q.x;
        item.corners[k].y = q.y;
        item.corners[k].u = q.u;
        item.corners[k].v = q.v;
      }
    } else {
      const float cx = real(-20, 260), cy = real(-20, 160), size = real(0.5f, 150);
      for (RasterVertex& v : item.corners) {
        v.x = cx + real(-size, size);
        v.y = cy + real(-size, size);
        v.u = real(-0.3f, 1.3f);
        v.v = real(-0.3f, 1.3f);
      }
    }
    items.push_back(item);
  }

  constexpr int kW = 240, kH = 150;
  auto draw = [&](RasterSimd level) {
    EXPECT_TRUE(SetRasterSimd(level));
    std::mt19937 clipRng(5);  // the same clips for every level
    Frame f(kW, kH, 0xff304050);
    for (size_t i = 0; i < items.size(); ++i) {
      const int x0 = static_cast<int>(clipRng() % 60), y0 = static_cast<int>(clipRng() % 40);
      const RasterTarget target = i % 3 ? f.Target() : f.Target(x0, y0, kW - x0 / 2, kH - y0 / 2);
      const RasterItem& it = items[i];
      RasterTriangle(target, it.texture.pixels ? &it.texture : nullptr, it.corners[0],
                     it.corners[1], it.corners[2]);
    }
    return f.pixels;
  };
  const std::vector<uint32_t> reference = draw(RasterSimd::kScalar);
  int blended = 0;
  for (uint32_t p : reference) blended += p != 0xff304050u;
  EXPECT_GT(blended, kW * kH / 2);
  int wideLevels = 0;
  for (RasterSimd level :
       {RasterSimd::kPortable, RasterSimd::kSse2, RasterSimd::kAvx2, RasterSimd::kNeon}) {
    if (!SetRasterSimd(level)) continue;  // not this CPU family, or the CPU lacks it
    ++wideLevels;
    const std::vector<uint32_t> wide = draw(level);
    for (int p = 0; p < kW * kH; ++p)
      ASSERT_EQ(wide[p], reference[p])
          << "level " << static_cast<int>(level) << " at (" << p % kW << ", " << p / kW << ")";
  }
#if defined(__x86_64__) || defined(__aarch64__)
  EXPECT_GE(wideLevels, 1) << "no vector level was compared on a CPU family that has one";
#endif
}
}  // namespace
}  // namespace cw
