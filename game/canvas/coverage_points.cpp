#include "game/canvas/coverage_points.h"

#include <algorithm>
#include <cmath>
#include <limits>

void CoveragePoints::Assign(std::vector<cw::Vec2> points) {
  pos_ = std::move(points);
  alive_.assign(pos_.size(), 1);
  cellOf_.assign(pos_.size(), -1);
  live_ = static_cast<int>(pos_.size());
  dead_ = 0;
  gridValid_ = false;
}

void CoveragePoints::SetCellSize(float size) {
  if (size != cellHint_) {
    cellHint_ = size;
    gridValid_ = false;
  }
}

std::vector<cw::Vec2> CoveragePoints::points() const {
  std::vector<cw::Vec2> out;
  out.reserve(live_);
  for (size_t i = 0; i < pos_.size(); ++i)
    if (alive_[i]) out.push_back(pos_[i]);
  return out;
}

void CoveragePoints::Append(cw::Vec2 p) {
  pos_.push_back(p);
  alive_.push_back(1);
  cellOf_.push_back(-1);
  ++live_;
  if (gridValid_) {
    if (InGrid(p)) {
      const int c = CellOf(p);
      cellOf_.back() = c;
      cells_[c].push_back(static_cast<int32_t>(pos_.size() - 1));
    } else {
      gridValid_ = false;  // outside the grid's box: rebuilt at the next query
    }
  }
}

void CoveragePoints::Rebuild() {
  MaybeCompact();
  gridValid_ = true;
  cells_.clear();
  std::fill(cellOf_.begin(), cellOf_.end(), -1);
  if (live_ == 0) {
    nx_ = ny_ = 0;
    return;
  }
  float minX = std::numeric_limits<float>::max(), minY = minX;
  float maxX = std::numeric_limits<float>::lowest(), maxY = maxX;
  for (size_t i = 0; i < pos_.size(); ++i) {
    if (!alive_[i]) continue;
    minX = std::min(minX, pos_[i].x);
    maxX = std::max(maxX, pos_[i].x);
    minY = std::min(minY, pos_[i].y);
    maxY = std::max(maxY, pos_[i].y);
  }
  const float spanX = maxX - minX, spanY = maxY - minY;
  float cell = cellHint_ > 0 ? cellHint_ : std::max({spanX, spanY, 1e-6f});
  // Keep the grid at most a few cells per point, whatever the pen size.
  const double maxCells = 4.0 * live_ + 64;
  while ((std::floor(spanX / cell) + 1.0) * (std::floor(spanY / cell) + 1.0) > maxCells) cell *= 2;
  cell_ = cell;
  minX_ = minX;
  minY_ = minY;
  nx_ = static_cast<int>(spanX / cell) + 1;
  ny_ = static_cast<int>(spanY / cell) + 1;
  cells_.assign(static_cast<size_t>(nx_) * ny_, {});
  for (size_t i = 0; i < pos_.size(); ++i) {
    if (!alive_[i]) continue;
    const int c = CellOf(pos_[i]);
    cellOf_[i] = c;
    cells_[c].push_back(static_cast<int32_t>(i));
  }
}

bool CoveragePoints::InGrid(cw::Vec2 p) const {
  if (!(p.x >= minX_) || !(p.y >= minY_)) return false;
  return static_cast<int>((p.x - minX_) / cell_) < nx_ &&
         static_cast<int>((p.y - minY_) / cell_) < ny_;
}

int CoveragePoints::CellOf(cw::Vec2 p) const {
  const int cx = std::clamp(static_cast<int>((p.x - minX_) / cell_), 0, nx_ - 1);
  const int cy = std::clamp(static_cast<int>((p.y - minY_) / cell_), 0, ny_ - 1);
  return cy * nx_ + cx;
}

void CoveragePoints::Collect(cw::Vec2 centre, float r, std::vector<int32_t>& out) {
  out.clear();
  if (live_ == 0 || !(r > 0)) return;
  if (!gridValid_) Rebuild();
  // A thousandth of a cell of slack on each side absorbs any rounding between the float cell
  // placement and this double-precision range; the exact test below decides.
  auto range = [&](float lo, float hi, float origin, int n, int& a, int& b) {
    const double fa = std::floor((static_cast<double>(lo) - origin) / cell_ - 1e-3);
    const double fb = std::floor((static_cast<double>(hi) - origin) / cell_ + 1e-3);
    a = static_cast<int>(std::max(0.0, fa));
    b = static_cast<int>(std::min(static_cast<double>(n - 1), fb));
  };
  int x0, x1, y0, y1;
  range(centre.x - r, centre.x + r, minX_, nx_, x0, x1);
  range(centre.y - r, centre.y + r, minY_, ny_, y0, y1);
  for (int cy = y0; cy <= y1; ++cy)
    for (int cx = x0; cx <= x1; ++cx)
      for (int32_t i : cells_[static_cast<size_t>(cy) * nx_ + cx])
        if (WithinPen(pos_[i], centre, r)) out.push_back(i);
}

void CoveragePoints::Kill(int32_t i) {
  alive_[i] = 0;
  --live_;
  ++dead_;
  if (int c = cellOf_[i]; c >= 0) {
    auto& v = cells_[c];
    auto it = std::find(v.begin(), v.end(), i);
    if (it != v.end()) {
      *it = v.back();
      v.pop_back();
    }
    cellOf_[i] = -1;
  }
}

void CoveragePoints::MaybeCompact() {
  if (dead_ == 0) return;
  size_t w = 0;
  for (size_t i = 0; i < pos_.size(); ++i)
    if (alive_[i]) pos_[w++] = pos_[i];
  pos_.resize(w);
  alive_.assign(w, 1);
  cellOf_.assign(w, -1);
  dead_ = 0;
  gridValid_ = false;
}

int CoveragePoints::RemoveWithin(cw::Vec2 centre, float r) {
  Collect(centre, r, scratch_);
  for (int32_t i : scratch_) Kill(i);
  const int n = static_cast<int>(scratch_.size());
  // Dead entries only cost memory and the walk of points(); compact once they dominate.
  if (dead_ > 1024 && dead_ > live_) Rebuild();
  return n;
}

int CoveragePoints::MoveWithinTo(cw::Vec2 centre, float r, CoveragePoints& other) {
  Collect(centre, r, scratch_);
  std::sort(scratch_.begin(), scratch_.end());  // storage order is list order
  std::vector<cw::Vec2> moved;
  moved.reserve(scratch_.size());
  for (int32_t i : scratch_) {
    moved.push_back(pos_[i]);
    Kill(i);
  }
  for (const auto& p : moved) other.Append(p);
  if (dead_ > 1024 && dead_ > live_) Rebuild();
  return static_cast<int>(moved.size());
}
