/*
 * While the button is held, passes one pointer position to a painter that draws and a checker that
 * measures progress, then shows that progress on a bar and in a text. Release ends the stroke on
 * both, and a reset restores both before showing zero.
 */
#include "game/canvas/controllers/earse2_controller.h"

#include <cmath>
#include <cstdio>

#include "engine/core/camera.h"
#include "engine/core/input.h"
#include "engine/core/object.h"

std::string Earse2Controller::Named(const std::string& what) const {
  return "Earse2Controller \"" + gameObject().name() + "\": " + what;
}

std::string Earse2Controller::ProgressText(float progress) {
  char digits[32];
  // 0.5 gives "50". A percentage below 0.0001 switches to exponent form, so 1e-05 is rewritten
  // below as 1E-05.
  std::snprintf(digits, sizeof digits, "%.7g", static_cast<double>(progress * 100.f));
  std::string text = digits;
  for (char& c : text)
    if (c == 'e') c = 'E';
  return "Progress:" + text + "%";
}

// Bar and text are handled separately, so a missing one does not stop the other. A progress of
// 0.25 makes the bar 75 wide.
void Earse2Controller::Show(float progress) {
  if (cw::RectTransform* bar = proBar.get())
    bar->SetWidth(progress * kBarWidth);
  else
    error_(Named("no proBar"));
  if (cw::Text* text = proTex.get())
    text->text = ProgressText(progress);
  else
    error_(Named("no proTex"));
}

void Earse2Controller::Update() {
  Painter* canvas = painter.get();
  PainterProgressChecker* checker = proChecker.get();
  if (!canvas || !checker) return error_(Named("needs a painter and a proChecker"));
  if (cw::Input::GetMouseButton(0)) {
    const cw::Vec3 pointer = cw::Input::mousePosition();
    // Painter and checker get the same pointer and camera in the same frame, which keeps the
    // measured progress in step with what is drawn.
    canvas->Drawing(pointer, cw::Camera::main(), canvas->renderTexture(), true, false);
    checker->Drawing(pointer, cw::Camera::main());
    const float progress = checker->Progress();
    // A checker without check points has no progress to show (0 / 0); the bar stays as it is.
    if (!std::isfinite(progress))
      return error_(Named("proChecker has no check points; progress not shown"));
    Show(progress);
  } else if (cw::Input::GetMouseButtonUp(0)) {
    canvas->EndDraw();
    checker->EndDraw();
  }
}

void Earse2Controller::OnClickReset() {
  // The whole picture comes back painted, then the pen rubs it away again.
  if (Painter* canvas = painter.get()) {
    canvas->SetIsErase(false);
    canvas->ShowScribbleComplete();
  } else {
    error_(Named("no painter to reset"));
  }
  if (PainterProgressChecker* checker = proChecker.get())
    checker->Reset();
  else
    error_(Named("no proChecker to reset"));
  if (Painter* canvas = painter.get()) canvas->SetIsErase(true);
  // Runs even if the painter or checker is missing, so the display goes back to zero either way.
  Show(0);
}

void RegisterEarse2Controller(cw::Registry& r) {
  r.Add<Earse2Controller>("Earse2Controller")
      .Field("proBar", &Earse2Controller::proBar)
      .Field("proTex", &Earse2Controller::proTex)
      .Field("painter", &Earse2Controller::painter)
      .Field("proChecker", &Earse2Controller::proChecker)
      .Op("OnClickReset", &Earse2Controller::OnClickReset);
}
