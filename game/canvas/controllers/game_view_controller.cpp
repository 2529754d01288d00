/*
 * Works in two steps that meet only in the canvas: the fixed step copies the current control
 * values onto it, and the frame step turns the pointer into a dot, a stroke and its end. The
 * `_isMouseDown` flag ties a stroke to a press seen here, so a button already held before that
 * draws nothing.
 */
#include "game/canvas/controllers/game_view_controller.h"

#include "engine/core/camera.h"
#include "engine/core/input.h"
#include "engine/core/object.h"

void GameViewController::FixedUpdate() {
  RenderTexturePainter* canvas = painterCanvas.get();
  if (!canvas) return error_(Named("no painterCanvas"));
  // Each setting is applied only if it is present; an absent one leaves the canvas's current value
  // alone.
  const Settings s = ReadControls();
  if (s.penShape) canvas->penTex = s.penShape;
  if (s.penColor) canvas->SetPenColor(*s.penColor);
  // The pen material exists once the canvas is initialised; until then there is nothing to set.
  if (s.alpha)
    if (cw::Material* pen = canvas->penMat()) pen->SetFloat("_Alpha", *s.alpha);
  if (s.brushScale) canvas->brushScale = *s.brushScale;
  if (s.lerpDamp) canvas->drawLerpDamp = *s.lerpDamp;
  if (s.erase) canvas->SetIsErase(*s.erase);
  if (s.colorful)
    canvas->paintType = *s.colorful ? RenderTexturePainter::PaintType::DrawColorfulLine
                                    : RenderTexturePainter::PaintType::DrawLine;
}

void GameViewController::Update() {
  RenderTexturePainter* canvas = painterCanvas.get();
  if (!canvas) return error_(Named("no painterCanvas"));
  const cw::Vec3 pointer = cw::Input::mousePosition();
  // The press is tested before the hold because both are true on the press frame; the other order
  // would leave the dot out once the flag was set.
  if (cw::Input::GetMouseButtonDown(0)) {
    // The press stamps a dot; the stroke starts from wherever the pointer is next frame.
    _isMouseDown = true;
    canvas->ClickDraw(pointer, cw::Camera::main(), canvas->penTex.get(), canvas->brushScale,
                      canvas->penMat(), canvas->renderTexture());
  } else if (cw::Input::GetMouseButton(0) && _isMouseDown) {
    canvas->Drawing(pointer, cw::Camera::main(), false);
  } else if (cw::Input::GetMouseButtonUp(0) && _isMouseDown) {
    // The flag is cleared after EndDraw, so a further release without a new press does not end a
    // stroke twice.
    canvas->EndDraw();
    _isMouseDown = false;
  }
}

void GameViewController::OnClickClearCanvas() {
  if (RenderTexturePainter* canvas = painterCanvas.get())
    canvas->ClearCanvas();
  else
    error_(Named("no painterCanvas to clear"));
}

void RegisterGameViewController(cw::Registry& r) {
  auto b = r.Add<GameViewController>("GameViewController");
  AddPenControlFields(b)
      .Field("painterCanvas", &GameViewController::painterCanvas)
      .Field("Obj", &GameViewController::Obj)
      .Op("OnClickClearCanvas", &GameViewController::OnClickClearCanvas);
}
