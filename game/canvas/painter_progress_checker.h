#pragma once
// PainterProgressChecker: the coverage checker of a Painter (sprite or UI canvas), the counterpart
// of PaintCompleteChecker. On a UI canvas local units are UI pixels, so the pen footprint and the
// grid steps are 100 times larger.

#include <memory>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/camera.h"
#include "engine/core/reflect.h"
#include "game/canvas/check_data.h"
#include "game/canvas/coverage_tracker.h"
#include "game/canvas/painter.h"

class PainterProgressChecker : public cw::Behaviour {
 public:
  cw::Handle<PainterCheckData> checkData;
  bool canResetData = true;
  bool m_isDown = false;

  void Start() override;

  Painter* painter() const { return m_painter.get(); }
  float Progress() const { return tracker_.Progress(); }
  void Reset();
  void SetDataByTexture(cw::Texture* texture, cw::Texture* penTexture, float brushScale,
                        uint8_t minAlpha);
  void ClickDraw(cw::Vec3 screenPos, cw::Camera* camera, bool isReverse);
  void Drawing(cw::Vec3 screenPos, cw::Camera* camera = nullptr);
  void EndDraw() { m_isDown = false; }

  std::vector<cw::Vec2> checkPoints() const { return tracker_.checkPoints(); }
  int totalCount() const { return tracker_.totalCount(); }
  cw::Vec2 lerpSize() const { return tracker_.lerpSize(); }

 private:
  bool LocalPoint(cw::Vec3 screenPos, cw::Camera* camera, cw::Vec3& local) const;
  int UnitScale() const { return m_painter && m_painter->isUGUI() ? 100 : 1; }

  cw::Handle<Painter> m_painter;
  CoverageTracker tracker_;
  std::unique_ptr<PainterCheckData> ownData_;
};

void RegisterPainterProgressChecker(cw::Registry& r);
