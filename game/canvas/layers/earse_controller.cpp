/*
 * While mouse button 0 is held, Update projects the tool point to the screen and hands it to the
 * painter and then the checker, whose progress feeds the bar, the text and the layer listener.
 * Letting go ends the painter's drawing and clears the checker's down flag. Both components are
 * looked up once in Start, so nothing can be erased before it has run.
 */
#include "game/canvas/layers/earse_controller.h"

#include <cmath>
#include <limits>

#include "engine/core/camera.h"
#include "engine/core/input.h"
#include "engine/core/object.h"
#include "engine/core/reflect.h"
#include "game/canvas/controllers/earse2_controller.h"
#include "game/canvas/layers/layer_listener.h"

using cw::GameObject;

std::string EarseController::Who() const {
  return "EarseController \"" + gameObject().name() + "\"";
}

void EarseController::Start() {
  _painter = gameObject().GetComponent<RenderTexturePainter>();
  _completeChecker = gameObject().GetComponent<PaintCompleteChecker>();
}

// Bar and text are handled apart, so a missing one logs an error and the other still updates. A
// progress of 0.25 makes the bar 100 wide.
void EarseController::ShowProgress(float progress) {
  if (cw::RectTransform* bar = proBar.get())
    bar->SetWidth(progress * kBarWidth);
  else
    error_(Who() + ": no proBar; progress not shown");
  if (cw::Text* text = proTex.get())
    text->text = Earse2Controller::ProgressText(progress);
  else
    error_(Who() + ": no proTex; progress not shown");
}

void EarseController::Update() {
  RenderTexturePainter* painter = _painter.get();
  PaintCompleteChecker* checker = _completeChecker.get();
  if (cw::Input::GetMouseButton(0)) {
    GameObject* point = Offsetobj.get();
    cw::Camera* cam = cw::Camera::main();
    if (!painter || !checker || !point || !cam)
      return error_(Who() +
                    ": needs a RenderTexturePainter, a PaintCompleteChecker, Offsetobj and a "
                    "main camera; nothing erased");
    const cw::Vec3 p = cam->WorldToScreenPoint(point->transform().position());
    painter->Drawing(p, cam, true);
    checker->Drawing(p, nullptr);
    // A checker without check points has no progress (0 / 0): nothing to show, no stage can end.
    if (!std::isfinite(checker->Progress()))
      return error_(Who() + ": the checker has no check points; no progress");
    ShowProgress(checker->Progress());
    LayerListener* listener = FindLayerListener();
    if (!listener)
      return error_(Who() + ": nothing in the scene listens to the layer; no stage can end");
    // Told last, on every held frame that gets this far, so the listener sees progress that
    // already includes this frame's erasing.
    listener->OnLayerErased(*this);
  } else if (cw::Input::GetMouseButtonUp(0)) {
    if (painter) painter->EndDraw();
    if (checker) checker->m_isDown = false;
  }
}

float EarseController::Progress() const {
  const PaintCompleteChecker* checker = _completeChecker.get();
  // Not-a-number fails every ordered comparison, so a test such as progress >= threshold stays
  // false without a checker.
  return checker ? checker->Progress() : std::numeric_limits<float>::quiet_NaN();
}

void EarseController::OnClickReset() {
  RenderTexturePainter* painter = _painter.get();
  if (!painter) return error_(Who() + ": no RenderTexturePainter to reset");
  painter->SetIsErase(false);
  painter->ShowScribbleComplete();
  // A missing checker is logged without returning, because the painter was taken out of erase mode
  // above and must be put back below.
  if (PaintCompleteChecker* checker = _completeChecker.get())
    checker->Reset();
  else
    error_(Who() + ": no PaintCompleteChecker to reset");
  painter->SetIsErase(true);
}

void RegisterEarseController(cw::Registry& r) {
  r.Add<EarseController>("EarseController")
      .Field("proBar", &EarseController::proBar)
      .Field("proTex", &EarseController::proTex)
      .Field("Offsetobj", &EarseController::Offsetobj)
      .Op("OnClickReset", &EarseController::OnClickReset);
}
