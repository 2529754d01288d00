#pragma once
// PaintCompleteChecker: how much of a RenderTexturePainter layer a tool has passed over, measured
// on check points in the layer's local plane (geometry only, no pixels are read).

#include <memory>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/camera.h"
#include "engine/core/reflect.h"
#include "engine/gfx/texture.h"
#include "game/canvas/check_data.h"
#include "game/canvas/coverage_tracker.h"
#include "game/canvas/render_texture_painter.h"

class PaintCompleteChecker : public cw::Behaviour {
 public:
  cw::Handle<ScribbleCheckData> checkData;
  bool canResetData = true;
  bool m_isDown = false;  // mirrors the stroke state; clearing it ends the stroke like EndDraw

  void Start() override;

  RenderTexturePainter* painter() const { return m_painter.get(); }
  float Progress() const { return tracker_.Progress(); }
  void Reset();
  void Drawing(cw::Vec3 screenPos, cw::Camera* camera = nullptr);
  void EndDraw() { m_isDown = false; }
  void ClickDraw(cw::Vec3 screenPos, cw::Camera* camera, bool isReverse);
  void SetDataByTexture(cw::Texture* texture, cw::Texture* penTexture, float brushScale,
                        uint8_t minAlpha);

  // Read access for tests and tools.
  std::vector<cw::Vec2> checkPoints() const { return tracker_.checkPoints(); }
  std::vector<cw::Vec2> removePoints() const { return tracker_.removePoints(); }
  int totalCount() const { return tracker_.totalCount(); }
  cw::Vec2 lerpSize() const { return tracker_.lerpSize(); }

 private:
  bool LocalPoint(cw::Vec3 screenPos, cw::Camera* camera, cw::Vec3& local) const;

  cw::Handle<RenderTexturePainter> m_painter;
  CoverageTracker tracker_;
  std::unique_ptr<ScribbleCheckData> ownData_;  // made by SetDataByTexture
};

void RegisterPaintCompleteChecker(cw::Registry& r);
// Called on every stroke call of a checker whose object is named "brush" (the washing scene plays
// the brush's particles from it).
void SetBrushParticleHook(std::function<void()> hook);
