#pragma once
// An ordered list of check points indexed by a uniform grid, so that removing the points near a pen
// centre looks at a few grid cells instead of every point. It behaves exactly like a plain list
// walked from the front: the same points match (the same strict distance test, WithinPen), removals
// keep the order of the rest, and appended points go to the end.

#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/core/math.h"

// The pen test of the checkers: the single-precision distance is below r (strict).
inline bool WithinPen(cw::Vec2 point, cw::Vec2 centre, float r) {
  const float dx = point.x - centre.x, dy = point.y - centre.y;
  return std::sqrt(dx * dx + dy * dy) < r;
}

class CoveragePoints {
 public:
  CoveragePoints() = default;
  explicit CoveragePoints(std::vector<cw::Vec2> points) { Assign(std::move(points)); }

  void Assign(std::vector<cw::Vec2> points);
  void Clear() { Assign({}); }
  // Cell size hint: the grid is rebuilt with cells of this size (the pen radius) when it changes.
  void SetCellSize(float size);

  int count() const { return live_; }
  bool empty() const { return live_ == 0; }
  // The points in list order.
  std::vector<cw::Vec2> points() const;

  void Append(cw::Vec2 p);
  // Removes every point within r of `centre`; returns how many.
  int RemoveWithin(cw::Vec2 centre, float r);
  // Moves every point within r of `centre`, in list order, to the end of `other`.
  int MoveWithinTo(cw::Vec2 centre, float r, CoveragePoints& other);

 private:
  void Rebuild();
  bool InGrid(cw::Vec2 p) const;
  int CellOf(cw::Vec2 p) const;
  // Storage indices of live points within r of centre (unordered).
  void Collect(cw::Vec2 centre, float r, std::vector<int32_t>& out);
  void Kill(int32_t index);
  void MaybeCompact();

  std::vector<cw::Vec2> pos_;  // list order; dead entries stay until compaction
  std::vector<uint8_t> alive_;
  std::vector<int32_t> cellOf_;  // grid cell of each stored point, -1 when not in the grid
  int live_ = 0;
  int dead_ = 0;

  float cellHint_ = 0;
  bool gridValid_ = false;
  float cell_ = 1, minX_ = 0, minY_ = 0;
  int nx_ = 0, ny_ = 0;
  std::vector<std::vector<int32_t>> cells_;
  std::vector<int32_t> scratch_;
};
