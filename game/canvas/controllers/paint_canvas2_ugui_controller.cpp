/*
 * Replaces only the pointer step of its base class: screen positions become local points of the
 * painter's rectangle, passed on with no camera. Settings, clearing and the `_isMouseDown` flag
 * are inherited.
 */
#include "game/canvas/controllers/paint_canvas2_ugui_controller.h"

#include "engine/core/input.h"
#include "engine/core/object.h"
#include "engine/ui/rect_transform.h"

void PaintCanvas2UGUIController::Update() {
  Painter* canvas = painterCanvas.get();
  if (!canvas) return error_(Named("no painterCanvas"));
  const bool pressed = cw::Input::GetMouseButtonDown(0);
  const bool held = cw::Input::GetMouseButton(0) && _isMouseDown;
  if (pressed || held) {
    // Set before the position is tested, so a press that gives no local point still counts, and
    // the stroke starts once a held pointer gives one.
    if (pressed) _isMouseDown = true;
    auto* rect = canvas->gameObject().GetComponent<cw::RectTransform>();
    if (!rect) return error_(Named("painterCanvas has no UI rectangle; nothing drawn"));
    cw::Vec2 local;
    // Leaving here does not end the stroke; the flag stays set until the release below.
    if (!cw::ScreenPointToLocalPointInRectangle(*rect, cw::Input::mousePosition().xy(), local))
      return;
    const cw::Vec3 point{local.x, local.y, 0};
    if (pressed) {
      cw::Material* pen = canvas->penMat.get();
      // The final true goes with the local point and null camera; the base class passes false with
      // a screen position and a camera.
      canvas->ClickDraw(point, nullptr, pen ? pen->mainTexture() : nullptr, canvas->brushScale, pen,
                        canvas->renderTexture(), true);
    } else {
      canvas->Drawing(point, nullptr, canvas->renderTexture(), false, true);
    }
  } else if (cw::Input::GetMouseButtonUp(0) && _isMouseDown) {
    canvas->EndDraw();
    _isMouseDown = false;
  }
}

void RegisterPaintCanvas2UGUIController(cw::Registry& r) {
  auto b = r.Add<PaintCanvas2UGUIController>("PaintCanvas2UGUIController");
  AddPenControlFields(b)
      .Field("painterCanvas", &PaintCanvas2UGUIController::painterCanvas)
      .Op("OnClickClearCanvas", &PaintCanvas2UGUIController::OnClickClearCanvas);
}
