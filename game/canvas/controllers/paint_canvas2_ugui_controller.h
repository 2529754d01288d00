#pragma once
// PaintCanvas2UGUIController: PaintCanvas2Controller for a Painter on a UI image. The same controls
// and settings step; the pointer is taken into the canvas's UI rectangle (screen-space UI, no
// camera), and a pointer outside the rectangle draws nothing.

#include "engine/core/reflect.h"
#include "game/canvas/controllers/paint_canvas2_controller.h"

class PaintCanvas2UGUIController : public PaintCanvas2Controller {
 public:
  void Update() override;
};

void RegisterPaintCanvas2UGUIController(cw::Registry& r);
