#include "game/canvas/coverage_points.h"

#include <algorithm>
#include <cmath>
#include <limits>

float PenTest::Limit(float r) {
  if (!(r > 0)) return 0;  // nothing is nearer than 0 (nor than NaN)
  constexpr float kInf = std::numeric_limits<float>::infinity();
  float x = r * r;
  while (std::sqrt(x) < r && x < kInf) x = std::nextafter(x, kInf);
  while (x > 0 && std::sqrt(std::nextafter(x, 0.f)) >= r) x = std::nextafter(x, 0.f);
  return x;
}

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
  std::vector<cw::Vec2> out;
  out.reserve(live_);
  for (size_t i = 0; i < pos_.size(); ++i)
    if (alive_[i]) out.push_back(pos_[i]);
  return out;
}

void CoveragePoints::Append(cw::Vec2 p) {
  pos_.push_back(p);
  alive_.push_back(1);
  ++live_;
  if (!indexValid_ || !grid_) return;  // a walk needs nothing more
  overflow_.push_back(static_cast<int32_t>(pos_.size() - 1));
  // A long overflow list is a walk of its own: index it.
  if (overflow_.size() > 64 && overflow_.size() * 4 > static_cast<size_t>(live_))
    indexValid_ = false;
}

int CoveragePoints::CellX(float x) const {
  const float f = (x - minX_) * inv_;
  if (!(f > 0)) return 0;  // also NaN
  if (f >= static_cast<float>(nx_ - 1)) return nx_ - 1;
  return static_cast<int>(f);
}

int CoveragePoints::CellY(float y) const {
  const float f = (y - minY_) * inv_;
  if (!(f > 0)) return 0;
  if (f >= static_cast<float>(ny_ - 1)) return ny_ - 1;
  return static_cast<int>(f);
}

void CoveragePoints::Rebuild() {
  if (dead_ > 0) {
    size_t w = 0;
    for (size_t i = 0; i < pos_.size(); ++i)
      if (alive_[i]) pos_[w++] = pos_[i];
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
  float minX = std::numeric_limits<float>::max(), minY = minX;
  float maxX = std::numeric_limits<float>::lowest(), maxY = maxX;
  int placed = 0;
  for (const cw::Vec2& p : pos_) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;
    minX = std::min(minX, p.x);
    maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y);
    maxY = std::max(maxY, p.y);
    ++placed;
  }
  if (placed == 0) minX = maxX = minY = maxY = 0;
  const double spanX = static_cast<double>(maxX) - minX, spanY = static_cast<double>(maxY) - minY;
  // Cells of the pen's radius at least, and about two points each where the points are sparse:
  // a query pays for every row of cells it reaches.
  double cell = cellHint_ > 0 ? cellHint_ : std::max({spanX, spanY, 1e-6});
  if (placed > 0 && spanX > 0 && spanY > 0)
    cell = std::max(cell, std::sqrt(2.0 * spanX * spanY / placed));
  const double maxCells = 4.0 * placed + 64;
  while ((std::floor(spanX / cell) + 1.0) * (std::floor(spanY / cell) + 1.0) > maxCells) cell *= 2;
  inv_ = static_cast<float>(1.0 / cell);
  minX_ = minX;
  minY_ = minY;
  nx_ = static_cast<int>(spanX / cell) + 1;
  ny_ = static_cast<int>(spanY / cell) + 1;
  const size_t cells = static_cast<size_t>(nx_) * ny_;
  // Counting sort by cell, keeping list order within a cell.
  start_.assign(cells + 1, 0);
  scratch_.resize(n);
  for (size_t i = 0; i < n; ++i) {
    const cw::Vec2 p = pos_[i];
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
      scratch_[i] = -1;
      overflow_.push_back(static_cast<int32_t>(i));
      continue;
    }
    scratch_[i] = CellY(p.y) * nx_ + CellX(p.x);
    ++start_[scratch_[i] + 1];
  }
  for (size_t c = 0; c < cells; ++c) start_[c + 1] += start_[c];
  slotPos_.resize(start_[cells]);
  slotIndex_.resize(start_[cells]);
  std::vector<int32_t> next(start_.begin(), start_.end() - 1);
  for (size_t i = 0; i < n; ++i) {
    if (scratch_[i] < 0) continue;
    const int32_t s = next[scratch_[i]]++;
    slotPos_[s] = pos_[i];
    slotIndex_[s] = static_cast<int32_t>(i);
  }
}

void CoveragePoints::Kill(int32_t i, int32_t slot) {
  constexpr float kInf = std::numeric_limits<float>::infinity();
  alive_[i] = 0;
  pos_[i] = {kInf, kInf};  // the walk passes over it from now on
  --live_;
  ++dead_;
  if (!grid_) return;
  if (slot >= 0) {
    slotPos_[slot] = {kInf, kInf};
    ++deadSlots_;
  } else {
    const size_t k = static_cast<size_t>(-1 - slot);
    overflow_[k] = overflow_.back();
    overflow_.pop_back();
  }
}

template <class Hit>
void CoveragePoints::ForEachWithin(cw::Vec2 centre, float r, Hit&& hit) {
  if (live_ == 0 || !(r > 0)) return;
  if (!indexValid_) Rebuild();
  const PenTest pen = Pen(centre, r);
  if (!grid_) {
    for (size_t i = 0; i < pos_.size();)
      if (!pen.Hit(pos_[i]) || !hit(static_cast<int32_t>(i), 0)) ++i;
    return;
  }
  // A point within r differs from the centre by less than 1.001 r on each axis, and a float
  // rounds the bounds below outwards by less than the absolute slack; the cell of a coordinate
  // never decreases with it, so the cells of the bounds hold every candidate.
  const float mx = r * 1.001f + std::fabs(centre.x) * 1e-6f;
  const float my = r * 1.001f + std::fabs(centre.y) * 1e-6f;
  const int x0 = CellX(centre.x - mx), x1 = CellX(centre.x + mx);
  const int y0 = CellY(centre.y - my), y1 = CellY(centre.y + my);
  for (int cy = y0; cy <= y1; ++cy) {
    const int32_t s0 = start_[cy * nx_ + x0], s1 = start_[cy * nx_ + x1 + 1];
    // Most runs hold no hit: count first, in a loop that vectorises.
    int hits = 0;
    for (int32_t s = s0; s < s1; ++s) hits += pen.Hit(slotPos_[s]);
    if (hits == 0) continue;
    for (int32_t s = s0; s < s1 && hits > 0; ++s)
      if (pen.Hit(slotPos_[s])) {
        --hits;
        hit(slotIndex_[s], s);
      }
  }
  for (size_t k = 0; k < overflow_.size();)
    if (!pen.Hit(pos_[overflow_[k]]) || !hit(overflow_[k], -1 - static_cast<int32_t>(k))) ++k;
}

int CoveragePoints::RemoveWithin(cw::Vec2 centre, float r) {
  if (live_ == 0 || !(r > 0)) return 0;
  if (!indexValid_) Rebuild();
  int removed = 0;
  if (!grid_) {
    // Walk: one pass that only counts (it vectorises), and only with hits a second one that
    // takes them out. Removed points stay in place, out of reach, until the next compaction.
    const PenTest pen = Pen(centre, r);
    int hits = 0;
    for (const cw::Vec2& p : pos_) hits += pen.Hit(p);
    for (size_t i = 0; hits > 0; ++i)
      if (pen.Hit(pos_[i])) {
        Kill(static_cast<int32_t>(i), 0);
        --hits;
        ++removed;
      }
    if (dead_ > 32 && dead_ > live_) indexValid_ = false;
    return removed;
  }
  ForEachWithin(centre, r, [&](int32_t i, int32_t slot) {
    Kill(i, slot);
    ++removed;
    return true;
  });
  // Removed points cost a test each until the next build, and memory: rebuild once they
  // dominate.
  if (deadSlots_ > 1024 && deadSlots_ > live_) indexValid_ = false;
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
  Pen(centres[0], r);  // keeps the limit of r
  const float limit = limit_;
  // Up to four neighbouring centres at a time: a box around many would take in points far from
  // a long diagonal segment.
  constexpr size_t kGroup = 4;
  int removed = 0;
  for (size_t g = 0; g < centres.size(); g += kGroup) {
    const size_t k = std::min(kGroup, centres.size() - g);
    const cw::Vec2* c = centres.data() + g;
    float lx = c[0].x, hx = c[0].x, ly = c[0].y, hy = c[0].y, ax = 0, ay = 0;
    for (size_t j = 0; j < k; ++j) {
      lx = std::min(lx, c[j].x), hx = std::max(hx, c[j].x);
      ly = std::min(ly, c[j].y), hy = std::max(hy, c[j].y);
      ax = std::max(ax, std::fabs(c[j].x)), ay = std::max(ay, std::fabs(c[j].y));
    }
    // As in ForEachWithin, for the box of the group's centres.
    const float mx = r * 1.001f + ax * 1e-6f, my = r * 1.001f + ay * 1e-6f;
    const int x0 = CellX(lx - mx), x1 = CellX(hx + mx);
    const int y0 = CellY(ly - my), y1 = CellY(hy + my);
    auto hit = [&](cw::Vec2 p) {
      bool any = false;
      for (size_t j = 0; j < k; ++j) {
        const float dx = p.x - c[j].x, dy = p.y - c[j].y;
        any |= dx * dx + dy * dy < limit;
      }
      return any;
    };
    for (int cy = y0; cy <= y1; ++cy) {
      const int32_t s0 = start_[cy * nx_ + x0], s1 = start_[cy * nx_ + x1 + 1];
      int hits = 0;
      for (int32_t s = s0; s < s1; ++s) hits += hit(slotPos_[s]);
      for (int32_t s = s0; s < s1 && hits > 0; ++s)
        if (hit(slotPos_[s])) {
          --hits;
          ++removed;
          Kill(slotIndex_[s], s);
        }
    }
    for (size_t o = 0; o < overflow_.size();)
      if (hit(pos_[overflow_[o]])) {
        ++removed;
        Kill(overflow_[o], -1 - static_cast<int32_t>(o));
      } else {
        ++o;
      }
  }
  if (deadSlots_ > 1024 && deadSlots_ > live_) indexValid_ = false;
  return removed;
}

int CoveragePoints::MoveWithinTo(cw::Vec2 centre, float r, CoveragePoints& other) {
  std::vector<std::pair<int32_t, int32_t>> found;  // storage index, slot
  ForEachWithin(centre, r, [&](int32_t i, int32_t slot) {
    found.push_back({i, slot});
    return false;  // still in place; removed below
  });
  std::sort(found.begin(), found.end());  // storage order is list order
  std::vector<cw::Vec2> moved;
  moved.reserve(found.size());
  for (const auto& f : found) moved.push_back(pos_[f.first]);
  // Overflow entries from the back first, so the places of the others stay put.
  std::sort(found.begin(), found.end(),
            [](const auto& a, const auto& b) { return a.second < b.second; });
  for (const auto& [i, slot] : found) Kill(i, slot);
  if (grid_ ? deadSlots_ > 1024 && deadSlots_ > live_ : dead_ > 32 && dead_ > live_)
    indexValid_ = false;
  for (const auto& p : moved) other.Append(p);
  return static_cast<int>(moved.size());
}
