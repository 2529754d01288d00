#include "engine/render/span_raster.h"

#include <algorithm>
#include <cmath>
#include <thread>
#include <vector>

namespace cw {

namespace {

// Edges are tested on a 1/16 pixel grid: enough for smooth edges, and small enough that every
// edge product fits in 64 bits for any vertex within kLimit.
constexpr int kSubBits = 4;
constexpr int64_t kSub = 1 << kSubBits;
constexpr float kLimit = 1 << 20;
constexpr double kFix = 65536.0;  // texture and colour steps are 16.16 fixed point

// x / 255 rounded down, exact for x <= 255 * 255 (SDL divides the same way).
inline uint32_t Div255(uint32_t x) { return (x + 1 + (x >> 8)) >> 8; }
// The same on two 16-bit lanes at once (bits 0-15 and 16-31).
inline uint32_t Div255Lanes(uint32_t x) {
  return ((x + 0x00010001u + ((x >> 8) & 0x00ff00ffu)) >> 8) & 0x00ff00ffu;
}

inline uint32_t Modulate(uint32_t t, uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
  return Div255((t >> 24) * a) << 24 | Div255(((t >> 16) & 255) * r) << 16 |
         Div255(((t >> 8) & 255) * g) << 8 | Div255((t & 255) * b);
}

// SDL premultiplies the source, then adds the destination scaled by 1 - a, each step rounded
// down; red and blue, green and alpha go through in pairs. (Exact for a = 0 too, which is rare
// enough not to be worth a branch; opaque texels are common.)
inline uint32_t Blend(uint32_t dst, uint32_t src) {
  const uint32_t a = src >> 24;
  if (a == 255) return src;
  const uint32_t inv = 255 - a;
  const uint32_t srcRb = Div255Lanes((src & 0x00ff00ffu) * a);
  const uint32_t srcAg = a << 16 | Div255(((src >> 8) & 255) * a);
  const uint32_t dstRb = Div255Lanes((dst & 0x00ff00ffu) * inv);
  const uint32_t dstAg = Div255Lanes(((dst >> 8) & 0x00ff00ffu) * inv);
  return (srcRb + dstRb) | (srcAg + dstAg) << 8;
}

inline int64_t FloorToFix(double v) { return static_cast<int64_t>(std::floor(v * kFix + 0.5)); }

enum class Shade { kTexture, kTextureTint, kTextureGradient, kSolid, kGradient };

// What a span needs besides its row and extent: 16.16 texel coordinates and colours at its first
// pixel and their steps per pixel.
struct SpanState {
  const uint32_t* texels = nullptr;
  int64_t texW = 0, texH = 0;
  int64_t s = 0, t = 0, ds = 0, dt = 0;
  uint32_t tint[4] = {255, 255, 255, 255};  // r, g, b, a
  uint32_t solid = 0;
  int32_t col[4] = {}, dcol[4] = {};
};

inline uint32_t Channel(int32_t fixed) {
  return static_cast<uint32_t>(std::clamp(fixed >> 16, 0, 255));
}

template <Shade kShade>
void DrawSpan(uint32_t* row, int x0, int x1, SpanState st) {
  if constexpr (kShade == Shade::kSolid) {
    if (st.solid >> 24 == 255) {
      std::fill(row + x0, row + x1, st.solid);
    } else {
      for (int x = x0; x < x1; ++x) row[x] = Blend(row[x], st.solid);
    }
    return;
  }
  for (int x = x0; x < x1; ++x) {
    uint32_t src;
    if constexpr (kShade == Shade::kGradient) {
      src = Channel(st.col[3]) << 24 | Channel(st.col[0]) << 16 | Channel(st.col[1]) << 8 |
            Channel(st.col[2]);
    } else {
      const int64_t ix = std::clamp<int64_t>(st.s >> 16, 0, st.texW - 1);
      const int64_t iy = std::clamp<int64_t>(st.t >> 16, 0, st.texH - 1);
      src = st.texels[iy * st.texW + ix];
      st.s += st.ds;
      st.t += st.dt;
      if constexpr (kShade == Shade::kTextureTint)
        src = Modulate(src, st.tint[0], st.tint[1], st.tint[2], st.tint[3]);
      if constexpr (kShade == Shade::kTextureGradient)
        src = Modulate(src, Channel(st.col[0]), Channel(st.col[1]), Channel(st.col[2]),
                       Channel(st.col[3]));
    }
    if constexpr (kShade == Shade::kGradient || kShade == Shade::kTextureGradient)
      for (int k = 0; k < 4; ++k) st.col[k] += st.dcol[k];
    row[x] = Blend(row[x], src);
  }
}

// One edge's test for the pixels of a row: a * x + b >= 0 (b already holds the fill-rule bias).
struct Edge {
  int64_t a = 0, b = 0, bStep = 0;
};

// Smallest x with a * x + b >= 0 (a > 0); the double estimate is exact but for rounding, which
// the integer checks fix.
inline int64_t FirstInside(int64_t a, int64_t b) {
  int64_t x = static_cast<int64_t>(std::ceil(static_cast<double>(-b) / static_cast<double>(a)));
  while (a * x + b < 0) ++x;
  while (a * (x - 1) + b >= 0) --x;
  return x;
}
// Largest x with a * x + b >= 0 (a < 0).
inline int64_t LastInside(int64_t a, int64_t b) {
  int64_t x = static_cast<int64_t>(std::floor(static_cast<double>(b) / static_cast<double>(-a)));
  while (a * x + b < 0) --x;
  while (a * (x + 1) + b >= 0) ++x;
  return x;
}

// Attribute plane f(x, y) = f0 + dx * (x - x0) + dy * (y - y0) through the three vertices.
struct Plane {
  double f0 = 0, dx = 0, dy = 0;
};

}  // namespace

uint32_t BlendOver(uint32_t dst, uint32_t src) { return Blend(dst, src); }

void RasterTriangle(const RasterTarget& target, const RasterTexture* texture,
                    const RasterVertex& va, const RasterVertex& vb, const RasterVertex& vc) {
  if (!target.pixels) return;
  const int cx0 = std::max(target.clipX0, 0), cy0 = std::max(target.clipY0, 0);
  const int cx1 = std::min(target.clipX1, target.width),
            cy1 = std::min(target.clipY1, target.height);
  if (cx0 >= cx1 || cy0 >= cy1) return;
  if (texture && (!texture->pixels || texture->width < 1 || texture->height < 1)) return;

  const RasterVertex* v[3] = {&va, &vb, &vc};
  double px[3], py[3];
  int64_t fx[3], fy[3];
  for (int i = 0; i < 3; ++i) {
    if (!std::isfinite(v[i]->x) || !std::isfinite(v[i]->y)) return;
    px[i] = std::clamp(v[i]->x, -kLimit, kLimit);
    py[i] = std::clamp(v[i]->y, -kLimit, kLimit);
    fx[i] = std::llround(px[i] * kSub);
    fy[i] = std::llround(py[i] * kSub);
  }
  const int64_t area = (fx[1] - fx[0]) * (fy[2] - fy[0]) - (fy[1] - fy[0]) * (fx[2] - fx[0]);
  if (area == 0) return;
  // Walk the corners so the inside is where every edge function is positive.
  const int order[3] = {0, area > 0 ? 1 : 2, area > 0 ? 2 : 1};

  // Rows whose centres lie within the triangle's height, clipped.
  const int64_t minY = std::min({fy[0], fy[1], fy[2]}), maxY = std::max({fy[0], fy[1], fy[2]});
  const int64_t minX = std::min({fx[0], fx[1], fx[2]}), maxX = std::max({fx[0], fx[1], fx[2]});
  const int64_t half = kSub / 2;
  const int64_t rowFirst = std::max<int64_t>(cy0, -((half - minY) >> kSubBits));
  const int64_t rowLast = std::min<int64_t>(cy1 - 1, (maxY - half) >> kSubBits);
  const int64_t colFirst = std::max<int64_t>(cx0, -((half - minX) >> kSubBits));
  const int64_t colLast = std::min<int64_t>(cx1 - 1, (maxX - half) >> kSubBits);
  if (rowFirst > rowLast || colFirst > colLast) return;

  Edge edges[3];
  for (int e = 0; e < 3; ++e) {
    const int i = order[e], j = order[(e + 1) % 3];
    const int64_t dx = fx[j] - fx[i], dy = fy[j] - fy[i];
    // Top-left rule: a centre exactly on a left or top edge is in, on the others out.
    const bool topLeft = dy < 0 || (dy == 0 && dx > 0);
    // E(x, y) = dx * (cy - fy[i]) - dy * (cx - fx[i]) at the centre (cx, cy) of pixel (x, y).
    const int64_t cy = rowFirst * kSub + half;
    edges[e].a = -dy * kSub;
    edges[e].b = dx * (cy - fy[i]) - dy * (half - fx[i]) - (topLeft ? 0 : 1);
    edges[e].bStep = dx * kSub;
  }

  // Attribute planes from the unsnapped corners.
  const double e1x = px[1] - px[0], e1y = py[1] - py[0], e2x = px[2] - px[0], e2y = py[2] - py[0];
  const double det = e1x * e2y - e2x * e1y;
  if (det == 0) return;
  auto plane = [&](double f0, double f1, double f2) {
    return Plane{f0, ((f1 - f0) * e2y - (f2 - f0) * e1y) / det,
                 ((f2 - f0) * e1x - (f1 - f0) * e2x) / det};
  };
  auto at = [&](const Plane& p, double x, double y) {
    return p.f0 + p.dx * (x - px[0]) + p.dy * (y - py[0]);
  };

  const Color32 c0 = va.color;
  const bool uniform = c0 == vb.color && c0 == vc.color;
  Shade shade;
  SpanState st;
  Plane s, t, col[4];
  if (texture) {
    shade = !uniform                            ? Shade::kTextureGradient
            : c0 == Color32{255, 255, 255, 255} ? Shade::kTexture
                                                : Shade::kTextureTint;
    st.texels = texture->pixels;
    st.texW = texture->width;
    st.texH = texture->height;
    s = plane(va.u * texture->width, vb.u * texture->width, vc.u * texture->width);
    t = plane(va.v * texture->height, vb.v * texture->height, vc.v * texture->height);
    st.ds = std::llround(s.dx * kFix);
    st.dt = std::llround(t.dx * kFix);
  } else {
    shade = uniform ? Shade::kSolid : Shade::kGradient;
  }
  if (uniform) {
    if (c0.a == 0) return;
    st.tint[0] = c0.r;
    st.tint[1] = c0.g;
    st.tint[2] = c0.b;
    st.tint[3] = c0.a;
    st.solid = PackArgb(c0);
  } else {
    const Color32* cs[3] = {&va.color, &vb.color, &vc.color};
    for (int k = 0; k < 4; ++k) {
      auto ch = [k](const Color32* c) {
        return static_cast<double>(k == 0 ? c->r : k == 1 ? c->g : k == 2 ? c->b : c->a);
      };
      col[k] = plane(ch(cs[0]), ch(cs[1]), ch(cs[2]));
      st.dcol[k] = static_cast<int32_t>(std::llround(col[k].dx * kFix));
    }
  }

  for (int64_t y = rowFirst; y <= rowLast; ++y) {
    int64_t lo = colFirst, hi = colLast;
    for (Edge& e : edges) {
      if (e.a > 0)
        lo = std::max(lo, FirstInside(e.a, e.b));
      else if (e.a < 0)
        hi = std::min(hi, LastInside(e.a, e.b));
      else if (e.b < 0)
        hi = lo - 1;
      e.b += e.bStep;
    }
    if (lo > hi) continue;
    // Values start from the row's pixel 0 and step from there, so a pixel's value does not
    // depend on where a clip rectangle or band starts its span.
    const double sy = static_cast<double>(y) + 0.5;
    uint32_t* row = target.pixels + y * target.stride;
    if (texture) {
      st.s = FloorToFix(at(s, 0.5, sy)) + st.ds * lo;
      st.t = FloorToFix(at(t, 0.5, sy)) + st.dt * lo;
    }
    if (!uniform)
      for (int k = 0; k < 4; ++k)
        st.col[k] = static_cast<int32_t>(FloorToFix(at(col[k], 0.5, sy)) + st.dcol[k] * lo);
    const int x0 = static_cast<int>(lo), x1 = static_cast<int>(hi) + 1;
    switch (shade) {
      case Shade::kTexture:
        DrawSpan<Shade::kTexture>(row, x0, x1, st);
        break;
      case Shade::kTextureTint:
        DrawSpan<Shade::kTextureTint>(row, x0, x1, st);
        break;
      case Shade::kTextureGradient:
        DrawSpan<Shade::kTextureGradient>(row, x0, x1, st);
        break;
      case Shade::kSolid:
        DrawSpan<Shade::kSolid>(row, x0, x1, st);
        break;
      case Shade::kGradient:
        DrawSpan<Shade::kGradient>(row, x0, x1, st);
        break;
    }
  }
}

void RasterItems(const RasterTarget& target, std::span<const RasterItem> items, int threads) {
  const int y0 = std::max(target.clipY0, 0), y1 = std::min(target.clipY1, target.height);
  if (items.empty() || y0 >= y1) return;
  // Bands under 32 rows cost more in per-triangle setup than they save.
  const int bands = std::clamp(std::min(threads, (y1 - y0) / 32), 1, 64);
  const int rows = (y1 - y0 + bands - 1) / bands;
  auto draw = [&](int band) {
    RasterTarget part = target;
    part.clipY0 = y0 + band * rows;
    part.clipY1 = std::min(y1, part.clipY0 + rows);
    for (const RasterItem& item : items)
      RasterTriangle(part, item.texture.pixels ? &item.texture : nullptr, item.corners[0],
                     item.corners[1], item.corners[2]);
  };
  std::vector<std::thread> workers;
  workers.reserve(bands - 1);
  for (int band = 1; band < bands; ++band) workers.emplace_back(draw, band);
  draw(0);
  for (auto& w : workers) w.join();
}

}  // namespace cw
