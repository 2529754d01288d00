#pragma once
// The coverage algorithm both checkers share (PaintCompleteChecker, PainterProgressChecker), in the
// checker's local units: strokes remove the check points the pen passes near, single clicks move
// them aside so a reverse click can give them back, and the progress is the fraction removed.

#include <memory>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "game/canvas/coverage_points.h"

class CoverageTracker {
 public:
  // Restores the points from the stored list: a copy when `copy`, else the checker works on the
  // stored list itself (strokes then consume it; it is written back after every change).
  // `owner` is the record holding the list; once it is destroyed nothing is written back.
  void Reset(std::vector<cw::Vec2>* stored, bool copy, cw::Handle<cw::Entity> owner = {});
  void SetLerpSize(cw::Vec2 size);
  // How the lists find the points near the pen (by size unless a test or benchmark picks one).
  void SetMethod(CoveragePoints::Method m) {
    check_.SetMethod(m);
    removed_.SetMethod(m);
  }
  cw::Vec2 lerpSize() const { return lerpSize_; }
  // No pen footprint: no stroke can sweep anything.
  bool footprintZero() const { return !(std::min(lerpSize_.x, lerpSize_.y) > 0); }

  // Continues the stroke to `local` (the first call of a stroke only starts it). False when
  // nothing could be swept: the pen footprint is 0, or the move is not finite or too long for
  // the pen (see ForEachSweepCentre; the caller reports it).
  bool Stroke(cw::Vec3 local);
  void EndStroke() { isDown_ = false; }
  // One click: covers (or with reverse gives back) the points within the pen radius of `local`.
  void Click(cw::Vec3 local, bool reverse);

  // 1 - remaining / total, in single precision.
  float Progress() const {
    return 1.f - static_cast<float>(check_.count()) / static_cast<float>(totalCount_);
  }
  int totalCount() const { return totalCount_; }
  bool isDown() const { return isDown_; }
  void SetDown(bool down) { isDown_ = down; }
  cw::Vec3 prevPosition() const { return prev_; }
  std::vector<cw::Vec2> checkPoints() const { return check_.points(); }
  std::vector<cw::Vec2> removePoints() const { return removed_.points(); }
  int remainingCount() const { return check_.count(); }

 private:
  float Radius() const { return 0.75f * std::min(lerpSize_.x, lerpSize_.y); }
  void WriteBack();

  CoveragePoints check_;
  CoveragePoints removed_;
  std::vector<cw::Vec2>* stored_ = nullptr;  // set while working on the stored list itself
  cw::Handle<cw::Entity> owner_;
  bool ownerGiven_ = false;
  cw::Vec2 lerpSize_;
  int totalCount_ = 0;
  bool isDown_ = false;
  cw::Vec3 prev_;
};
