#pragma once
// ScribbleImageController: paints the chosen texture (a paint colour or a sticker) onto its layer
// along the tool point's path, keeping what was painted before. Each frame's stroke goes into the
// stroke canvas (tempPainter), the same segment, slightly narrower, is cut out of the layer, and
// the layer is redrawn over itself through the stroke canvas's material, so the cut fills with the
// chosen texture. The two texture operations are the paint and sticker panels' choice buttons:
// each gives the layer its texture and reports the choice to the scene's LayerListener (the
// washing controller closes the panel and brings the tool in).

#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/handle.h"
#include "engine/gfx/texture.h"
#include "game/canvas/controllers/error_once.h"
#include "game/canvas/layers/layer_listener.h"
#include "game/canvas/render_texture_painter.h"

namespace cw {
class Registry;
}

class ScribbleImageController : public cw::Behaviour {
 public:
  cw::Handle<RenderTexturePainter> tempPainter;  // the stroke canvas
  cw::Handle<cw::GameObject> Obj;                // the tool point

  void Start() override;
  void Update() override;  // the paint step
  // A sticker chosen: the sticker panel closes and the sticker star comes in.
  void ChangeScribbleTexture(cw::Handle<cw::Texture> texture);
  // A paint colour chosen: the paint panel closes and the paint brush comes in.
  void ChangeScribbleTexture1(cw::Handle<cw::Texture> texture);

  RenderTexturePainter* painterCanvas() const { return _painterCanvas.get(); }
  // How its error lines name it: ScribbleImageController "<object>".
  std::string Who() const;

 private:
  void Choose(cw::Handle<cw::Texture> texture, LayerListener::Choice choice);

  cw::Handle<RenderTexturePainter> _painterCanvas;
  ErrorOnce error_;
};

void RegisterScribbleImageController(cw::Registry& r);
