// The coverage algorithm of both checkers, in local units, and the check-data builder.

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <fstream>
#include <random>

#include "engine/log/log.h"
#include "game/canvas/check_data.h"
#include "game/canvas/check_points.h"
#include "game/canvas/coverage_points.h"
#include "game/canvas/coverage_tracker.h"

namespace {

using cw::Vec2;
using cw::Vec3;

// The plain list walk the grid must match exactly.
struct LiteralList {
  std::vector<Vec2> pts;
  void Remove(Vec2 c, float r) {
    std::erase_if(pts, [&](Vec2 p) { return WithinPen(p, c, r); });
  }
  void MoveTo(Vec2 c, float r, LiteralList& other) {
    std::vector<Vec2> keep;
    for (Vec2 p : pts) (WithinPen(p, c, r) ? other.pts : keep).push_back(p);
    pts = keep;
  }
};

TEST(CoveragePoints, MatchesTheLiteralListUnderRandomRemovalsAndMoves) {
  std::mt19937 rng(3);
  std::uniform_real_distribution<float> coord(-3, 3), rad(0.01f, 0.8f);
  std::vector<Vec2> pts;
  for (int i = 0; i < 3000; ++i) pts.push_back({coord(rng), coord(rng)});
  // Duplicates and grid-aligned points, where cell edges matter most.
  for (int i = 0; i < 200; ++i) pts.push_back({(i % 20) * 0.25f - 2.5f, (i / 20) * 0.25f - 1.f});
  pts.push_back(pts[5]);
  CoveragePoints a(pts), aside;
  LiteralList la{pts}, laside;
  a.SetCellSize(0.2f);
  for (int step = 0; step < 600; ++step) {
    const Vec2 c{coord(rng), coord(rng)};
    const float r = rad(rng);
    switch (step % 4) {
      case 0:
      case 1:
        a.RemoveWithin(c, r);
        la.Remove(c, r);
        break;
      case 2:
        a.MoveWithinTo(c, r, aside);
        la.MoveTo(c, r, laside);
        break;
      case 3:
        aside.MoveWithinTo(c, r, a);  // points come back at the end of the list
        laside.MoveTo(c, r, la);
        break;
    }
    ASSERT_EQ(a.count(), static_cast<int>(la.pts.size())) << "step " << step;
  }
  EXPECT_EQ(a.points(), la.pts);
  EXPECT_EQ(aside.points(), laside.pts);
}

// A build lays its slots over the last build's: nothing of the old one may stay in reach. Each
// case removes a first group, then makes the list rebuild (a new cell size) over fewer points,
// so the old slots past the new ones hold points that are still alive; a pen over the last
// cell then reads the slots past the end of its run.
TEST(CoveragePoints, ARebuildAfterRemovalsLeavesNothingOfTheOldBuild) {
  const struct {
    int gone, kept;  // points at (0, 0), removed first; points at (5, 5), kept for the pen
  } cases[] = {{100, 201}, {100, 202}, {100, 203}, {7, 1001}, {1, 30}};
  for (const auto& c : cases) {
    std::vector<Vec2> pts(c.gone, Vec2{0, 0});
    pts.insert(pts.end(), c.kept, Vec2{5, 5});
    CoveragePoints a(pts);
    a.SetMethod(CoveragePoints::Method::kGrid);
    a.SetCellSize(0.5f);
    EXPECT_EQ(a.RemoveWithin({0, 0}, 0.1f), c.gone) << c.gone << " " << c.kept;
    a.SetCellSize(0.25f);
    EXPECT_EQ(a.RemoveWithin({5, 5}, 0.1f), c.kept) << c.gone << " " << c.kept;
    EXPECT_EQ(a.count(), 0) << c.gone << " " << c.kept;
    EXPECT_TRUE(a.points().empty()) << c.gone << " " << c.kept;
  }
}

// Same points, same order, bit for bit (NaN points included).
bool SameBits(const std::vector<Vec2>& a, const std::vector<Vec2>& b) {
  return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(Vec2)) == 0);
}

// A picture's opaque pixels as check points (a 16-pixel pen: every 4th pixel, 0.04 units apart).
std::vector<Vec2> PicturePoints(int w, int h, const std::function<bool(int, int)>& opaque) {
  auto pic = cw::Texture::Create("pic", w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (opaque(x, y)) pic->SetPixel(x, y, {255, 255, 255, 255});
  return BuildCheckPoints(*pic, 16, 16, 1.f, 0).points;
}

// The walk and the grid against the plain list, on pictures and point sets where either could
// slip: cell edges, points exactly a radius from a pen centre, duplicates, a line (a grid of
// one row), far-apart clusters, huge coordinates, points that are not finite. Each set gets a
// zig-zag stroke over its box, then clicks that move points aside and back.
TEST(CoveragePoints, WalkAndGridAgreeWithThePlainListOnPicturesAndPointSets) {
  const float inf = std::numeric_limits<float>::infinity(), nan = std::nanf("");
  const Vec2 lerp{0.08f, 0.08f};  // a 16-pixel pen: radius 0.06
  const float r = 0.75f * 0.08f;
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> unit(-1, 1);
  struct Case {
    const char* what;
    std::vector<Vec2> points;
  };
  std::vector<Case> cases = {
      {"disc picture", PicturePoints(96, 96, [](int x, int y) {
         return (x - 48) * (x - 48) + (y - 48) * (y - 48) < 40 * 40;
       })},
      {"ring picture", PicturePoints(128, 64, [](int x, int y) {
         const int d = (x - 64) * (x - 64) + (y - 32) * (y - 32) * 4;
         return d > 20 * 20 && d < 30 * 30;
       })},
      {"checkerboard picture", PicturePoints(64, 64, [](int x, int y) { return (x / 8 + y / 8) % 2; })},
      {"one-row picture", PicturePoints(256, 1, [](int, int) { return true; })},
      {"on and just inside the pen's edge", {}},
      {"duplicates", std::vector<Vec2>(150, Vec2{0.03f, 0.03f})},
      {"two far clusters", {}},
      {"huge coordinates", {}},
      {"not finite", {}},
  };
  for (float d : {r, std::nextafter(r, 0.f), std::nextafter(r, 1.f)})
    for (Vec2 dir : {Vec2{1, 0}, Vec2{-1, 0}, Vec2{0, 1}, Vec2{0, -1}, Vec2{0.6f, 0.8f}})
      cases[4].points.push_back(dir * d);
  cases[5].points.insert(cases[5].points.end(), 50, Vec2{0.5f, 0.5f});
  for (int i = 0; i < 300; ++i) {
    cases[6].points.push_back({unit(rng) * 0.2f, unit(rng) * 0.2f});
    cases[6].points.push_back({40 + unit(rng) * 0.2f, -25 + unit(rng) * 0.2f});
    cases[7].points.push_back({1e5f + unit(rng), -1e5f + unit(rng)});
    cases[8].points.push_back({unit(rng) * 0.3f, unit(rng) * 0.3f});
  }
  cases[8].points.insert(cases[8].points.begin() + 10, {{nan, 0.f}, {inf, 0.f}, {0.f, -inf}, {nan, nan}});

  for (const Case& c : cases) {
    ASSERT_FALSE(c.points.empty()) << c.what;
    // The stroke: passes 0.1 apart over the finite points' box, 0.05 a frame.
    float x0 = inf, x1 = -inf, y0 = inf, y1 = -inf;
    for (Vec2 p : c.points)
      if (std::isfinite(p.x) && std::isfinite(p.y))
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    std::vector<Vec3> stroke;
    bool right = true;
    for (float y = y0; y <= y1 + 0.05f; y += 0.1f, right = !right)
      for (int i = 0; i <= 20; ++i) {
        const float t = (right ? i : 20 - i) / 20.f;
        stroke.push_back({x0 + (x1 - x0) * t, y, 0});
      }
    if (x1 - x0 > 1) stroke.resize(std::min<size_t>(stroke.size(), 400));  // far clusters: a start
    stroke.insert(stroke.begin(), {0, 0, 0});  // from the origin, where the edge set is centred

    LiteralList plain{c.points}, plainAside;
    Vec2 prev = stroke.front().xy();
    for (const Vec3& p : stroke) {
      ForEachSweepCentre(prev, p.xy(), std::min(lerp.x, lerp.y), [&](Vec2 q) { plain.Remove(q, r); });
      prev = p.xy();
    }
    std::vector<Vec2> clicks;
    for (int i = 0; i < 12; ++i) clicks.push_back(c.points[(i * 37) % c.points.size()]);
    for (size_t i = 0; i < clicks.size(); ++i) plain.MoveTo(clicks[i], r, plainAside);
    for (size_t i = 0; i < clicks.size(); i += 3) plainAside.MoveTo(clicks[i], r, plain);

    for (auto method : {CoveragePoints::Method::kWalk, CoveragePoints::Method::kGrid}) {
      const char* how = method == CoveragePoints::Method::kWalk ? "walk" : "grid";
      std::vector<Vec2> stored = c.points;
      CoverageTracker t;
      t.SetMethod(method);
      t.SetLerpSize(lerp);
      t.Reset(&stored, true);
      for (const Vec3& p : stroke) t.Stroke(p);
      t.EndStroke();
      for (size_t i = 0; i < clicks.size(); ++i) t.Click({clicks[i].x, clicks[i].y, 0}, false);
      for (size_t i = 0; i < clicks.size(); i += 3) t.Click({clicks[i].x, clicks[i].y, 0}, true);
      EXPECT_TRUE(SameBits(t.checkPoints(), plain.pts))
          << c.what << ", " << how << ": " << t.remainingCount() << " left, the plain list "
          << plain.pts.size();
      EXPECT_TRUE(SameBits(t.removePoints(), plainAside.pts)) << c.what << ", " << how;
    }
    // The stroke must have done something for the comparison to mean anything.
    EXPECT_LT(plain.pts.size(), c.points.size()) << c.what;
  }
}

// The grid tests squared distances against a limit in place of the root: points whose squared
// distance from a pen centre rounds to that limit itself must stay, those on the float just below
// it must go, through strokes of two and of five pen centres and through clicks, walked or
// gridded. (A "<=" for "<" shows only on such points.)
TEST(CoveragePoints, PointsOnTheSquaredLimitOfThePen) {
  const Vec2 lerp{0.08f, 0.08f};
  const float r = 0.75f * 0.08f, limit = PenTest::Limit(r);
  std::vector<Vec2> pts;
  int onLimit = 0;
  for (float dx = std::nextafter(0.6f * r, 0.f), i = 0; i < 64; ++i, dx = std::nextafter(dx, 1.f))
    for (float dy = 0.8f * r, j = 0; j < 64; ++j, dy = std::nextafter(dy, 0.f)) {
      const float d2 = dx * dx + dy * dy;
      if (d2 != limit && d2 != std::nextafter(limit, 0.f)) continue;
      onLimit += d2 == limit;
      // Left of the origin, out of reach of the later centres of a stroke going right.
      pts.push_back({-dx, dy});
      pts.push_back({-dx, -dy});
    }
  ASSERT_GT(onLimit, 0);
  ASSERT_LT(onLimit * 2, static_cast<int>(pts.size())) << "points just inside the limit too";
  LiteralList plain{pts};
  plain.Remove({0, 0}, r);
  ASSERT_EQ(plain.pts.size(), static_cast<size_t>(onLimit * 2)) << "the plain test keeps exactly those on the limit";

  const struct {
    const char* what;
    float strokeTo;  // 0: a click at the origin
  } ways[] = {{"stroke of two centres", 0.1f}, {"stroke of five centres", 0.33f}, {"click", 0}};
  for (const auto& way : ways)
    for (auto method : {CoveragePoints::Method::kWalk, CoveragePoints::Method::kGrid}) {
      std::vector<Vec2> stored = pts;
      CoverageTracker t;
      t.SetMethod(method);
      t.SetLerpSize(lerp);
      t.Reset(&stored, true);
      if (way.strokeTo > 0) {
        t.Stroke({0, 0, 0});
        t.Stroke({way.strokeTo, 0, 0});
      } else {
        t.Click({0, 0, 0}, false);
      }
      EXPECT_TRUE(SameBits(t.checkPoints(), plain.pts))
          << way.what << (method == CoveragePoints::Method::kWalk ? ", walk" : ", grid") << ": "
          << t.remainingCount() << " left, the plain list " << plain.pts.size();
    }
  // Points appended after the grid was built are tested apart from its cells (while they are
  // few beside the rest).
  std::vector<Vec2> expected;
  for (size_t i = 0; i < 4 * pts.size(); ++i) expected.push_back({5 + i * 0.01f, 5});
  CoveragePoints late(expected);
  late.SetMethod(CoveragePoints::Method::kGrid);
  late.RemoveWithin({-5, -5}, r);  // builds the grid
  for (Vec2 p : pts) late.Append(p);
  late.RemoveWithinAny(std::vector<Vec2>{{0, 0}, {0.08f, 0}}, r);
  expected.insert(expected.end(), plain.pts.begin(), plain.pts.end());
  EXPECT_TRUE(SameBits(late.points(), expected)) << late.count() << " left";
}

// Removal along a segment finds the cells from the segment's ends: it must take exactly what
// removal around each centre takes, for every count of centres a group can hold, and must not
// trust ends that do not bound the centres (a caller's mistake, a NaN).
TEST(CoveragePoints, RemovalAlongASegmentTakesWhatEachCentreTakes) {
  const float nan = std::nanf("");
  std::mt19937 rng(5);
  std::uniform_real_distribution<float> coord(-2, 2);
  std::vector<Vec2> pts;
  for (int i = 0; i < 4000; ++i) pts.push_back({coord(rng), coord(rng)});
  const float r = 0.09f, step = 0.12f;
  auto sweep = [&](Vec2 from, Vec2 to) {
    std::vector<Vec2> c;
    ForEachSweepCentre(from, to, step, [&](Vec2 q) { c.push_back(q); });
    return c;
  };
  const struct {
    const char* what;
    Vec2 from, to;
    std::vector<Vec2> centres;
  } cases[] = {
      {"one centre", {0.1f, 0.2f}, {0.15f, 0.25f}, sweep({0.1f, 0.2f}, {0.15f, 0.25f})},
      {"two centres", {-1, 0.5f}, {-0.8f, 0.4f}, sweep({-1, 0.5f}, {-0.8f, 0.4f})},
      {"three centres", {0.5f, -1}, {0.5f, -0.7f}, sweep({0.5f, -1}, {0.5f, -0.7f})},
      {"four centres", {1.2f, 1.2f}, {0.9f, 0.9f}, sweep({1.2f, 1.2f}, {0.9f, 0.9f})},
      {"seven centres", {-1.5f, -1.5f}, {-0.7f, -1.2f}, sweep({-1.5f, -1.5f}, {-0.7f, -1.2f})},
      {"centres away from the ends", {0, 0}, {0.01f, 0}, {{1.5f, -1.5f}, {1.6f, -1.5f}}},
      {"a NaN end", {nan, 0}, {0.3f, 0}, {{0.3f, 0.1f}, {0.3f, 0.2f}}},
      {"a NaN far end", {0.3f, 0}, {nan, 0}, {{0.3f, 0}, {0.3f, 0.2f}}},
      {"a NaN centre first", {nan, nan}, {0.3f, 0.5f}, {{nan, 0.5f}, {0.2f, 0.5f}, {0.3f, 0.5f}}},
      {"a NaN centre last", {nan, nan}, {0.3f, 0.5f}, {{-0.4f, 0.5f}, {-0.3f, 0.5f}, {0.5f, nan}}},
      {"a NaN centre between", {nan, nan}, {0.3f, 0.5f},
       {{-0.4f, 0.5f}, {0.5f, 0.5f}, {nan, 0.5f}, {0.6f, 0.5f}}},
  };
  for (const auto& c : cases) {
    ASSERT_FALSE(c.centres.empty()) << c.what;
    LiteralList plain{pts};
    for (Vec2 q : c.centres) plain.Remove(q, r);
    ASSERT_LT(plain.pts.size(), pts.size()) << c.what << ": the centres must reach some points";
    for (auto method : {CoveragePoints::Method::kWalk, CoveragePoints::Method::kGrid}) {
      CoveragePoints a(pts);
      a.SetMethod(method);
      a.SetCellSize(r);
      const int removed = a.RemoveAlong(c.from, c.to, c.centres, r);
      EXPECT_EQ(removed, static_cast<int>(pts.size() - plain.pts.size())) << c.what;
      EXPECT_TRUE(SameBits(a.points(), plain.pts))
          << c.what << (method == CoveragePoints::Method::kWalk ? ", walk" : ", grid");
    }
  }
}

std::shared_ptr<std::vector<Vec2>> Stored(std::vector<Vec2> v) {
  return std::make_shared<std::vector<Vec2>>(std::move(v));
}

// Ten points on a line 0.1 apart, the pen footprint 0.2 x 0.2 (radius 0.15).
struct TenPoints : ::testing::Test {
  void SetUp() override {
    std::vector<Vec2> v;
    for (int i = 0; i < 10; ++i) v.push_back({i * 0.1f, 0});
    stored = Stored(v);
    tracker.SetLerpSize({0.2f, 0.2f});
    tracker.Reset(stored.get(), true);
  }
  std::shared_ptr<std::vector<Vec2>> stored;
  CoverageTracker tracker;
};

TEST_F(TenPoints, NineOfTenCoveredIsTheSinglePrecisionNinetyPercent) {
  tracker.Stroke({-0.3f, 0.5f, 0});
  EXPECT_EQ(tracker.Progress(), 0.f) << "the first call of a stroke covers nothing";
  tracker.Stroke({-0.3f, 0, 0});  // far from every point
  tracker.Stroke({0.76f, 0, 0});  // sweeps up to, not including, 0.76
  tracker.Stroke({0.76f, 0, 0});  // same point again: nothing
  EXPECT_EQ(tracker.remainingCount(), 1);
  EXPECT_EQ(tracker.checkPoints(), (std::vector<Vec2>{(*stored)[9]}));
  EXPECT_EQ(tracker.Progress(), 0.9f);
  EXPECT_LT(static_cast<double>(tracker.Progress()), 0.9);
}

TEST_F(TenPoints, ClickAndReverseClickRestoreListAndProgress) {
  const auto& s = *stored;
  tracker.Click({0.42f, 0, 0}, false);  // within 0.15: 0.3, 0.4, 0.5
  EXPECT_EQ(tracker.remainingCount(), 7);
  EXPECT_EQ(tracker.removePoints(), (std::vector<Vec2>{s[3], s[4], s[5]}));
  tracker.Click({0.42f, 0, 0}, true);
  EXPECT_EQ(tracker.Progress(), 0.f);
  EXPECT_EQ(tracker.checkPoints(),
            (std::vector<Vec2>{s[0], s[1], s[2], s[6], s[7], s[8], s[9], s[3], s[4], s[5]}))
      << "given back at the end, in order";
  // A point a stroke removed is not given back.
  tracker.Stroke({0.f, 0, 0});
  tracker.Stroke({0.05f, 0, 0});
  tracker.Click({0.f, 0, 0}, true);
  EXPECT_EQ(tracker.remainingCount(), 8);
}

TEST_F(TenPoints, ResetWithoutCopyConsumesTheStoredList) {
  tracker.Reset(stored.get(), false);
  tracker.Stroke({0, 0, 0});
  tracker.Stroke({0.25f, 0, 0});  // covers 0 .. 0.3 (centre 0.2 with radius 0.15 reaches 0.3)
  tracker.EndStroke();
  EXPECT_EQ(stored->size(), 6u) << "the stored record itself lost the covered points";
  tracker.Reset(stored.get(), false);
  EXPECT_EQ(tracker.totalCount(), 6);
  EXPECT_EQ(tracker.Progress(), 0.f);
  // With a copy the record is untouched.
  auto kept = Stored(*stored);
  tracker.Reset(kept.get(), true);
  tracker.Click({0.5f, 0, 0}, false);
  EXPECT_EQ(kept->size(), 6u);
}

TEST(CoverageTracker, PenEdgeCases) {
  struct Case {
    const char* what;
    Vec2 lerp;
    Vec2 point;
    bool covered;
  };
  const float r = 0.75f * 0.2f;
  const Case cases[] = {
      {"0.14 inside a 0.5 x 0.2 pen", {0.5f, 0.2f}, {0.14f, 0}, true},
      {"0.16 outside a 0.5 x 0.2 pen", {0.5f, 0.2f}, {0.16f, 0}, false},
      {"exactly R away stays", {0.2f, 0.2f}, {0, r}, false},
      {"just inside R", {0.2f, 0.2f}, {0, std::nextafter(r, 0.f)}, true},
  };
  for (const Case& c : cases) {
    CoverageTracker t;
    t.SetLerpSize(c.lerp);
    auto one = Stored({c.point});
    t.Reset(one.get(), true);
    t.Click({0, 0, 0}, false);
    EXPECT_EQ(t.remainingCount() == 0, c.covered) << c.what;
  }
}

// A stroke takes what lies within 0.75 of its step (the footprint's smaller side) of a centre it
// sweeps, and nothing further: points 1/30 of that reach either side of it, nearer than a 5 %
// move of the factor or of the step would bring the edge.
TEST(CoverageTracker, AStrokeReachesThreeQuartersOfItsStepAroundEachCentre) {
  CoverageTracker t;
  t.SetLerpSize({0.2f, 0.4f});  // step 0.2, reach 0.15; centres at x 0, 0.2, 0.4, ...
  const Vec2 inside{0.4f, 0.145f}, below{0.4f, -0.145f}, outside{0.4f, 0.155f}, under{0.4f, -0.155f};
  auto pts = Stored({inside, below, outside, under});
  t.Reset(pts.get(), true);
  t.Stroke({0, 0, 0});
  t.Stroke({1, 0, 0});
  EXPECT_EQ(t.checkPoints(), (std::vector<Vec2>{outside, under}));
}

// The longest sweep walked is 2^20 steps, every centre visited; one a step longer is refused (what
// a broken transform's jump would be), visiting nothing.
TEST(CoverageTracker, ASweepOf1048576StepsIsWalkedAndOneStepLongerRefused) {
  int visits = 0;
  EXPECT_TRUE(ForEachSweepCentre({0, 0}, {1048576, 0}, 1, [&](Vec2) { ++visits; }));
  EXPECT_EQ(visits, 1048576);
  visits = 0;
  EXPECT_FALSE(ForEachSweepCentre({0, 0}, {1048577, 0}, 1, [&](Vec2) { ++visits; }));
  EXPECT_EQ(visits, 0);
}

// The sweep's centres are p + delta * (t / d) to the bit, the first one (t = 0) too, with
// t added up one step at a time: the plain list's strokes are defined by them.
TEST(CoverageTracker, SweepCentresAreThePlainFormulaBitForBit) {
  const float nz = -0.f;
  const struct {
    Vec2 from, to;
    float step;
  } cases[] = {
      {{0, 0}, {1, 0}, 0.3f},         {{nz, nz}, {-1, 2}, 0.25f},   {{nz, 0}, {3, nz}, 0.32f},
      {{5, -7}, {5, -7.1f}, 0.32f},   {{1e6f, 3}, {1e6f + 40, -9}, 0.7f},
      {{0.1f, 0.2f}, {0.7f, 0.2f}, 0.3f},  // d a whole number of steps, give or take rounding
      {{-2, 1}, {-2.00001f, 1}, 0.5f},       // far shorter than a step: the first centre only
  };
  for (const auto& c : cases) {
    std::vector<Vec2> got, want;
    ASSERT_TRUE(ForEachSweepCentre(c.from, c.to, c.step, [&](Vec2 q) { got.push_back(q); }));
    const Vec2 delta = c.to - c.from;
    const float d = std::sqrt(delta.x * delta.x + delta.y * delta.y);
    for (float t = 0; t < d; t += c.step) want.push_back(c.from + delta * (t / d));
    EXPECT_TRUE(SameBits(got, want)) << c.from.x << "," << c.from.y << " to " << c.to.x << ","
                                     << c.to.y << ": " << got.size() << " centres, " << want.size()
                                     << " wanted";
  }
}

TEST(CoverageTracker, SweepCentresAndAZeroFootprint) {
  std::vector<float> ts;
  ForEachSweepCentre({0, 0}, {1, 0}, 0.3f, [&](Vec2 q) { ts.push_back(q.x); });
  ASSERT_EQ(ts.size(), 4u);
  EXPECT_FLOAT_EQ(ts[3], 0.9f);
  CoverageTracker t;
  auto one = Stored({{0.5f, 0}});
  t.Reset(one.get(), true);  // no lerp size: the sweep would never advance
  t.Stroke({0, 0, 0});
  EXPECT_FALSE(t.Stroke({1, 0, 0}));
  EXPECT_EQ(t.remainingCount(), 1);
  // Moves no sweep could finish (past some 8e6 units a 0.3 step no longer adds to t): nothing
  // is swept, and the next sane move sweeps again.
  const float inf = std::numeric_limits<float>::infinity();
  for (Vec2 far : {Vec2{1e8f, 0}, Vec2{inf, 0}, Vec2{0, -inf}, Vec2{3e38f, 3e38f}}) {
    int visits = 0;
    EXPECT_FALSE(ForEachSweepCentre({0, 0}, far, 0.3f, [&](Vec2) { ++visits; })) << far.x;
    EXPECT_EQ(visits, 0) << far.x;
  }
  CoverageTracker u;
  u.SetLerpSize({0.3f, 0.3f});
  u.Reset(one.get(), true);
  u.Stroke({0, 0, 0});
  EXPECT_FALSE(u.Stroke({1e8f, 0, 0}));
  EXPECT_EQ(u.remainingCount(), 1);
  u.EndStroke();
  u.Stroke({0.3f, 0, 0});
  EXPECT_TRUE(u.Stroke({0.6f, 0, 0}));
  EXPECT_EQ(u.remainingCount(), 0);
}

TEST(CheckPoints, FourByFourPictureOnASpriteAndOnAUiCanvas) {
  auto pic = cw::Texture::Create("pic", 4, 4);
  pic->Fill({255, 255, 255, 255});
  const CheckGrid sprite = BuildCheckPoints(*pic, 4, 4, 1.f, 0, 1);
  EXPECT_EQ(sprite.gridSize, (Vec2{1, 1}));
  ASSERT_EQ(sprite.points.size(), 16u);
  EXPECT_EQ(sprite.points.front(), (Vec2{-0.02f, -0.02f}));
  EXPECT_EQ(sprite.points[1], (Vec2{-0.01f, -0.02f})) << "row by row from the bottom row";
  EXPECT_EQ(sprite.points.back(), (Vec2{0.01f, 0.01f}));
  const CheckGrid ui = BuildCheckPoints(*pic, 4, 4, 1.f, 0, 100);
  EXPECT_EQ(ui.gridSize, (Vec2{100, 100}));
  EXPECT_EQ(ui.points, (std::vector<Vec2>{{-0.02f, -0.02f}}));
  // Alpha must be above minAlpha; a step of 0 keeps only column and row 0.
  pic->SetPixel(0, 0, {0, 0, 0, 10});
  EXPECT_EQ(BuildCheckPoints(*pic, 4, 4, 1.f, 10, 1).points.size(), 15u);
  EXPECT_EQ(BuildCheckPoints(*pic, 2, 2, 1.f, 0, 1).points.size(), 1u);
  // The grid is a quarter of the pen's pixels times the brush scale, cut to whole pixels: a pen
  // of 100 by 60 at 0.8 checks every 20th column and every 12th row.
  EXPECT_EQ(BuildCheckPoints(*pic, 100, 60, 0.8f, 0, 1).gridSize, (Vec2{20, 12}));
}

TEST(CheckData, JsonRoundTripAndBadFiles) {
  PainterCheckData d;
  d.twoDOrThreeD = false;
  d.gridSize = {16, 8};
  d.checkPoints = {{0.5f, -1.25f}, {2, 3}};
  auto back = check_data::PainterFromJson(check_data::ToJson(d), "mem");
  ASSERT_TRUE(back);
  EXPECT_EQ(back->checkPoints, d.checkPoints);
  EXPECT_EQ(back->gridSize, d.gridSize);
  EXPECT_FALSE(back->twoDOrThreeD);

  cw::LogCapture log;
  EXPECT_EQ(check_data::ScribbleFromJson("{\"checkPoints\": [[1, 2], [3]]}", "bad.json"), nullptr);
  EXPECT_TRUE(log.Contains(cw::LogLevel::kError, "bad.json\": checkPoints[1]"));
  EXPECT_EQ(check_data::ScribbleFromJson("{", "broken.json"), nullptr);
  EXPECT_EQ(check_data::LoadScribble("/nonexistent.json"), nullptr);
  EXPECT_EQ(log.Count(cw::LogLevel::kError), 3u);

  // Numbers no pen can reach (1e300 is inf as a float), beyond a double, or nested without end:
  // each is one line naming the file and the place, never a record whose stage cannot end.
  const std::pair<std::string, const char*> bad[] = {
      {R"({"checkPoints": [[0, 1e300]]})", "checkPoints[0] is not [x, y]"},
      {R"({"checkPoints": [[0, 0], [-2e6, 1]]})", "checkPoints[1] is not [x, y]"},
      {R"({"gridSize": [1e300, 4]})", "field gridSize"},
      {R"({"gridSize": [-4, 4]})", "field gridSize"},
      {"{\n\"checkPoints\": [[1e400, 0]]}", "line 2, column"},
      {std::string(5000, '[') + std::string(5000, ']'), "nested deeper than"},
  };
  // (A file of its own for each: the same fault of the same file is written once a run.)
  int n = 0;
  for (const auto& [text, expected] : bad) {
    log.Clear();
    const std::string label = "huge" + std::to_string(n++) + ".json";
    EXPECT_EQ(check_data::PainterFromJson(text, label), nullptr) << text.substr(0, 40);
    ASSERT_EQ(log.Count(cw::LogLevel::kError), 1u) << text.substr(0, 40);
    EXPECT_TRUE(log.Contains(cw::LogLevel::kError, "\"" + label + "\"")) << log.Texts()[0];
    EXPECT_TRUE(log.Contains(cw::LogLevel::kError, expected)) << log.Texts()[0];
  }
}

TEST(CheckDataTool, BuildsJsonFromAPicture) {
  const std::string dir = CW_BINARY_DIR;
  const std::string pic = dir + "/checkdata_pic.png", out = dir + "/checkdata_pic.json";
  {
    // A 4x4 picture, opaque but for its left column, written by SDL_image (the library the tool
    // reads it with), so no outside image program is needed.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(s, nullptr);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 255, 255, 255, 255));
    const SDL_Rect column{0, 0, 1, 4};
    SDL_FillRect(s, &column, SDL_MapRGBA(s->format, 255, 255, 255, 0));
    const int saved = IMG_SavePNG(s, pic.c_str());
    SDL_FreeSurface(s);
    ASSERT_EQ(saved, 0) << IMG_GetError();
  }
  const std::string run = dir + "/cw_checkdata --picture " + pic +
                          " --pen-size 4x4 --kind painter --out " + out + " > /dev/null 2>&1";
  ASSERT_EQ(std::system(run.c_str()), 0);
  auto d = check_data::LoadPainter(out);
  ASSERT_TRUE(d);
  // One point per opaque pixel (a 4x4 pen steps one pixel at a time): the clear column has none.
  EXPECT_EQ(d->checkPoints.size(), 12u);
  for (const Vec2 p : d->checkPoints) EXPECT_NE(p.x, -0.02f) << "a point on the clear column";
  EXPECT_NE(std::system((dir + "/cw_checkdata --picture " + pic + " > /dev/null 2>&1").c_str()), 0);
}

}  // namespace
