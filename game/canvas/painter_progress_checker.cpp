/*
 * Feeds a Painter's tool positions, converted to local space, to a coverage tracker, with sizes
 * scaled to suit a sprite or a UI canvas. Start must find the painter before Reset, since the pen
 * size and the unit scale both come from it. Drawing exchanges m_isDown with the tracker around
 * each stroke, and SetDataByTexture builds new points and reloads the tracker through Reset.
 */
#include "game/canvas/painter_progress_checker.h"

#include "engine/core/object.h"
#include "engine/log/log.h"
#include "game/canvas/check_points.h"

void PainterProgressChecker::Start() {
  m_painter = gameObject().GetComponent<Painter>();
  Reset();
}

void PainterProgressChecker::Reset() {
  if (PainterCheckData* d = checkData.get())
    tracker_.Reset(&d->checkPoints, canResetData, cw::Handle<cw::Entity>(d));
  Painter* p = m_painter.get();
  cw::Texture* pen = p && p->penMat ? p->penMat->mainTexture() : nullptr;
  if (pen) {
    // Half the scaled pen in local units: a 64-pixel pen at brushScale 1 gives 0.32 on a sprite
    // and 32 on a UI canvas, where UnitScale is 100.
    const float k = p->brushScale * 0.005f * static_cast<float>(UnitScale());
    tracker_.SetLerpSize({pen->width() * k, pen->height() * k});
  }
}

void PainterProgressChecker::SetDataByTexture(cw::Texture* texture, cw::Texture* penTexture,
                                              float brushScale, uint8_t minAlpha) {
  if (!texture || !penTexture) {
    cw::Log::Error("PainterProgressChecker \"" + gameObject().name() +
                   "\": SetDataByTexture needs a picture and a pen texture");
    return;
  }
  // UnitScale is 1 until Start has found the painter, so for a UI canvas this must be called after
  // Start.
  CheckGrid grid = BuildCheckPoints(*texture, penTexture->width(), penTexture->height(), brushScale,
                                    minAlpha, UnitScale());
  ownData_ = std::make_unique<PainterCheckData>();
  ownData_->gridSize = grid.gridSize;
  ownData_->checkPoints = std::move(grid.points);
  // Reset reads the points through checkData, so the handle has to be moved to the new data first.
  checkData = ownData_.get();
  Reset();
}

bool PainterProgressChecker::LocalPoint(cw::Vec3 screenPos, cw::Camera* camera,
                                        cw::Vec3& local) const {
  cw::Camera* cam = camera ? camera : cw::Camera::main();
  if (!cam) {
    cw::Log::Error("PainterProgressChecker \"" + gameObject().name() + "\": no camera");
    return false;
  }
  local = transform().InverseTransformPoint(cam->ScreenToWorldPoint(screenPos));
  return true;
}

void PainterProgressChecker::Drawing(cw::Vec3 screenPos, cw::Camera* camera) {
  cw::Vec3 local;
  if (!LocalPoint(screenPos, camera, local)) return;
  // EndDraw clears only m_isDown, so the tracker learns here that the last stroke ended.
  tracker_.SetDown(m_isDown);
  if (!tracker_.Stroke(local))
    cw::Log::Error("PainterProgressChecker \"" + gameObject().name() +
                   (tracker_.footprintZero()
                        ? "\": pen footprint is 0; nothing covered"
                        : "\": a move that is not finite or too long for the pen; nothing covered"));
  m_isDown = tracker_.isDown();
}

// Leaves m_isDown untouched, so a click does not open a stroke for Drawing to continue.
void PainterProgressChecker::ClickDraw(cw::Vec3 screenPos, cw::Camera* camera, bool isReverse) {
  cw::Vec3 local;
  if (!LocalPoint(screenPos, camera, local)) return;
  tracker_.Click(local, isReverse);
}

void RegisterPainterProgressChecker(cw::Registry& r) {
  r.Add<PainterProgressChecker>("PainterProgressChecker")
      .Field("checkData", &PainterProgressChecker::checkData)
      .Field("canResetData", &PainterProgressChecker::canResetData)
      .Op("Reset", &PainterProgressChecker::Reset);
}
