/*
 * Turns mouse button 0 into strokes on the painter. A press sets _mouseIsDown, each held frame
 * draws and merges one segment, and the release clears the flag and ends the stroke. Start has to
 * run before Update, which passes the camera it stored to Drawing.
 */
#include "game/canvas/controllers/scribble_image2_controller.h"

#include "engine/core/input.h"
#include "engine/core/object.h"

std::string ScribbleImage2Controller::Named(const std::string& what) const {
  return "ScribbleImage2Controller \"" + gameObject().name() + "\": " + what;
}

void ScribbleImage2Controller::Start() { _targetCamera = cw::Camera::main(); }

void ScribbleImage2Controller::Update() {
  Painter* canvas = painter.get();
  if (!canvas) return error_(Named("no painter"));
  // Tested ahead of the held branch, so drawing can begin in the same frame as the press.
  if (cw::Input::GetMouseButtonDown(0)) _mouseIsDown = true;
  if (!_mouseIsDown) {
    // Reached when the press was not recorded, for example because there was no painter in that
    // frame.
    if (cw::Input::GetMouseButtonUp(0)) canvas->EndDraw();
    return;
  }
  if (cw::Input::GetMouseButton(0)) {
    cw::RenderTexture* scratch = canvas->renderTexture2();
    cw::RenderTexture* layer = canvas->renderTexture();
    cw::Material* overlay = canvas->canvasMat2.get();
    if (scratch && layer && overlay) {
      canvas->Drawing(cw::Input::mousePosition(), _targetCamera.get(), scratch, false, false);
      canvas->DrawRT2OtherRT(scratch, layer, overlay);
      // Has to follow the merge: cleared earlier, the segment would be lost; left uncleared, it
      // would be merged again next frame.
      canvas->ClearCanvas(scratch);
    } else {
      // ClearCanvas of a missing scratch texture would wipe the layer itself.
      error_(
          Named("painter has no scratch texture (ScribbleOverlay with canvasMat2); nothing drawn"));
    }
  }
  if (cw::Input::GetMouseButtonUp(0)) {
    _mouseIsDown = false;
    canvas->EndDraw();
  }
}

void ScribbleImage2Controller::ChangeScribbleTexture(cw::Handle<cw::Texture> texture) {
  if (Painter* canvas = painter.get())
    canvas->SetSourceTex(texture.get());
  else
    error_(Named("no painter for the scribble picture"));
}

void RegisterScribbleImage2Controller(cw::Registry& r) {
  r.Add<ScribbleImage2Controller>("ScribbleImage2Controller")
      .Field("painter", &ScribbleImage2Controller::painter)
      .Op("ChangeScribbleTexture", &ScribbleImage2Controller::ChangeScribbleTexture);
}
