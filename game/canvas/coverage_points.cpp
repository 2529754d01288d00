#include "game/canvas/coverage_points.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

float PenTest::Limit(float r) {
  if (!(r > 0)) return 0;  // nothing is nearer than 0 (nor than NaN)
  constexpr float kInf = std::numeric_limits<float>::infinity();
  float x = r * r;
  while (std::sqrt(x) < r && x < kInf) x = std::nextafter(x, kInf);
  while (x > 0 && std::sqrt(std::nextafter(x, 0.f)) >= r) x = std::nextafter(x, 0.f);
  return x;
}

namespace {
constexpr float kInf = std::numeric_limits<float>::infinity();
// Finite, without a branch (NaN compares false).
inline bool Finite(cw::Vec2 p) {
  constexpr float kMax = std::numeric_limits<float>::max();
  return (std::fabs(p.x) <= kMax) & (std::fabs(p.y) <= kMax);
}
}  // namespace

void CoveragePoints::Assign(std::vector<cw::Vec2> points) {
  pos_ = std::move(points);
  alive_.assign(pos_.size(), 1);
  live_ = static_cast<int>(pos_.size());
  dead_ = 0;
  indexValid_ = false;
}

void CoveragePoints::SetCellSize(float size) {
  if (size != cellHint_) {
    cellHint_ = size;
    indexValid_ = false;
  }
}

void CoveragePoints::SetMethod(Method m) {
  forced_ = m;
  indexValid_ = false;
}

std::vector<cw::Vec2> CoveragePoints::points() const {
  if (dead_ == 0) return pos_;
  std::vector<cw::Vec2> out(pos_.size());
  size_t w = 0;
  for (size_t i = 0; i < pos_.size(); ++i) {  // no branch: every point is written, the dead overwritten
    out[w] = pos_[i];
    w += alive_[i];
  }
  out.resize(w);
  return out;
}


void CoveragePoints::Append(cw::Vec2 p) {
  pos_.push_back(p);
  alive_.push_back(1);
  ++live_;
  if (!indexValid_ || !grid_ || !Finite(p)) return;  // a walk needs nothing more
  overflow_.push_back(static_cast<int32_t>(pos_.size() - 1));
  // A long overflow list is a walk of its own: index it.
  if (overflow_.size() > 64 && overflow_.size() * 4 > static_cast<size_t>(live_))
    indexValid_ = false;
}

void CoveragePoints::Rebuild() {
  if (dead_ > 0) {
    size_t w = 0;
    for (size_t i = 0; i < pos_.size(); ++i) {
      pos_[w] = pos_[i];
      w += alive_[i];
    }
    pos_.resize(w);
    alive_.assign(w, 1);
    dead_ = 0;
  }
  indexValid_ = true;
  grid_ = forced_ == Method::kGrid || (forced_ == Method::kBySize && live_ >= kWalkBelow);
  overflow_.clear();
  deadSlots_ = 0;
  if (!grid_) return;
  const size_t n = pos_.size();
  const cw::Vec2* pos = pos_.data();
  float minX = kInf, minY = kInf, maxX = -kInf, maxY = -kInf;
  for (size_t i = 0; i < n; ++i) {
    if (!Finite(pos[i])) continue;
    minX = std::min(minX, pos[i].x);
    maxX = std::max(maxX, pos[i].x);
    minY = std::min(minY, pos[i].y);
    maxY = std::max(maxY, pos[i].y);
  }
  const bool placed = minX <= maxX;
  if (!placed) minX = maxX = minY = maxY = 0;
  const double spanX = static_cast<double>(maxX) - minX, spanY = static_cast<double>(maxY) - minY;
  // Cells of the pen's radius at least, and about two points each where the points are sparse:
  // a query pays for every row of cells it reaches.
  double cell = cellHint_ > 0 ? cellHint_ : std::max({spanX, spanY, 1e-6});
  if (placed && spanX > 0 && spanY > 0)
    cell = std::max(cell, std::sqrt(2.0 * spanX * spanY / static_cast<double>(n)));
  const double maxCells = 4.0 * static_cast<double>(n) + 64;
  while ((std::floor(spanX / cell) + 1.0) * (std::floor(spanY / cell) + 1.0) > maxCells) cell *= 2;
  inv_ = static_cast<float>(1.0 / cell);
  minX_ = minX;
  minY_ = minY;
  nx_ = static_cast<int>(spanX / cell) + 1;
  ny_ = static_cast<int>(spanY / cell) + 1;
  lastX_ = static_cast<float>(nx_ - 1);
  lastY_ = static_cast<float>(ny_ - 1);
  const size_t cells = static_cast<size_t>(nx_) * ny_;
  // Counting sort by cell: count, sum each cell's count into its end, then fill the cells from
  // their ends (which leaves start_ at their starts). A point that is not finite counts in the
  // last counter, past every cell, and gets no slot.
  scratch_.resize(n);
  start_.assign(cells + 1, 0);
  int32_t* cellOf = scratch_.data();
  int32_t* start = start_.data();
  for (size_t i = 0; i < n; ++i) {
    const int32_t c = Finite(pos[i]) ? CellY(pos[i].y) * nx_ + CellX(pos[i].x)
                                     : static_cast<int32_t>(cells);
    cellOf[i] = c;
    ++start[c];
  }
  int32_t sum = 0;
  for (size_t c = 0; c < cells; ++c) start[c] = sum += start[c];
  start[cells] = sum;
  slotX_.assign(sum + kLanes - 1, kInf);
  slotY_.assign(sum + kLanes - 1, kInf);
  slotIndex_.resize(sum);
  float* xs = slotX_.data();
  float* ys = slotY_.data();
  int32_t* index = slotIndex_.data();
  for (size_t i = 0; i < n; ++i) {
    const int32_t c = cellOf[i];
    if (c == static_cast<int32_t>(cells)) continue;
    const int32_t s = --start[c];
    xs[s] = pos[i].x;
    ys[s] = pos[i].y;
    index[s] = static_cast<int32_t>(i);
  }
}

void CoveragePoints::Kill(int32_t i, int32_t slot) {
  alive_[i] = 0;
  pos_[i] = {kInf, kInf};  // the walk passes over it from now on
  --live_;
  ++dead_;
  if (!grid_) return;
  if (slot >= 0) {
    slotX_[slot] = slotY_[slot] = kInf;
    ++deadSlots_;
  } else {
    const size_t k = static_cast<size_t>(-1 - slot);
    overflow_[k] = overflow_.back();
    overflow_.pop_back();
  }
}

namespace {
// Four lanes of the grid test; the compiler makes them SSE on x86 and NEON on ARM (and plain
// code where there is neither), with the same single-precision results as the scalar test.
typedef float F4 __attribute__((vector_size(16)));
typedef int32_t I4 __attribute__((vector_size(16)));
inline F4 Load4(const float* p) {
  F4 v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
inline bool AnyLane(I4 m) {
  uint64_t a, b;
  std::memcpy(&a, &m, 8);
  std::memcpy(&b, reinterpret_cast<const char*>(&m) + 8, 8);
  return (a | b) != 0;
}
}  // namespace

template <int K, class Hit>
void CoveragePoints::Query(const cw::Vec2* c, float r, float limit, Hit&& hit) {
  float lx = c[0].x, hx = c[0].x, ly = c[0].y, hy = c[0].y, ax = 0, ay = 0;
  for (int j = 0; j < K; ++j) {
    lx = std::min(lx, c[j].x), hx = std::max(hx, c[j].x);
    ly = std::min(ly, c[j].y), hy = std::max(hy, c[j].y);
    ax = std::max(ax, std::fabs(c[j].x)), ay = std::max(ay, std::fabs(c[j].y));
  }
  // A point within r differs from a centre by less than 1.001 r on each axis, and a float
  // rounds the bounds below outwards by less than the absolute slack; the cell of a coordinate
  // never decreases with it, so the cells of the bounds hold every candidate.
  const float mx = r * 1.001f + ax * 1e-6f, my = r * 1.001f + ay * 1e-6f;
  // CellX and CellY of the bounds, all four at once.
  F4 f = (F4{lx - mx, hx + mx, ly - my, hy + my} - F4{minX_, minX_, minY_, minY_}) * inv_;
  // f > 0 ? f : 0, then f < last ? f : last, lane by lane (as bit masks: every vector compiler
  // takes them).
  f = (F4)((I4)f & (f > 0));
  const F4 last{lastX_, lastX_, lastY_, lastY_};
  const I4 below = f < last;
  f = (F4)(((I4)f & below) | ((I4)last & ~below));
  const I4 cell = __builtin_convertvector(f, I4);
  const int x0 = cell[0], x1 = cell[1], y0 = cell[2], y1 = cell[3];
  const int32_t* start = start_.data();
  const float* xs = slotX_.data();
  const float* ys = slotY_.data();
  // Each row's run of slots four at a time; lanes past the run's end are masked off (the
  // padding keeps the last loads inside the arrays).
  for (int cy = y0; cy <= y1; ++cy) {
    const int32_t s1 = start[cy * nx_ + x1 + 1];
    for (int32_t s = start[cy * nx_ + x0]; s < s1; s += kLanes) {
      const F4 px = Load4(xs + s), py = Load4(ys + s);
      I4 in = {};
      for (int j = 0; j < K; ++j) {
        const F4 dx = px - c[j].x, dy = py - c[j].y;
        in |= dx * dx + dy * dy < limit;
      }
      in &= (I4{0, 1, 2, 3} + (s - s1)) < 0;
      if (!AnyLane(in)) continue;
      for (int l = 0; l < kLanes; ++l)
        if (in[l]) hit(slotIndex_[s + l], s + l);
    }
  }
  for (size_t k = 0; k < overflow_.size();) {
    const cw::Vec2 p = pos_[overflow_[k]];
    bool within = false;
    for (int j = 0; j < K; ++j) {
      const float dx = p.x - c[j].x, dy = p.y - c[j].y;
      within |= dx * dx + dy * dy < limit;
    }
    if (!within || !hit(overflow_[k], -1 - static_cast<int32_t>(k))) ++k;
  }
}

int CoveragePoints::RemoveWithin(cw::Vec2 centre, float r) {
  if (live_ == 0 || !(r > 0)) return 0;
  if (!indexValid_) Rebuild();
  int removed = 0;
  const float limit = LimitOf(r);
  if (!grid_) {
    // Walk: one pass that only counts (it vectorises), and only with hits a second one that
    // takes them out. Removed points stay in place, out of reach, until the next compaction.
    const PenTest pen(centre, r, limit);
    int hits = 0;
    for (const cw::Vec2& p : pos_) hits += pen.Hit(p);
    for (size_t i = 0; hits > 0; ++i)
      if (pen.Hit(pos_[i])) {
        Kill(static_cast<int32_t>(i), 0);
        --hits;
        ++removed;
      }
  } else {
    Query<1>(&centre, r, limit, [&](int32_t i, int32_t slot) {
      Kill(i, slot);
      ++removed;
      return true;
    });
  }
  MaybeInvalidate();
  return removed;
}

int CoveragePoints::RemoveWithinAny(const std::vector<cw::Vec2>& centres, float r) {
  if (live_ == 0 || !(r > 0) || centres.empty()) return 0;
  if (!indexValid_) Rebuild();
  if (!grid_ || centres.size() == 1) {
    int removed = 0;
    for (const cw::Vec2& c : centres) removed += RemoveWithin(c, r);
    return removed;
  }
  const float limit = LimitOf(r);
  int removed = 0;
  auto kill = [&](int32_t i, int32_t slot) {
    Kill(i, slot);
    ++removed;
    return true;
  };
  // Up to four neighbouring centres at a time: a box around many would take in points far from
  // a long diagonal segment. A short group repeats its last centre (a point within r of it
  // twice is still one hit), so every group is tested with a fixed count.
  constexpr size_t kGroup = 4;
  for (size_t g = 0; g < centres.size(); g += kGroup) {
    const size_t k = std::min(kGroup, centres.size() - g);
    const cw::Vec2* c = centres.data() + g;
    if (k == 4) {
      Query<4>(c, r, limit, kill);
    } else if (k == 2) {
      Query<2>(c, r, limit, kill);
    } else if (k == 1) {
      Query<1>(c, r, limit, kill);
    } else {
      const cw::Vec2 four[4] = {c[0], c[1], c[2], c[2]};
      Query<4>(four, r, limit, kill);
    }
  }
  MaybeInvalidate();
  return removed;
}

int CoveragePoints::MoveWithinTo(cw::Vec2 centre, float r, CoveragePoints& other) {
  if (live_ == 0 || !(r > 0)) return 0;
  if (!indexValid_) Rebuild();
  const float limit = LimitOf(r);
  std::vector<std::pair<int32_t, int32_t>> found;  // storage index, slot
  if (!grid_) {
    const PenTest pen(centre, r, limit);
    for (size_t i = 0; i < pos_.size(); ++i)
      if (pen.Hit(pos_[i])) found.push_back({static_cast<int32_t>(i), 0});
  } else {
    Query<1>(&centre, r, limit, [&](int32_t i, int32_t slot) {
      found.push_back({i, slot});
      return false;  // still in place; removed below
    });
    std::sort(found.begin(), found.end());  // storage order is list order
  }
  std::vector<cw::Vec2> moved;
  moved.reserve(found.size());
  for (const auto& f : found) moved.push_back(pos_[f.first]);
  // Overflow entries from the back first, so the places of the others stay put.
  std::sort(found.begin(), found.end(),
            [](const auto& a, const auto& b) { return a.second < b.second; });
  for (const auto& [i, slot] : found) Kill(i, slot);
  MaybeInvalidate();
  for (const auto& p : moved) other.Append(p);
  return static_cast<int>(moved.size());
}
