#pragma once
// PainterCanva2Controller2: paints on a Painter on a UI image and, when the finger is lifted,
// merges the finished stroke into a separate picture (shown by `rawImg`) through `drawOtherRtMat`,
// masked by the picture `rawImg` started with. The canvas only ever holds the stroke under way.

#include <memory>
#include <string>

#include "engine/core/handle.h"
#include "engine/core/reflect.h"
#include "engine/gfx/material.h"
#include "engine/gfx/render_texture.h"
#include "engine/ui/graphic.h"
#include "game/canvas/controllers/error_once.h"
#include "game/canvas/painter.h"

class PainterCanva2Controller2 : public cw::Behaviour {
 public:
  cw::Handle<cw::RawImage> rawImg;
  cw::Handle<Painter> painterCanvas;
  cw::Handle<cw::Material> drawOtherRtMat;  // "_MaskTex", "_Alpha", "_Color"
  float penAlpha = 1;
  cw::Color penColor{1, 1, 1, 1};

  void Start() override;   // set-up
  void Update() override;  // the pointer step

  // The merged picture.
  cw::RenderTexture* picture() const { return _rt.get(); }
  bool mouseIsDown() const { return _mouseIsDown; }

 private:
  std::string Named(const std::string& what) const;
  void Merge(Painter& canvas);

  bool _mouseIsDown = false;
  std::shared_ptr<cw::RenderTexture> _rt;
  ErrorOnce error_;
};

void RegisterPainterCanva2Controller2(cw::Registry& r);
