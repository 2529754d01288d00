/*
 * Points within the pen radius leave check_, for good in a stroke or into removed_ in a click, and
 * a call that took or moved any then copies what remains in check_ over the caller's list, if
 * Reset kept a pointer to it.
 */
#include "game/canvas/coverage_tracker.h"

#include <algorithm>

void CoverageTracker::Reset(std::vector<cw::Vec2>* stored, bool copy,
                            cw::Handle<cw::Entity> owner) {
  if (!stored) return;
  totalCount_ = static_cast<int>(stored->size());
  check_.Assign(*stored);
  removed_.Clear();
  stored_ = copy ? nullptr : stored;
  ownerGiven_ = static_cast<bool>(owner);
  owner_ = owner;
  check_.SetCellSize(Radius());
  removed_.SetCellSize(Radius());
}

void CoverageTracker::SetLerpSize(cw::Vec2 size) {
  lerpSize_ = size;
  check_.SetCellSize(Radius());
  removed_.SetCellSize(Radius());
}

void CoverageTracker::WriteBack() {
  if (stored_ && (!ownerGiven_ || owner_)) *stored_ = check_.points();
}

bool CoverageTracker::Stroke(cw::Vec3 local) {
  if (!isDown_) {
    prev_ = local;
    isDown_ = true;
  }
  const float step = std::min(lerpSize_.x, lerpSize_.y);
  // With a lerp size of (40, 20) the step is 20 and the radius 15, so a move of 50 puts pen
  // centres at 0, 20 and 40.
  const float r = 0.75f * step;
  const auto [removed, ok] = check_.RemoveSweep(prev_.xy(), local.xy(), step, r);
  prev_ = local;
  if (removed > 0) WriteBack();
  return ok;
}

void CoverageTracker::Click(cw::Vec3 local, bool reverse) {
  const float r = Radius();
  const int moved = reverse ? removed_.MoveWithinTo(local.xy(), r, check_)
                            : check_.MoveWithinTo(local.xy(), r, removed_);
  if (moved > 0) WriteBack();
}
