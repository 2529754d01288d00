// bench_canvas: the hot loops of the brush canvases against a reference.
//  1. Stamping a 64x64 pen along a 1,000-pixel stroke on a 1024x1024 canvas (paint and erase mode),
//     ours against pixman's OVER composite of the same stamps (rounded to whole pixels).
//  2. Coverage of 30 to 10,000 check points (a 0.4-unit grid) by a zig-zag stroke over them (2,000
//     units at 10,000 points), ours (a walk below CoveragePoints::kWalkBelow points, else the
//     grid index; each is also timed alone) against the plain walk over all points; the
//     remaining lists must be the same.
//  3. The round-capped band of VectorGraphicDraw (what the washing layers draw every frame), a
//     5-pixel and a 400-pixel move with the shower's and the sponge's pen (radius 96 and 64), in
//     the layers' three blends (scribble reveal, erase, paint over): the span fill against the
//     same triangles drawn one at a time (the fill before it) and against pixman compositing the
//     same triangles as one polygon (pixman_composite_triangles through an a8 mask; ADD,
//     OUT_REVERSE and OVER are its operators for the three blends).
// Google Benchmark runs each case; a summary with the ratios follows and the exit code is 1 when a
// target is missed (stamp ours/pixman <= 1.0, coverage at least 50x faster from 1,000 points up and
// not slower below, band at least 4x the
// per-triangle fill and ours/pixman <= 1.0) or the sets differ.
// CW_GFX_BLEND=generic times the portable loop an ARM build gets.

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/gfx/graphics.h"
#include "engine/gfx/material.h"
#include "engine/gfx/render_texture.h"
#include "engine/gfx/shader.h"
#include "engine/log/log.h"
#include "engine/platform/process_state.h"
#include "game/canvas/brush_stroke.h"
#include "game/canvas/coverage_tracker.h"

namespace {

constexpr int kCanvas = 1024, kPen = 64;
const cw::Vec3 kFrom{100, 100, 0}, kTo{100 + 707.1068f, 100 + 707.1068f, 0};  // 1,000 pixels

std::shared_ptr<cw::Texture> SoftPen() {
  auto pen = cw::Texture::Create("pen", kPen, kPen);
  for (int y = 0; y < kPen; ++y)
    for (int x = 0; x < kPen; ++x) {
      const float dx = x + 0.5f - kPen / 2.f, dy = y + 0.5f - kPen / 2.f;
      const float a = std::clamp(1.f - std::sqrt(dx * dx + dy * dy) / (kPen / 2.f), 0.f, 1.f);
      pen->SetPixel(x, y, {255, 255, 255, static_cast<uint8_t>(a * 255)});
    }
  return pen;
}

// Pen stamp centres exactly as LerpDraw walks them (default drawLerpDamp 0.02).
std::vector<cw::Vec2> StampCentres() {
  std::vector<cw::Vec2> c;
  const float dx = kTo.x - kFrom.x, dy = kTo.y - kFrom.y, d = std::sqrt(dx * dx + dy * dy);
  for (float t = 0; t < d; t += kPen * 0.02f)
    c.push_back({kFrom.x + dx * t / d, kFrom.y + dy * t / d});
  return c;
}

struct Ours {
  std::shared_ptr<cw::RenderTexture> rt = cw::RenderTexture::Create({kCanvas, kCanvas});
  std::shared_ptr<cw::Texture> pen = SoftPen();
  std::shared_ptr<cw::Material> mat = cw::Material::Create(cw::Shader::Paint());
  explicit Ours(bool erase) {
    mat->SetColor({1, 0, 0, 1});
    mat->SetFloat("_BlendSrc", erase ? 0 : 5);
    mat->SetFloat("_BlendDst", 10);
    mat->SetFloat("_Cutoff", erase ? 0.01f : 0.f);
    rt->Fill({255, 255, 255, 255});
  }
  int Stroke() {
    cw::Graphics::SetActive(rt.get());
    cw::Graphics::LoadPixelProjection(kCanvas, kCanvas);
    brush::StampRow row{pen.get(), mat.get(), 1.f, 0.02f, false, {0, 0, kCanvas, kCanvas}};
    return brush::LerpDraw(kTo, kFrom, row, "bench");
  }
};

struct Pixman {
  std::vector<uint32_t> dstBits = std::vector<uint32_t>(kCanvas * kCanvas, 0xffffffffu);
  std::vector<uint32_t> penBits = std::vector<uint32_t>(kPen * kPen);
  pixman_image_t* dst;
  pixman_image_t* src;
  std::vector<cw::Vec2> centres = StampCentres();
  Pixman() {
    auto pen = SoftPen();
    for (int y = 0; y < kPen; ++y)
      for (int x = 0; x < kPen; ++x) {
        const uint32_t a = pen->GetPixel(x, y).a;  // red, premultiplied
        penBits[y * kPen + x] = (a << 24) | (a << 16);
      }
    dst = pixman_image_create_bits(PIXMAN_a8r8g8b8, kCanvas, kCanvas, dstBits.data(), kCanvas * 4);
    src = pixman_image_create_bits(PIXMAN_a8r8g8b8, kPen, kPen, penBits.data(), kPen * 4);
  }
  ~Pixman() {
    pixman_image_unref(dst);
    pixman_image_unref(src);
  }
  int Stroke() {
    for (const cw::Vec2& c : centres)
      pixman_image_composite32(PIXMAN_OP_OVER, src, nullptr, dst, 0, 0, 0, 0,
                               static_cast<int>(std::lround(c.x - kPen / 2.f)),
                               static_cast<int>(std::lround(c.y - kPen / 2.f)), kPen, kPen);
    return static_cast<int>(centres.size());
  }
};

template <class Impl>
void BM_Stamp(benchmark::State& state, bool erase) {
  Impl impl = [&] {
    if constexpr (std::is_same_v<Impl, Ours>)
      return Ours(erase);
    else
      return Pixman();
  }();
  int stamps = 0;
  for (auto _ : state) {
    stamps = impl.Stroke();
    benchmark::ClobberMemory();
  }
  state.counters["pixel/s"] = benchmark::Counter(
      static_cast<double>(stamps) * kPen * kPen * state.iterations(), benchmark::Counter::kIsRate);
}

// ---- coverage
// --------------------------------------------------------------------------------------

// A picture's check points: n points on a 0.4-unit grid, about 1.56 times as wide as high (10,000:
// 125 x 80, 50 x 32 units), row after row, the last row cut short. They are the stored check data
// both ways start from (made once, as a scene's data is loaded once), so the timings hold the
// coverage and the copy of the stored list a reset makes, not the making of the points.
struct PointSet {
  int n, cols, rows;
  std::vector<cw::Vec2> stored;
};
std::vector<cw::Vec2> CheckPoints(int n, int cols) {
  std::vector<cw::Vec2> p;
  for (int i = 0; i < n; ++i) p.push_back({(i % cols) * 0.4f, (i / cols) * 0.4f});
  return p;
}
PointSet SetOf(int n) {
  const int cols = static_cast<int>(std::lround(std::sqrt(n * 125.0 / 80.0)));
  return {n, cols, (n + cols - 1) / cols, CheckPoints(n, cols)};
}
// The washing layers hold 11 to 214 points; the rest shows how it scales.
constexpr int kCoverSizes[] = {30, 100, 300, 1000, 3000, 10000};

// Stroke points (one per frame) over the picture: passes 0.8 apart (two rows each), 0.5 units a
// frame; 10,000 points: 40 passes of 50 units, 2,000 units.
std::vector<cw::Vec3> ZigZag(const PointSet& set) {
  std::vector<cw::Vec3> s;
  const float width = set.cols * 0.4f;
  const int steps = static_cast<int>(std::lround(width / 0.5f));
  for (int pass = 0; pass < (set.rows + 1) / 2; ++pass) {
    const float y = pass * 0.8f;
    for (int i = 0; i <= steps; ++i) {
      const float x = (pass % 2 == 0) ? i * 0.5f : width - i * 0.5f;
      s.push_back({x, y + (i % 2) * 0.01f, 0});
    }
  }
  return s;
}

constexpr cw::Vec2 kLerp{0.32f, 0.32f};  // a 64-pixel pen at brush scale 1

std::vector<cw::Vec2> CoverOurs(PointSet& set, const std::vector<cw::Vec3>& stroke,
                                CoveragePoints::Method method = CoveragePoints::Method::kBySize) {
  CoverageTracker t;
  t.SetMethod(method);
  t.SetLerpSize(kLerp);
  t.Reset(&set.stored, true);  // a copy: the stored list stays as it is
  for (const auto& p : stroke) t.Stroke(p);
  return t.checkPoints();
}

// The plain walk: every remaining point tested at every pen centre.
std::vector<cw::Vec2> CoverLiteral(const PointSet& set, const std::vector<cw::Vec3>& stroke) {
  std::vector<cw::Vec2> pts = set.stored;
  const float step = std::min(kLerp.x, kLerp.y), r = 0.75f * step;
  cw::Vec2 prev = stroke.front().xy();
  for (const auto& p : stroke) {
    ForEachSweepCentre(prev, p.xy(), step, [&](cw::Vec2 q) {
      std::erase_if(pts, [&](cw::Vec2 c) { return WithinPen(c, q, r); });
    });
    prev = p.xy();
  }
  return pts;
}

void BM_Cover(benchmark::State& state, bool literal) {
  PointSet set = SetOf(static_cast<int>(state.range(0)));
  const auto stroke = ZigZag(set);
  for (auto _ : state)
    benchmark::DoNotOptimize(literal ? CoverLiteral(set, stroke) : CoverOurs(set, stroke));
}
void BM_CoverOurs(benchmark::State& state) { BM_Cover(state, false); }
void BM_CoverLiteral(benchmark::State& state) { BM_Cover(state, true); }

void BM_StampOurs(benchmark::State& s, bool erase) { BM_Stamp<Ours>(s, erase); }
void BM_StampPixman(benchmark::State& s, bool erase) { BM_Stamp<Pixman>(s, erase); }
BENCHMARK_CAPTURE(BM_StampOurs, paint, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_StampPixman, paint_over, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_StampOurs, erase, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_StampPixman, erase_over, true)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CoverOurs)->Arg(30)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CoverLiteral)->Arg(30)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// ---- band
// ------------------------------------------------------------------------------------------

struct BandCase {
  const char* name;
  float r, length;
};
// The shower (pen 128 at brush scale 1.5) and the sponge (1.0); one frame's move, a fast swipe.
constexpr BandCase kBands[] = {{"shower 5px", 96, 5}, {"shower 400px", 96, 400},
                               {"sponge 5px", 64, 5}, {"sponge 400px", 64, 400}};

struct BandMode {
  const char* name;
  int src, dst;
  pixman_op_t op;
};
constexpr BandMode kBandModes[] = {{"scribble", 5, 1, PIXMAN_OP_ADD},
                                   {"erase", 0, 10, PIXMAN_OP_OUT_REVERSE},
                                   {"over", 5, 10, PIXMAN_OP_OVER}};

// The band's end points: centred on the canvas, a little off the axes.
void BandEnds(const BandCase& b, cw::Vec3& prev, cw::Vec3& current) {
  const float dx = b.length * 0.8f, dy = b.length * 0.6f;
  prev = {kCanvas / 2.f - dx / 2 + 0.3f, kCanvas / 2.f - dy / 2 + 0.7f, 0};
  current = {prev.x + dx, prev.y + dy, 0};
}

struct OursBand {
  std::shared_ptr<cw::RenderTexture> rt = cw::RenderTexture::Create({kCanvas, kCanvas});
  std::shared_ptr<cw::Texture> pen = cw::Texture::Create("pen", 128, 128);
  std::shared_ptr<cw::Material> mat = cw::Material::Create(cw::Shader::Paint());
  cw::Vec3 prev, current;
  float scale;
  bool spans;
  OursBand(const BandCase& b, const BandMode& m, bool spanFill) : scale(b.r / 64), spans(spanFill) {
    mat->SetColor({1, 0, 0, 1});
    mat->SetFloat("_BlendSrc", static_cast<float>(m.src));
    mat->SetFloat("_BlendDst", static_cast<float>(m.dst));
    rt->Fill({40, 90, 200, 128});
    BandEnds(b, prev, current);
  }
  void Stroke() {
    cw::Graphics::SetSpanFill(spans);
    cw::Graphics::SetActive(rt.get());
    cw::Graphics::LoadPixelProjection(kCanvas, kCanvas);
    brush::VectorGraphicDraw(current, prev,
                             {pen.get(), mat.get(), scale, {1, 0, 0, 1}, false, {0, 0, kCanvas, kCanvas}});
    cw::Graphics::SetSpanFill(true);
  }
};

// The band's triangles as VectorGraphicDraw makes them, for pixman.
std::vector<pixman_triangle_t> BandTriangles(const BandCase& b) {
  cw::Vec3 prev3, cur3;
  BandEnds(b, prev3, cur3);
  const cw::Vec2 p = prev3.xy(), c = cur3.xy();
  const float r = b.r;
  std::vector<cw::Vec2> v;
  for (float a = -0.2f; a + 0.2f < 6.28318f; a += 0.2f) {
    const cw::Vec2 e0{std::sin(a), std::cos(a)}, e1{std::sin(a + 0.2f), std::cos(a + 0.2f)};
    for (cw::Vec2 q : {p, p + e0 * r, p + e1 * r, c, c + e0 * r, c + e1 * r}) v.push_back(q);
  }
  auto fx = [](cw::Vec2 q) { return pixman_point_fixed_t{pixman_double_to_fixed(q.x), pixman_double_to_fixed(q.y)}; };
  std::vector<pixman_triangle_t> t;
  for (size_t i = 0; i + 2 < v.size(); ++i) t.push_back({fx(v[i]), fx(v[i + 1]), fx(v[i + 2])});
  const cw::Vec2 d{c.x - p.x, c.y - p.y};
  const float len = std::sqrt(d.x * d.x + d.y * d.y);
  const cw::Vec2 n{d.x / len, d.y / len};
  const cw::Vec2 q[4] = {p + cw::Vec2{-r * n.y, r * n.x}, p + cw::Vec2{r * n.y, -r * n.x},
                         c + cw::Vec2{r * n.y, -r * n.x}, c + cw::Vec2{-r * n.y, r * n.x}};
  t.push_back({fx(q[0]), fx(q[1]), fx(q[2])});
  t.push_back({fx(q[0]), fx(q[2]), fx(q[3])});
  return t;
}

struct PixmanBand {
  std::vector<uint32_t> bits = std::vector<uint32_t>(kCanvas * kCanvas, 0x80205aa0u);
  pixman_image_t* dst;
  pixman_image_t* src;
  std::vector<pixman_triangle_t> tris;
  pixman_op_t op;
  PixmanBand(const BandCase& b, const BandMode& m) : tris(BandTriangles(b)), op(m.op) {
    dst = pixman_image_create_bits(PIXMAN_a8r8g8b8, kCanvas, kCanvas, bits.data(), kCanvas * 4);
    const pixman_color_t red{0xffff, 0, 0, 0xffff};
    src = pixman_image_create_solid_fill(&red);
  }
  ~PixmanBand() {
    pixman_image_unref(dst);
    pixman_image_unref(src);
  }
  void Stroke() {
    pixman_composite_triangles(op, src, dst, PIXMAN_a8, 0, 0, 0, 0, static_cast<int>(tris.size()),
                               tris.data());
  }
};

void BM_Band(benchmark::State& state, int band, int mode, int impl) {
  const BandCase& b = kBands[band];
  const BandMode& m = kBandModes[mode];
  if (impl == 2) {
    PixmanBand px(b, m);
    for (auto _ : state) {
      px.Stroke();
      benchmark::ClobberMemory();
    }
    return;
  }
  OursBand ours(b, m, impl == 0);
  for (auto _ : state) {
    ours.Stroke();
    benchmark::ClobberMemory();
  }
}

void RegisterBands() {
  const char* impls[] = {"spans", "per_triangle", "pixman"};
  for (int b = 0; b < static_cast<int>(std::size(kBands)); ++b)
    for (int m = 0; m < static_cast<int>(std::size(kBandModes)); ++m)
      for (int i = 0; i < 3; ++i) {
        std::string name = std::string("BM_Band/") + kBands[b].name + "/" + kBandModes[m].name +
                           "/" + impls[i];
        for (char& ch : name)
          if (ch == ' ') ch = '_';
        benchmark::RegisterBenchmark(name.c_str(), BM_Band, b, m, i)
            ->Unit(benchmark::kMicrosecond);
      }
}

template <class F>
double BestSeconds(F&& f, int runs) {
  double best = 1e9;
  for (int i = 0; i < runs; ++i) {
    const auto t0 = std::chrono::steady_clock::now();
    f();
    best = std::min(best,
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  // The canvas loops alone, on a process state of their own as a booted runtime would give them.
  cw::ProcessState state;
  cw::ProcessState::MakeCurrent(&state);
  cw::Log::SetConsoleEnabled(false);
  benchmark::Initialize(&argc, argv);
  RegisterBands();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();

  bool ok = true;
  std::printf("\nSummary (best of runs)\n");
  const double pixels = static_cast<double>(StampCentres().size()) * kPen * kPen;
  for (bool erase : {false, true}) {
    Ours ours(erase);
    Pixman px;
    const double to = BestSeconds([&] { ours.Stroke(); }, 30);
    const double tp = BestSeconds([&] { px.Stroke(); }, 30);
    const double ratio = to / tp;
    std::printf(
        "  stamp %-5s  ours %8.1f Mpixel/s   pixman OVER %8.1f Mpixel/s   time ours/pixman %.2f  "
        "%s\n",
        erase ? "erase" : "paint", pixels / to / 1e6, pixels / tp / 1e6, ratio,
        ratio <= 1.0 ? "ok (<= 1.0)" : "MISSED (> 1.0)");
    ok = ok && ratio <= 1.0;
  }
  for (int n : kCoverSizes) {
    PointSet set = SetOf(n);
    const auto stroke = ZigZag(set);
    const auto a = CoverOurs(set, stroke), b = CoverLiteral(set, stroke);
    const bool same = a == b;
    // Enough repeats that the small sets are timed over a millisecond or more.
    const int reps = std::max(1, 30000 / n);
    const double to = BestSeconds([&] {
      for (int i = 0; i < reps; ++i) benchmark::DoNotOptimize(CoverOurs(set, stroke));
    }, 10) / reps;
    const double tl = BestSeconds([&] {
      for (int i = 0; i < reps; ++i) benchmark::DoNotOptimize(CoverLiteral(set, stroke));
    }, n >= 10000 ? 3 : 10) / reps;
    // Each way alone, to show where the walk stops paying.
    double tm[2];
    for (int m = 0; m < 2; ++m) {
      const auto method = m == 0 ? CoveragePoints::Method::kWalk : CoveragePoints::Method::kGrid;
      tm[m] = BestSeconds([&] {
        for (int i = 0; i < reps; ++i) benchmark::DoNotOptimize(CoverOurs(set, stroke, method));
      }, n >= 3000 ? 2 : 10) / reps;
    }
    // From 1,000 points up the goal is 50 times the plain walk; below, ours must not be slower.
    const double goal = n >= 1000 ? 50 : 1;
    const bool hit = same && tl / to >= goal;
    std::printf(
        "  coverage %5d points, %5zu stroke points  ours (%s) %9.2f us   plain walk %9.2f us   "
        "speed-up %6.1fx  %s; walk alone %9.2f us, grid alone %9.2f us; %zu left, remaining "
        "lists %s\n",
        n, stroke.size(), n < CoveragePoints::kWalkBelow ? "walk" : "grid", to * 1e6, tl * 1e6,
        tl / to,
        hit ? (goal > 1 ? "ok (>= 50x)" : "ok (>= 1x)") : (goal > 1 ? "MISSED (< 50x)" : "MISSED (< 1x)"),
        tm[0] * 1e6, tm[1] * 1e6, a.size(), same ? "identical" : "DIFFER");
    ok = ok && hit;
  }
  for (const BandCase& b : kBands)
    for (const BandMode& m : kBandModes) {
      OursBand spans(b, m, true), tri(b, m, false);
      PixmanBand px(b, m);
      const double ts = BestSeconds([&] { spans.Stroke(); }, 30);
      const double tt = BestSeconds([&] { tri.Stroke(); }, 10);
      const double tp = BestSeconds([&] { px.Stroke(); }, 30);
      const bool hit = tt / ts >= 4 && ts / tp <= 1.0;
      std::printf(
          "  band %-12s %-8s  spans %7.1f us   per triangle %7.1f us (%4.1fx)   pixman %7.1f us "
          "(ours/pixman %.2f)  %s\n",
          b.name, m.name, ts * 1e6, tt * 1e6, tt / ts, tp * 1e6, ts / tp,
          hit ? "ok" : "MISSED (>= 4x, <= 1.0)");
      ok = ok && hit;
    }
  return ok ? 0 : 1;
}
