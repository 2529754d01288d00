/*
 * Registers the three layer component types with the given registry, each through its own
 * function, in one call.
 */
#include "game/canvas/layers/register_canvas_layers.h"

#include "game/canvas/layers/earse_controller.h"
#include "game/canvas/layers/layer_check_data.h"
#include "game/canvas/layers/scribble_image_controller.h"

void RegisterCanvasLayerComponents(cw::Registry& r) {
  RegisterEarseController(r);
  RegisterLayerCheckData(r);
  RegisterScribbleImageController(r);
}
