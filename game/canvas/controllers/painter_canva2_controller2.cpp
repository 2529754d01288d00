/*
 * Keeps the stroke under way apart from the finished picture. Start creates the picture as a
 * render texture, copies the starting image into it and shows it in place of that image. Update
 * draws on the canvas while the button is held, and a release merges the canvas into the picture
 * and clears it for the next stroke.
 */
#include "game/canvas/controllers/painter_canva2_controller2.h"

#include "engine/core/input.h"
#include "engine/core/object.h"
#include "engine/gfx/graphics.h"
#include "engine/ui/rect_transform.h"

std::string PainterCanva2Controller2::Named(const std::string& what) const {
  return "PainterCanva2Controller2 \"" + gameObject().name() + "\": " + what;
}

void PainterCanva2Controller2::Start() {
  Painter* canvas = painterCanvas.get();
  if (!canvas) return error_(Named("no painterCanvas; nothing will be painted"));
  canvas->gameObject().SetActive(true);
  // The picture takes the canvas's render size, so the starting image is scaled to that size by
  // the copy below.
  _rt = cw::RenderTexture::Create({.width = canvas->renderTexWidth(),
                                   .height = canvas->renderTexHeight(),
                                   .depthBits = 0,
                                   .mipmaps = false,
                                   .filter = cw::FilterMode::kBilinear},
                                  gameObject().name() + " picture");
  cw::RawImage* image = rawImg.get();
  if (!image) error_(Named("no rawImg; strokes merge into a blank picture nobody sees"));
  // Taken before `image->texture` is replaced at the end of Start. Read later, it would be the new
  // picture, which would then be copied into itself and used as its own mask.
  cw::Texture* start = image ? image->texture.get() : nullptr;
  if (start) cw::Graphics::Blit(start, _rt.get());
  cw::Graphics::SetActive(nullptr);
  // The starting picture masks every merged stroke, on the canvas and in the picture alike.
  if (cw::Material* merge = drawOtherRtMat.get()) merge->SetTexture("_MaskTex", start);
  if (cw::Material* shown = canvas->canvasMat.get()) shown->SetTexture("_MaskTex", start);
  if (image) image->texture = _rt.get();
}

void PainterCanva2Controller2::Update() {
  // Opacity comes from penAlpha through "_Alpha", so the colour's own alpha is held at 1.
  penColor.a = 1;
  Painter* canvas = painterCanvas.get();
  if (!canvas) return;  // reported at start
  if (cw::Input::GetMouseButtonDown(0)) _mouseIsDown = true;
  // The press frame passes this test too, so drawing begins at once, without a separate dot.
  if (_mouseIsDown && cw::Input::GetMouseButton(0)) {
    if (auto* rect = canvas->gameObject().GetComponent<cw::RectTransform>()) {
      cw::Vec2 local;
      if (cw::ScreenPointToLocalPointInRectangle(*rect, cw::Input::mousePosition().xy(), local)) {
        // Set on every drawn frame, so a changed penAlpha shows during the stroke.
        if (cw::Material* shown = canvas->canvasMat.get()) shown->SetFloat("_Alpha", penAlpha);
        canvas->SetPenColor(penColor);
        canvas->Drawing({local.x, local.y, 0}, nullptr, canvas->renderTexture(), false, true);
      }
    } else {
      error_(Named("painterCanvas has no UI rectangle; nothing drawn"));
    }
  }
  if (cw::Input::GetMouseButtonUp(0)) {
    _mouseIsDown = false;
    // Runs on each release, even if the pointer gave no local point and nothing was drawn.
    Merge(*canvas);
  }
}

void PainterCanva2Controller2::Merge(Painter& canvas) {
  cw::Material* merge = drawOtherRtMat.get();
  if (!merge || !_rt) {
    // Clearing without merging would throw the stroke away; it stays on the canvas instead.
    error_(Named("no drawOtherRtMat (or no picture); strokes stay on the canvas"));
    canvas.EndDraw();
    return;
  }
  // The values at release apply to the whole merged stroke, even if they changed while it was
  // drawn.
  merge->SetFloat("_Alpha", penAlpha);
  merge->SetColor("_Color", penColor);
  // The merge must come before the clear, which empties the texture it reads from. EndDraw then
  // closes the stroke, as it does on the early return above.
  canvas.DrawRT2OtherRT(canvas.renderTexture(), _rt.get(), merge);
  canvas.ClearCanvas(nullptr);
  canvas.EndDraw();
}

void RegisterPainterCanva2Controller2(cw::Registry& r) {
  r.Add<PainterCanva2Controller2>("PainterCanva2Controller2")
      .Field("rawImg", &PainterCanva2Controller2::rawImg)
      .Field("painterCanvas", &PainterCanva2Controller2::painterCanvas)
      .Field("drawOtherRtMat", &PainterCanva2Controller2::drawOtherRtMat)
      .Field("penAlpha", &PainterCanva2Controller2::penAlpha)
      .Field("penColor", &PainterCanva2Controller2::penColor);
}
