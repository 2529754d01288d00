/*
 * Estimates coverage by turning each tool position from screen space into the object's local plane
 * and handing it to a tracker that holds the check points. Start finds the painter on the same
 * object, and Reset loads the points and the pen footprint the tracker works with. m_isDown is
 * passed to the tracker before each stroke and read back after it, so a cleared flag takes effect
 * at the next Drawing. SetDataByTexture swaps in points built from a picture and finishes through
 * Reset.
 */
#include "game/canvas/paint_complete_checker.h"

#include "engine/core/object.h"
#include "engine/log/log.h"
#include "game/canvas/check_points.h"
#include "engine/platform/process_state.h"

// The particle call is made through a hook so the canvas room does not depend on the particles
// module; the washing scene installs it (see SetBrushParticleHook).
namespace {
struct Hook {
  std::function<void()> call;
};
// Returns a reference into the process state, so the setter below fills the same slot that Drawing
// tests and calls.
std::function<void()>& BrushParticleHook() { return cw::ProcessState::Get<Hook>("Brush particle hook").call; }
}  // namespace

void SetBrushParticleHook(std::function<void()> hook) { BrushParticleHook() = std::move(hook); }

void PaintCompleteChecker::Start() {
  m_painter = gameObject().GetComponent<RenderTexturePainter>();
  Reset();
}

void PaintCompleteChecker::Reset() {
  if (ScribbleCheckData* d = checkData.get())
    tracker_.Reset(&d->checkPoints, canResetData, cw::Handle<cw::Entity>(d));
  // The factor 0.005 is half of 1/100, as 100 canvas pixels make one local unit, so the footprint
  // is half the scaled pen. A 64-pixel pen at brushScale 0.5 gives 0.16. Without a painter or pen
  // texture the earlier footprint stays.
  if (RenderTexturePainter* p = m_painter.get(); p && p->penTex) {
    tracker_.SetLerpSize({p->brushScale * p->penTex->width() * 0.005f,
                          p->brushScale * p->penTex->height() * 0.005f});
  }
}

bool PaintCompleteChecker::LocalPoint(cw::Vec3 screenPos, cw::Camera* camera,
                                      cw::Vec3& local) const {
  cw::Camera* cam = camera ? camera : cw::Camera::main();
  if (!cam) {
    cw::Log::Error("PaintCompleteChecker \"" + gameObject().name() + "\": no camera");
    return false;
  }
  local = transform().InverseTransformPoint(cam->ScreenToWorldPoint(screenPos));
  return true;
}

void PaintCompleteChecker::Drawing(cw::Vec3 screenPos, cw::Camera* camera) {
  cw::Vec3 local;
  if (!LocalPoint(screenPos, camera, local)) return;
  // Runs before the stroke is tried, so the hook fires even for a move the tracker then refuses.
  if (gameObject().name() == "brush" && BrushParticleHook()) BrushParticleHook()();
  tracker_.SetDown(m_isDown);
  if (!tracker_.Stroke(local)) {
    cw::Log::Error("PaintCompleteChecker \"" + gameObject().name() +
                   (tracker_.footprintZero()
                        ? "\": pen footprint is 0 (no pen texture or brush scale 0); nothing covered"
                        : "\": a move that is not finite or too long for the pen; nothing covered"));
  }
  m_isDown = tracker_.isDown();
}

void PaintCompleteChecker::ClickDraw(cw::Vec3 screenPos, cw::Camera* camera, bool isReverse) {
  cw::Vec3 local;
  if (!LocalPoint(screenPos, camera, local)) return;
  tracker_.Click(local, isReverse);
}

void PaintCompleteChecker::SetDataByTexture(cw::Texture* texture, cw::Texture* penTexture,
                                            float brushScale, uint8_t minAlpha) {
  if (!texture || !penTexture) {
    cw::Log::Error("PaintCompleteChecker \"" + gameObject().name() +
                   "\": SetDataByTexture needs a picture and a pen texture");
    return;
  }
  CheckGrid grid =
      BuildCheckPoints(*texture, penTexture->width(), penTexture->height(), brushScale, minAlpha);
  // This is logged but not refused; the grid is installed all the same.
  if (grid.gridSize.x < 1 || grid.gridSize.y < 1)
    cw::Log::Error("PaintCompleteChecker \"" + gameObject().name() +
                   "\": grid step below 1 pixel; only row / column 0 sampled");
  ownData_ = std::make_unique<ScribbleCheckData>();
  ownData_->gridSize = grid.gridSize;
  ownData_->checkPoints = std::move(grid.points);
  // ownData_ owns the points, and checkData must name the new object before Reset, which reads
  // them through it.
  checkData = ownData_.get();
  Reset();
}

void RegisterPaintCompleteChecker(cw::Registry& r) {
  r.Add<PaintCompleteChecker>("PaintCompleteChecker")
      .Field("checkData", &PaintCompleteChecker::checkData)
      .Field("canResetData", &PaintCompleteChecker::canResetData)
      .Op("Reset", &PaintCompleteChecker::Reset);
}
