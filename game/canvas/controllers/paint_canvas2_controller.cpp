/*
 * Splits the work between a fixed step, which copies control values to the painter and its pen
 * material, and a frame step, which turns the main camera's pointer into strokes. A setting
 * changed during a stroke therefore affects the part still to be drawn. Derived controllers share
 * the settings step and the `_isMouseDown` flag, which lets only a press seen here start a stroke.
 */
#include "game/canvas/controllers/paint_canvas2_controller.h"

#include "engine/core/camera.h"
#include "engine/core/input.h"
#include "engine/core/object.h"

void PaintCanvas2Controller::FixedUpdate() {
  Painter* canvas = painterCanvas.get();
  if (!canvas) return error_(Named("no painterCanvas"));
  const Settings s = ReadControls();
  cw::Material* pen = canvas->penMat.get();
  // A missing material is reported only when a shape or an opacity is waiting for it; the
  // remaining settings live on the painter and are still applied.
  if (!pen && (s.penShape || s.alpha)) error_(Named("painterCanvas has no penMat"));
  if (s.penShape && pen) pen->SetMainTexture(s.penShape);
  if (s.penColor) canvas->SetPenColor(*s.penColor);
  if (s.alpha && pen) pen->SetFloat("_Alpha", *s.alpha);
  if (s.brushScale) canvas->brushScale = *s.brushScale;
  if (s.lerpDamp) canvas->drawLerpDamp = *s.lerpDamp;
  if (s.erase) canvas->SetIsErase(*s.erase);
  if (s.colorful)
    canvas->paintType =
        *s.colorful ? Painter::PaintType::DrawColorfulLine : Painter::PaintType::DrawLine;
}

void PaintCanvas2Controller::Update() {
  Painter* canvas = painterCanvas.get();
  if (!canvas) return error_(Named("no painterCanvas"));
  const cw::Vec3 pointer = cw::Input::mousePosition();
  if (cw::Input::GetMouseButtonDown(0)) {
    // The press frame only stamps a dot with the material's current shape. Later frames take the
    // hold branch and draw the stroke.
    _isMouseDown = true;
    cw::Material* pen = canvas->penMat.get();
    canvas->ClickDraw(pointer, cw::Camera::main(), pen ? pen->mainTexture() : nullptr,
                      canvas->brushScale, pen, canvas->renderTexture(), false);
  } else if (cw::Input::GetMouseButton(0) && _isMouseDown) {
    canvas->Drawing(pointer, cw::Camera::main(), canvas->renderTexture(), false, false);
  } else if (cw::Input::GetMouseButtonUp(0) && _isMouseDown) {
    canvas->EndDraw();
    // Without this reset, the next hold would pass for part of the finished stroke.
    _isMouseDown = false;
  }
}

void PaintCanvas2Controller::OnClickClearCanvas() {
  if (Painter* canvas = painterCanvas.get())
    canvas->ClearCanvas(nullptr);  // none: the canvas's own render texture
  else
    error_(Named("no painterCanvas to clear"));
}

void RegisterPaintCanvas2Controller(cw::Registry& r) {
  auto b = r.Add<PaintCanvas2Controller>("PaintCanvas2Controller");
  AddPenControlFields(b)
      .Field("painterCanvas", &PaintCanvas2Controller::painterCanvas)
      .Op("OnClickClearCanvas", &PaintCanvas2Controller::OnClickClearCanvas);
}
