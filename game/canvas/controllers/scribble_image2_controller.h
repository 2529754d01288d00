#pragma once
// ScribbleImage2Controller: scribbles a source picture onto a Painter in ScribbleOverlay mode. Each
// frame's stroke segment is drawn into the canvas's scratch texture (renderTexture2), merged into
// the layer through the overlay material (revealing the source under it) and wiped, so the layer
// accumulates the scribble.

#include <string>

#include "engine/core/camera.h"
#include "engine/core/handle.h"
#include "engine/core/reflect.h"
#include "engine/gfx/texture.h"
#include "game/canvas/controllers/error_once.h"
#include "game/canvas/painter.h"

class ScribbleImage2Controller : public cw::Behaviour {
 public:
  cw::Handle<Painter> painter;

  void Start() override;   // takes the main camera
  void Update() override;  // the pointer step
  void ChangeScribbleTexture(cw::Handle<cw::Texture> texture);

  bool mouseIsDown() const { return _mouseIsDown; }

 private:
  std::string Named(const std::string& what) const;

  cw::Handle<cw::Camera> _targetCamera;
  bool _mouseIsDown = false;
  ErrorOnce error_;
};

void RegisterScribbleImage2Controller(cw::Registry& r);
