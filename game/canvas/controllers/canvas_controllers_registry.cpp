/*
 * Adds the canvas controllers to a registry by handing it to each controller's own registration
 * function in turn.
 */
#include "game/canvas/controllers/canvas_controllers_registry.h"

#include "game/canvas/controllers/earse2_controller.h"
#include "game/canvas/controllers/game_view_controller.h"
#include "game/canvas/controllers/native_2d_layer_scaler.h"
#include "game/canvas/controllers/paint_3d_controller.h"
#include "game/canvas/controllers/paint_canvas2_controller.h"
#include "game/canvas/controllers/paint_canvas2_ugui_controller.h"
#include "game/canvas/controllers/painter_canva2_controller2.h"
#include "game/canvas/controllers/pen_setting.h"
#include "game/canvas/controllers/resize_painter_quad.h"
#include "game/canvas/controllers/scribble_image2_controller.h"

// The fields and ops are named beside each controller's code, so changing one needs no edit here.
// A new controller needs both its include above and its call in this list.
void RegisterCanvasControllerComponents(cw::Registry& r) {
  RegisterPenSetting(r);
  RegisterGameViewController(r);
  RegisterPaintCanvas2Controller(r);
  RegisterPaintCanvas2UGUIController(r);
  RegisterPainterCanva2Controller2(r);
  RegisterScribbleImage2Controller(r);
  RegisterNative2DLayerScaler(r);
  RegisterEarse2Controller(r);
  RegisterPaint3DController(r);
  RegisterResizePainterQuad(r);
}
