#include "game/canvas/coverage_points.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#if defined(__SSE__)
#include <xmmintrin.h>
#elif defined(__ARM_NEON)
#include <arm_neon.h>
#elif defined(__wasm_simd128__)
#include <wasm_simd128.h>
#endif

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
  // Both compared, then combined as integers: no branch, and clang sees no mistaken '&'.
  return static_cast<int>(std::fabs(p.x) <= kMax) & static_cast<int>(std::fabs(p.y) <= kMax);
}
// Four lanes at a time; the compiler makes them SSE on x86 and NEON on ARM (and plain code where
// there is neither), with the same single-precision results as scalar code. Selections are bit
// masks: every vector compiler takes them.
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
inline F4 Select(I4 m, F4 a, F4 b) { return (F4)(((I4)a & m) | ((I4)b & ~m)); }
// Lane minimum and maximum, one instruction where there is one. Where a lane is NaN the choice
// differs between them: the callers keep NaN out or look for it themselves.
inline F4 Min(F4 a, F4 b) {
#if defined(__SSE__)
  return reinterpret_cast<F4>(_mm_min_ps(reinterpret_cast<__m128>(a), reinterpret_cast<__m128>(b)));
#elif defined(__ARM_NEON)
  return reinterpret_cast<F4>(vminq_f32(reinterpret_cast<float32x4_t>(a), reinterpret_cast<float32x4_t>(b)));
#elif defined(__wasm_simd128__)
  return reinterpret_cast<F4>(wasm_f32x4_pmin(reinterpret_cast<v128_t>(a), reinterpret_cast<v128_t>(b)));
#else
  return Select(a < b, a, b);
#endif
}
inline F4 Max(F4 a, F4 b) {
#if defined(__SSE__)
  return reinterpret_cast<F4>(_mm_max_ps(reinterpret_cast<__m128>(a), reinterpret_cast<__m128>(b)));
#elif defined(__ARM_NEON)
  return reinterpret_cast<F4>(vmaxq_f32(reinterpret_cast<float32x4_t>(a), reinterpret_cast<float32x4_t>(b)));
#elif defined(__wasm_simd128__)
  return reinterpret_cast<F4>(wasm_f32x4_pmax(reinterpret_cast<v128_t>(a), reinterpret_cast<v128_t>(b)));
#else
  return Select(a > b, a, b);
#endif
}
inline F4 Abs(F4 v) { return (F4)((I4)v & 0x7fffffff); }
// Two points as {x0, y0, x1, y1}: a mask on both lanes of each point whose coordinates are both
// finite (NaN compares false).
inline I4 FinitePairs(F4 v) {
  const I4 m = Abs(v) <= std::numeric_limits<float>::max();
  return m & __builtin_shufflevector(m, m, 1, 0, 3, 2);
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
  // The bounds of the finite points, two points a vector, two vectors side by side (an odd
  // last point alone).
  const F4 inf = F4{} + kInf;
  F4 lo = inf, hi = -inf, lo2 = inf, hi2 = -inf;
  size_t i2 = 0;
  for (; i2 + 4 <= n; i2 += 4) {
    const F4 v = Load4(&pos[i2].x), w = Load4(&pos[i2 + 2].x);
    const I4 fv = FinitePairs(v), fw = FinitePairs(w);
    lo = Min(lo, Select(fv, v, inf)), hi = Max(hi, Select(fv, v, -inf));
    lo2 = Min(lo2, Select(fw, w, inf)), hi2 = Max(hi2, Select(fw, w, -inf));
  }
  if (i2 + 2 <= n) {
    const F4 v = Load4(&pos[i2].x);
    const I4 fv = FinitePairs(v);
    lo = Min(lo, Select(fv, v, inf)), hi = Max(hi, Select(fv, v, -inf));
    i2 += 2;
  }
  lo = Min(lo, lo2), hi = Max(hi, hi2);
  float minX = std::min(lo[0], lo[2]), minY = std::min(lo[1], lo[3]);
  float maxX = std::max(hi[0], hi[2]), maxY = std::max(hi[1], hi[3]);
  if (i2 < n && Finite(pos[i2])) {
    minX = std::min(minX, pos[i2].x), maxX = std::max(maxX, pos[i2].x);
    minY = std::min(minY, pos[i2].y), maxY = std::max(maxY, pos[i2].y);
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
  // last counter, past every cell, and gets no slot. Points next to each other in the list are
  // often in one cell, and counting them in one counter would make each count wait for the one
  // before: even and odd points count apart (start_ and half_), and a cell holds its even
  // points, then its odd ones.
  scratch_.resize(n);
  start_.assign(cells + 1, 0);
  half_.assign(cells + 1, 0);
  int32_t* cellOf = scratch_.data();
  int32_t* even = start_.data();
  int32_t* odd = half_.data();
  const int32_t none = static_cast<int32_t>(cells);
  {
    // CellX and CellY of four points at once, as the query computes them.
    const F4 base{minX_, minX_, minX_, minX_}, baseY{minY_, minY_, minY_, minY_};
    const F4 lastX = F4{} + lastX_, lastY = F4{} + lastY_;
    const I4 noCell = I4{} + none;
    size_t i = 0;
    for (; i + 4 <= n; i += 4) {
      const F4 v = Load4(&pos[i].x), w = Load4(&pos[i + 2].x);
      const F4 x = __builtin_shufflevector(v, w, 0, 2, 4, 6);
      const F4 y = __builtin_shufflevector(v, w, 1, 3, 5, 7);
      const I4 fin = (Abs(x) <= std::numeric_limits<float>::max()) &
                     (Abs(y) <= std::numeric_limits<float>::max());
      F4 fx = (x - base) * inv_, fy = (y - baseY) * inv_;
      fx = Min((F4)((I4)fx & (fx > 0)), lastX);
      fy = Min((F4)((I4)fy & (fy > 0)), lastY);
      const I4 cell = __builtin_convertvector(fy, I4) * nx_ + __builtin_convertvector(fx, I4);
      const I4 c = (cell & fin) | (noCell & ~fin);
      std::memcpy(cellOf + i, &c, sizeof c);
      ++even[c[0]];
      ++odd[c[1]];
      ++even[c[2]];
      ++odd[c[3]];
    }
    for (; i < n; ++i) {
      const int32_t c = Finite(pos[i]) ? CellY(pos[i].y) * nx_ + CellX(pos[i].x) : none;
      cellOf[i] = c;
      ++(i % 2 ? odd : even)[c];
    }
  }
  int32_t sum = 0;
  for (size_t c = 0; c < cells; ++c) {
    const int32_t a = even[c];
    even[c] = sum + a;
    sum += a + odd[c];
    odd[c] = sum;
  }
  even[cells] = sum;
  // The slots are all placed below; only the padding is set here.
  slotX_.resize(sum + kPad);
  slotY_.resize(sum + kPad);
  slotIndex_.resize(sum + kPad);
  float* xs = slotX_.data();
  float* ys = slotY_.data();
  int32_t* index = slotIndex_.data();
  for (int32_t s = sum; s < sum + kPad; ++s) xs[s] = ys[s] = kInf, index[s] = 0;
  auto place = [&](size_t i, int32_t* end) {
    const int32_t c = cellOf[i];
    if (c == none) return;
    const int32_t s = --end[c];
    xs[s] = pos[i].x;
    ys[s] = pos[i].y;
    index[s] = static_cast<int32_t>(i);
  };
  size_t i = 0;
  for (; i + 2 <= n; i += 2) {
    place(i, even);
    place(i + 1, odd);
  }
  if (i < n) place(i, even);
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


template <int K>
inline CoveragePoints::CellBox CoveragePoints::CellsNear(const cw::Vec2* c, float r) const {
  static_assert(K == 1 || K % 2 == 0, "centres are read two at a time");
  // The centres' lowest and highest coordinates and largest magnitudes, as {x, y, x, y}. (Each
  // centre is read on its own: they were just stored one by one, and a wider load would have to
  // wait for those stores to land.)
  const int k1 = K > 1 ? 1 : 0;
  constexpr float kMax = std::numeric_limits<float>::max();
  F4 lo = {c[0].x, c[0].y, c[k1].x, c[k1].y}, hi = lo, mag = Abs(lo);
  I4 finite = mag <= kMax;
  for (int j = 2; j < K; j += 2) {
    const F4 v = {c[j].x, c[j].y, c[j + 1].x, c[j + 1].y};
    lo = Min(lo, v), hi = Max(hi, v), mag = Max(mag, Abs(v));
    finite &= Abs(v) <= kMax;
  }
  // A centre that is not finite reaches no point, but would spoil the bounds of the others:
  // then every cell is a candidate.
  if (AnyLane(~finite)) return {0, nx_ - 1, 0, ny_ - 1};
  if (K > 1) {
    lo = Min(lo, __builtin_shufflevector(lo, lo, 2, 3, 0, 1));
    hi = Max(hi, __builtin_shufflevector(hi, hi, 2, 3, 0, 1));
    mag = Max(mag, __builtin_shufflevector(mag, mag, 2, 3, 0, 1));
  }
  // A point within r differs from a centre by less than 1.001 r on each axis, and a float
  // rounds the bounds below outwards by less than the absolute slack; the cell of a coordinate
  // never decreases with it, so the cells of the bounds hold every candidate.
  const F4 margin = (F4{} + r * 1.001f) + mag * 1e-6f;
  const F4 low = lo - margin, high = hi + margin;
  // CellX and CellY of the bounds, all four at once: {x0, x1, y0, y1}.
  F4 f = (__builtin_shufflevector(low, high, 0, 4, 1, 5) - F4{minX_, minX_, minY_, minY_}) * inv_;
  f = (F4)((I4)f & (f > 0));
  f = Min(f, F4{lastX_, lastX_, lastY_, lastY_});
  const I4 cell = __builtin_convertvector(f, I4);
  return {cell[0], cell[1], cell[2], cell[3]};
}

namespace {
// The lanes of four points within the pen of any of the K centres.
template <int K>
I4 HitLanes(F4 px, F4 py, const cw::Vec2* c, float limit) {
  I4 in = {};
  for (int j = 0; j < K; ++j) {
    const F4 dx = px - c[j].x, dy = py - c[j].y;
    in |= dx * dx + dy * dy < limit;
  }
  return in;
}
// The same for one point.
template <int K>
bool WithinAny(cw::Vec2 p, const cw::Vec2* c, float limit) {
  bool in = false;
  for (int j = 0; j < K; ++j) {
    const float dx = p.x - c[j].x, dy = p.y - c[j].y;
    in |= dx * dx + dy * dy < limit;
  }
  return in;
}
}  // namespace

template <int K, class Hit>
void CoveragePoints::QueryOverflow(const cw::Vec2* c, float limit, Hit&& hit) {
  for (size_t k = 0; k < overflow_.size();) {
    if (!WithinAny<K>(pos_[overflow_[k]], c, limit) ||
        !hit(overflow_[k], -1 - static_cast<int32_t>(k)))
      ++k;
  }
}

template <int K, class Hit>
void CoveragePoints::Query(const cw::Vec2* c, float r, float limit, Hit&& hit) {
  const CellBox b = CellsNear<K>(c, r);
  const int32_t* start = start_.data();
  // Each row's run of slots four at a time; lanes past the run's end are masked off (the
  // padding keeps the last loads inside the arrays).
  for (int cy = b.y0; cy <= b.y1; ++cy) {
    const int32_t s1 = start[cy * nx_ + b.x1 + 1];
    for (int32_t s = start[cy * nx_ + b.x0]; s < s1; s += kLanes) {
      I4 in = HitLanes<K>(Load4(slotX_.data() + s), Load4(slotY_.data() + s), c, limit);
      in &= (I4{0, 1, 2, 3} + (s - s1)) < 0;
      if (!AnyLane(in)) continue;
      for (int l = 0; l < kLanes; ++l)
        if (in[l]) hit(slotIndex_[s + l], s + l);
    }
  }
  QueryOverflow<K>(c, limit, hit);
}

template <int K>
inline int CoveragePoints::RemoveIn(const CellBox& b, const cw::Vec2* c, float limit) {
  // The centres and the limit in every lane, held in registers for the whole query.
  F4 cx[K], cy[K];
  for (int j = 0; j < K; ++j) cx[j] = F4{} + c[j].x, cy[j] = F4{} + c[j].y;
  const F4 lim = F4{} + limit;
  const int32_t* start = start_.data();
  float* xs = slotX_.data();
  float* ys = slotY_.data();
  const int32_t* index = slotIndex_.data();
  uint8_t* alive = alive_.data();
  int removed = 0;
  // As Query, with the hits taken out where they are found (a removed point's place in the
  // list keeps its coordinates: in the grid, alive_ alone tells).
  for (int cy0 = b.y0; cy0 <= b.y1; ++cy0) {
    const int32_t* row = start + cy0 * nx_;
    const int32_t end = row[b.x1 + 1];
    for (int32_t s = row[b.x0]; s < end; s += kLanes) {
      const F4 px = Load4(xs + s), py = Load4(ys + s);
      I4 in = {};
      for (int j = 0; j < K; ++j) {
        const F4 dx = px - cx[j], dy = py - cy[j];
        in |= dx * dx + dy * dy < lim;
      }
      // No mask for the lanes past the run's end: a point there that the pen reaches goes now
      // rather than later (the padding and removed slots are out of reach).
      if (!AnyLane(in)) continue;
      for (int l = 0; l < kLanes; ++l)
        if (in[l]) {
          const int32_t slot = s + l;
          const int32_t i = index[slot];
          xs[slot] = ys[slot] = kInf;
          alive[i] = 0;
          ++removed;
        }
    }
  }
  live_ -= removed;
  dead_ += removed;
  deadSlots_ += removed;
  if (!overflow_.empty())
    QueryOverflow<K>(c, limit, [&](int32_t i, int32_t slot) {
      Kill(i, slot);
      ++removed;
      return true;
    });
  return removed;
}

template <int K>
int CoveragePoints::WalkRemove(const cw::Vec2* c, float limit) {
  // One pass that only counts (it vectorises), and only with hits a second one that takes them
  // out. Removed points stay in place, at infinity, out of reach, until the next compaction.
  int hits = 0;
  for (const cw::Vec2& p : pos_) hits += WithinAny<K>(p, c, limit);
  int removed = 0;
  for (size_t i = 0; hits > 0; ++i)
    if (WithinAny<K>(pos_[i], c, limit)) {
      Kill(static_cast<int32_t>(i), 0);
      --hits;
      ++removed;
    }
  return removed;
}

int CoveragePoints::RemoveWithin(cw::Vec2 centre, float r) {
  if (live_ == 0 || !(r > 0)) return 0;
  if (!indexValid_) Rebuild();
  const float limit = LimitOf(r);
  const int removed =
      grid_ ? RemoveIn<1>(CellsNear<1>(&centre, r), &centre, limit) : WalkRemove<1>(&centre, limit);
  MaybeInvalidate();
  return removed;
}

int CoveragePoints::RemoveWithinAny(std::span<const cw::Vec2> centres, float r) {
  if (live_ == 0 || !(r > 0) || centres.empty()) return 0;
  if (!indexValid_) Rebuild();
  const float limit = LimitOf(r);
  int removed = 0;
  // Up to four neighbouring centres at a time (in the grid, a box around many would take in
  // points far from a long diagonal segment). A group of three repeats its last centre (a point
  // within r of it twice is still one hit), so every group is tested with a fixed count.
  auto group = [&]<int K>(const cw::Vec2* c) {
    removed += grid_ ? RemoveIn<K>(CellsNear<K>(c, r), c, limit) : WalkRemove<K>(c, limit);
  };
  constexpr size_t kGroup = 4;
  for (size_t g = 0; g < centres.size(); g += kGroup) {
    const size_t k = std::min(kGroup, centres.size() - g);
    const cw::Vec2* c = centres.data() + g;
    if (k == 4) {
      group.template operator()<4>(c);
    } else if (k == 2) {
      group.template operator()<2>(c);
    } else if (k == 1) {
      group.template operator()<1>(c);
    } else {
      const cw::Vec2 four[4] = {c[0], c[1], c[2], c[2]};
      group.template operator()<4>(four);
    }
  }
  MaybeInvalidate();
  return removed;
}

int CoveragePoints::RemoveAlong(cw::Vec2 from, cw::Vec2 to, std::span<const cw::Vec2> centres,
                                float r) {
  return Along(from, to, centres, r);
}

inline int CoveragePoints::Along(cw::Vec2 from, cw::Vec2 to, std::span<const cw::Vec2> centres,
                                 float r) {
  const size_t k = centres.size();
  if (live_ == 0 || !(r > 0) || k == 0) return 0;
  if (!indexValid_) Rebuild();
  if (!grid_ || k > 4) return RemoveWithinAny(centres, r);
  // The cells come from the segment's ends, which are known long before the centres (a square
  // root and a division each): the cells' slots load while the centres are being worked out.
  // That holds only while every centre is within the ends' bounds, as a sweep's are (a float
  // that rounds one out, or a NaN, goes the way of RemoveWithinAny).
  const F4 lo{std::min(from.x, to.x), std::min(from.y, to.y), 0, 0};
  const F4 hi{std::max(from.x, to.x), std::max(from.y, to.y), 0, 0};
  const cw::Vec2* c = centres.data();
  I4 outside = {};
  for (size_t j = 0; j < k; ++j) {
    const F4 q{c[j].x, c[j].y, 0, 0};
    outside |= ~((q >= lo) & (q <= hi));
  }
  if (AnyLane(outside)) return RemoveWithinAny(centres, r);
  const cw::Vec2 ends[2] = {from, to};
  const CellBox box = CellsNear<2>(ends, r);
  const float limit = LimitOf(r);
  int removed;
  if (k == 1) {
    removed = RemoveIn<1>(box, c, limit);
  } else if (k == 2) {
    removed = RemoveIn<2>(box, c, limit);
  } else if (k == 4) {
    removed = RemoveIn<4>(box, c, limit);
  } else {
    const cw::Vec2 four[4] = {c[0], c[1], c[2], c[2]};
    removed = RemoveIn<4>(box, four, limit);
  }
  MaybeInvalidate();
  return removed;
}

CoveragePoints::Swept CoveragePoints::RemoveSweep(cw::Vec2 from, cw::Vec2 to, float step,
                                                  float r) {
  // A frame's move is mostly a few pen steps: those centres stay on the stack.
  cw::Vec2 few[4];
  size_t count = 0;
  const bool ok = ForEachSweepCentre(from, to, step, [&](cw::Vec2 q) {
    if (count < 4) {
      few[count] = q;
    } else {
      if (count == 4) sweep_.assign(few, few + 4);
      sweep_.push_back(q);
    }
    ++count;
  });
  const std::span<const cw::Vec2> centres =
      count <= 4 ? std::span<const cw::Vec2>(few, count) : std::span<const cw::Vec2>(sweep_);
  return {Along(from, to, centres, r), ok};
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
