/*
 * Sets this object's local scale once at start, so later changes to the canvas's scale are not
 * followed. A canvas scale of 0.01 gives 1.
 */
#include "game/canvas/controllers/native_2d_layer_scaler.h"

#include "engine/core/object.h"

void Native2DLayerScaler::Start() {
  cw::CanvasScaler* canvas = referenceCanvas.get();
  if (!canvas) return;  // an unset reference means: keep the layer's own scale
  transform().SetLocalScale(canvas->transform().localScale() * 100.f);
}

void RegisterNative2DLayerScaler(cw::Registry& r) {
  r.Add<Native2DLayerScaler>("Native2DLayerScaler")
      .Field("referenceCanvas", &Native2DLayerScaler::referenceCanvas);
}
