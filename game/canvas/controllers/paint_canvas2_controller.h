#pragma once
// PaintCanvas2Controller: the pen-settings painter of a Painter (sprite canvas), twin of
// GameViewController. The pen shape goes into the pen material's main texture, and the paint types
// are the Painter's own (DrawLine 2, DrawColorfulLine 3). Strokes go through the main camera.

#include "engine/core/handle.h"
#include "engine/core/reflect.h"
#include "game/canvas/controllers/pen_controls.h"
#include "game/canvas/painter.h"

class PaintCanvas2Controller : public PenControls {
 public:
  cw::Handle<Painter> painterCanvas;

  void FixedUpdate() override;  // the settings step
  void Update() override;       // the pointer step
  void OnClickClearCanvas();

  bool isMouseDown() const { return _isMouseDown; }

 protected:
  bool _isMouseDown = false;
};

void RegisterPaintCanvas2Controller(cw::Registry& r);
