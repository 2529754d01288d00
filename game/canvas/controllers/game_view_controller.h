#pragma once
// GameViewController: paints straight from the finger onto a RenderTexturePainter, its pen set from
// UI controls (pen shapes, colours, size, opacity, spacing, eraser, colourful line). The controls
// are read every physics step, so a slider moved during a stroke changes the rest of it.

#include "engine/core/handle.h"
#include "engine/core/reflect.h"
#include "engine/core/transform.h"
#include "game/canvas/controllers/pen_controls.h"
#include "game/canvas/render_texture_painter.h"

class GameViewController : public PenControls {
 public:
  cw::Handle<RenderTexturePainter> painterCanvas;
  cw::Handle<cw::GameObject> Obj;  // declared for the scene data; nothing reads it

  void FixedUpdate() override;  // the settings step
  void Update() override;       // the pointer step
  void OnClickClearCanvas();

  bool isMouseDown() const { return _isMouseDown; }

 private:
  bool _isMouseDown = false;
};

void RegisterGameViewController(cw::Registry& r);
