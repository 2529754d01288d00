#pragma once
// Native2DLayerScaler: gives a world layer the scale of a UI canvas, times 100 (a UI unit is a
// pixel, a world unit 100 pixels), so world art sized for the canvas lines up with it.

#include "engine/core/handle.h"
#include "engine/core/reflect.h"
#include "engine/ui/canvas.h"

class Native2DLayerScaler : public cw::Behaviour {
 public:
  cw::Handle<cw::CanvasScaler> referenceCanvas;

  void Start() override;
};

void RegisterNative2DLayerScaler(cw::Registry& r);
