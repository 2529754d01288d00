#pragma once
// An ordered list of check points that removes the points near a pen centre quickly. It behaves
// exactly like a plain list walked from the front: the same points match (the same strict
// distance test, WithinPen), removals keep the order of the rest, and appended points go to the
// end.
//
// Two ways of finding the points, chosen by size: a small list is walked whole (one tight pass
// over a few dozen points is cheaper than finding grid cells); a larger one is indexed by a
// uniform grid, so a pen centre looks at a few cells instead of every point. bench_canvas times
// both against the plain walk.

#include <cmath>
#include <cstdint>
#include <memory>
#include <new>
#include <span>
#include <utility>
#include <vector>

#include "engine/core/math.h"

// The pen test of the checkers: the single-precision distance is below r (strict).
inline bool WithinPen(cw::Vec2 point, cw::Vec2 centre, float r) {
  const float dx = point.x - centre.x, dy = point.y - centre.y;
  return std::sqrt(dx * dx + dy * dy) < r;
}

// Calls visit(Q) for every pen centre of a sweep from p towards c: Q = p + (t / d)(c - p) for
// t = 0, step, 2 step, ... while t < d (single precision, d the 2D distance). The far end is left
// to the next sweep. Returns false (visiting nothing) when the sweep would never end: a step
// that is not above 0, a distance that is not finite, or one more than kMaxSweepSteps steps
// long (far enough that t + step would round back to t, from a broken transform or bad data).
constexpr float kMaxSweepSteps = 1 << 20;
template <class Visit>
bool ForEachSweepCentre(cw::Vec2 p, cw::Vec2 c, float step, Visit&& visit) {
  const cw::Vec2 delta = c - p;
  const float d = std::sqrt(delta.x * delta.x + delta.y * delta.y);
  if (!(d > 0)) return true;
  if (!(step > 0) || !(d <= step * kMaxSweepSteps)) return false;
  // The first centre is p + delta * (0 / d), and 0 / d is 0 here: it needs no division.
  visit(p + delta * 0.f);
  for (float t = step; t < d; t += step) visit(p + delta * (t / d));
  return true;
}

// WithinPen without the square root: sqrt is monotonic, so sqrt(d2) < r exactly when d2 is below
// the smallest float whose root reaches r.
class PenTest {
 public:
  PenTest(cw::Vec2 centre, float r) : c_(centre), limit_(Limit(r)) {}
  PenTest(cw::Vec2 centre, float r, float limit) : c_(centre), limit_(limit) {}
  bool Hit(cw::Vec2 p) const {
    const float dx = p.x - c_.x, dy = p.y - c_.y;
    return dx * dx + dy * dy < limit_;
  }
  // The smallest float whose square root is at least r (0 when r is not above 0).
  static float Limit(float r);

 private:
  cw::Vec2 c_;
  float limit_;
};

// The allocator of arrays whose every element is written before it is read: growing one sets
// nothing (a std::vector would first fill it with zeros).
template <class T>
struct UnfilledAllocator : std::allocator<T> {
  // Spelt out: a library whose std::allocator still has rebind would hand the vector a plain
  // std::allocator through it.
  template <class U>
  struct rebind {
    using other = UnfilledAllocator<U>;
  };
  UnfilledAllocator() = default;
  template <class U>
  UnfilledAllocator(const UnfilledAllocator<U>&) noexcept {}
  template <class U>
  void construct(U* p) noexcept {
    ::new (static_cast<void*>(p)) U;
  }
  template <class U, class... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
};
template <class T>
using UnfilledVector = std::vector<T, UnfilledAllocator<T>>;

class CoveragePoints {
 public:
  // Below this many points the list is walked (a zig-zag stroke over a grid of points, one
  // core: at 24 points the grid takes 1.18 of the walk's time, at 28 1.06, at 32 0.85, at 40 0.7).
  static constexpr int kWalkBelow = 30;
  static constexpr int kLanes = 4;  // grid slots tested together
  static constexpr int kPad = kLanes - 1;  // slots past the last one a test of four may read
  enum class Method { kBySize, kWalk, kGrid };

  CoveragePoints() = default;
  explicit CoveragePoints(std::vector<cw::Vec2> points) { Assign(std::move(points)); }

  void Assign(std::vector<cw::Vec2> points);
  void Clear() { Assign({}); }
  // Cell size hint: the grid is rebuilt with cells of at least this size (the pen radius) when it
  // changes.
  void SetCellSize(float size);
  // One way for good (tests and benchmarks compare them); by default, by size.
  void SetMethod(Method m);

  int count() const { return live_; }
  bool empty() const { return live_ == 0; }
  // The points in list order.
  std::vector<cw::Vec2> points() const;

  void Append(cw::Vec2 p);
  // Removes every point within r of `centre`; returns how many.
  int RemoveWithin(cw::Vec2 centre, float r);
  // The same for each of the centres (a stroke segment's pen centres, in order): a point goes
  // when it is within r of any, as one call per centre would take it. Neighbouring centres are
  // looked up together, which saves most of the work of finding their cells.
  int RemoveWithinAny(std::span<const cw::Vec2> centres, float r);
  // RemoveWithinAny for centres that lie on the segment from `from` to `to`, as the centres of a
  // sweep along it do: the same points go, sooner.
  int RemoveAlong(cw::Vec2 from, cw::Vec2 to, std::span<const cw::Vec2> centres, float r);
  // A pen sweep from `from` towards `to`: RemoveAlong with the centres of ForEachSweepCentre (of
  // `step`), worked out here so that the removal is compiled together with them (a frame's few
  // centres stay on the stack, and the removal needs no call of its own). `ok` is
  // ForEachSweepCentre's answer: false when nothing could be swept.
  struct Swept {
    int removed;
    bool ok;
  };
  Swept RemoveSweep(cw::Vec2 from, cw::Vec2 to, float step, float r);
  // Moves every point within r of `centre`, in list order, to the end of `other`.
  int MoveWithinTo(cw::Vec2 centre, float r, CoveragePoints& other);

 private:
  struct CellBox {  // cells [x0, x1] x [y0, y1]
    int x0, x1, y0, y1;
  };
  // Makes the index current: compacts the list and picks the way (and builds the grid) by size.
  void Rebuild();
  // The grid cell of a coordinate, clamped to the grid; never decreases as the coordinate grows
  // (NaN is cell 0). A query computes the same four at once.
  int CellX(float x) const { return Cell((x - minX_) * inv_, lastX_); }
  int CellY(float y) const { return Cell((y - minY_) * inv_, lastY_); }
  static int Cell(float f, float last) {
    f = f > 0 ? f : 0.f;
    return static_cast<int>(f < last ? f : last);
  }
  // Calls hit(storage index, slot) for every live point within the pen (squared-distance limit
  // `limit`, radius r) of any of the K centres at c, where slot is its place in the grid (-1 - k
  // for entry k of the overflow list); hit returns true when it removed the point. Grid only.
  template <int K, class Hit>
  void Query(const cw::Vec2* c, float r, float limit, Hit&& hit);
  // Removes every point within the pen of any of the K centres that is in the cells of `box`
  // (which must hold all such points); returns how many.
  template <int K>
  int RemoveIn(const CellBox& box, const cw::Vec2* c, float limit);
  // The cells that can hold a point within r of any of the K centres.
  template <int K>
  CellBox CellsNear(const cw::Vec2* c, float r) const;
  // Removes every point within the pen of any of the K centres by walking the list.
  template <int K>
  int WalkRemove(const cw::Vec2* c, float limit);
  // The overflow part of Query.
  template <int K, class Hit>
  void QueryOverflow(const cw::Vec2* c, float limit, Hit&& hit);
  // RemoveAlong itself, inlined into RemoveAlong and RemoveSweep.
  int Along(cw::Vec2 from, cw::Vec2 to, std::span<const cw::Vec2> centres, float r);
  // Takes the point out of the list and of its grid slot or overflow entry.
  void Kill(int32_t index, int32_t slot);
  // The squared-distance limit of r, kept for the last radius (a stroke keeps its radius).
  float LimitOf(float r) {
    if (r != limitR_) limitR_ = r, limit_ = PenTest::Limit(r);
    return limit_;
  }
  // Drops the index once removed points cost more than the build.
  void MaybeInvalidate() {
    if (grid_ ? deadSlots_ > 1024 && deadSlots_ > live_ : dead_ > 32 && dead_ > live_)
      indexValid_ = false;
  }

  std::vector<cw::Vec2> pos_;  // list order; removed entries stay until compaction (alive_ tells;
                               // the walk also moves them to infinity)
  std::vector<uint8_t> alive_;
  int live_ = 0;
  int dead_ = 0;

  Method forced_ = Method::kBySize;
  float cellHint_ = 0;
  bool indexValid_ = false;
  bool grid_ = false;  // the way in use while the index is valid
  // The grid: the points of each cell together, cells row after row (cell c holds slots
  // [start_[c], start_[c + 1])), their coordinates beside them (x and y apart, so a run of slots
  // is tested four at a time), so the cells a pen reaches on one row are one run of memory. A
  // removed point's slot is moved to infinity, where no pen reaches it, until the next build.
  float inv_ = 1, minX_ = 0, minY_ = 0, lastX_ = 0, lastY_ = 0;
  int nx_ = 0, ny_ = 0;
  int deadSlots_ = 0;
  std::vector<int32_t> start_;
  std::vector<int32_t> half_;  // the build's second counters (see Rebuild)
  // Every slot is written by the build (its padding too), so none is filled first.
  UnfilledVector<float> slotX_, slotY_;  // kPad slots of padding at the end
  UnfilledVector<int32_t> slotIndex_;  // storage index of the point in each slot
  // Finite points appended since the build: walked at every query. A point that is not finite is
  // in no cell and no overflow entry: no pen centre is ever within r of it.
  std::vector<int32_t> overflow_;
  UnfilledVector<int32_t> scratch_;  // the build's cell of each point
  std::vector<cw::Vec2> sweep_;  // a long sweep's pen centres
  float limitR_ = 0, limit_ = 0;
};
