/*
 * Runs the paint step each frame from the mouse button: a press hands the layer's texture to the
 * stroke canvas, held frames draw one segment and merge it into the layer, and a release ends both
 * strokes. Choosing a texture changes only the layer's, so the stroke canvas takes it up at the
 * next press. Start has to come first, since it finds the layer that both the paint step and the
 * choices work on.
 */
#include "game/canvas/layers/scribble_image_controller.h"

#include "engine/core/camera.h"
#include "engine/core/input.h"
#include "engine/core/object.h"
#include "engine/core/reflect.h"
#include "engine/log/log.h"
#include "game/canvas/layers/layer_listener.h"

using cw::GameObject;

std::string ScribbleImageController::Who() const {
  return "ScribbleImageController \"" + gameObject().name() + "\"";
}

// The layer's brush size is taken from the stroke's once, here: a stroke scale of 0.5 gives the
// layer 0.46, and a later change to the stroke's does not follow.
void ScribbleImageController::Start() {
  _painterCanvas = gameObject().GetComponent<RenderTexturePainter>();
  RenderTexturePainter* layer = _painterCanvas.get();
  RenderTexturePainter* stroke = tempPainter.get();
  if (!layer || !stroke) {
    error_(Who() + ": needs a RenderTexturePainter on its object and tempPainter; nothing painted");
    return;
  }
  layer->paintType = RenderTexturePainter::PaintType::None;
  stroke->paintType = RenderTexturePainter::PaintType::Scribble;
  // The cut in the layer is a little narrower than the stroke, so no seam shows at its edge.
  layer->brushScale = stroke->brushScale * 0.92f;
}

void ScribbleImageController::Update() {
  RenderTexturePainter* layer = _painterCanvas.get();
  RenderTexturePainter* stroke = tempPainter.get();
  const bool down = cw::Input::GetMouseButtonDown(0);
  const bool held = cw::Input::GetMouseButton(0);
  const bool up = cw::Input::GetMouseButtonUp(0);
  if (!down && !held && !up) return;
  if (!layer || !stroke) return error_(Who() + ": needs a layer and tempPainter; nothing painted");
  if (down) {
    // The press only picks the texture up; the first segment comes with the next frame.
    stroke->SetSourceTexture(layer->sourceTexture());
    return;
  }
  if (held) {
    GameObject* point = Obj.get();
    cw::Camera* cam = cw::Camera::main();
    cw::Material* merge = stroke->canvasMat();
    if (!point || !cam || !merge || !layer->renderTexture())
      return error_(Who() + ": needs Obj, a main camera and initialised canvases; nothing painted");
    layer->SetIsErase(true);
    merge->SetFloat("_BlendSrc", 5);
    merge->SetFloat("_BlendDst", 10);
    // The mouse button only decides whether to paint; the place comes from Obj. Both canvases get
    // the same point, so the cut lies under the stroke.
    const cw::Vec3 p = cam->WorldToScreenPoint(point->transform().position());
    stroke->Drawing(p, nullptr, false);
    layer->Drawing(p, nullptr, false);
    // ClickDraw below gets this same material, so the segment's blend values have to be replaced
    // and the erase mode ended first, or the merge would run with the segment's settings.
    merge->SetFloat("_BlendSrc", 1);
    merge->SetFloat("_BlendDst", 0);
    layer->SetIsErase(false);
    const cw::Vec3 q = cam->WorldToScreenPoint(stroke->transform().position());
    layer->ClickDraw(q, cam, layer->renderTexture(), 1, merge, nullptr);
    // Emptied only after the merge, so the next frame lays down its own segment and not this one
    // again.
    stroke->ClearCanvas();
    return;
  }
  stroke->m_isDrawing = false;
  layer->m_isDrawing = false;
}

// The texture is set before the listener hears of it. The listener is told even when there is no
// layer, so a missing layer does not keep the panel open.
void ScribbleImageController::Choose(cw::Handle<cw::Texture> texture,
                                     LayerListener::Choice choice) {
  const bool sticker = choice == LayerListener::Choice::kSticker;
  if (RenderTexturePainter* layer = _painterCanvas.get())
    layer->SetSourceTexture(texture.get());
  else
    error_(Who() + (sticker ? ": no layer for the sticker" : ": no layer for the paint"));
  if (LayerListener* listener = FindLayerListener())
    listener->OnScribbleChosen(*this, choice);
  else
    cw::Log::Error(Who() + ": nothing in the scene listens to the layer; the " +
                   (sticker ? "sticker" : "paint") + " panel stays open");
}

void ScribbleImageController::ChangeScribbleTexture(cw::Handle<cw::Texture> texture) {
  Choose(texture, LayerListener::Choice::kSticker);
}

void ScribbleImageController::ChangeScribbleTexture1(cw::Handle<cw::Texture> texture) {
  Choose(texture, LayerListener::Choice::kPaint);
  cw::Log::Info("Scribbled Texture Called");
}

void RegisterScribbleImageController(cw::Registry& r) {
  r.Add<ScribbleImageController>("ScribbleImageController")
      .Field("tempPainter", &ScribbleImageController::tempPainter)
      .Field("Obj", &ScribbleImageController::Obj)
      .Op("ChangeScribbleTexture", &ScribbleImageController::ChangeScribbleTexture)
      .Op("ChangeScribbleTexture1", &ScribbleImageController::ChangeScribbleTexture1);
}
