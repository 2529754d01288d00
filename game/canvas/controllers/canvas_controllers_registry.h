#pragma once
// Registers the canvas controllers: the pen-driven painters and the canvas demonstration
// behaviours.

#include "engine/core/reflect.h"

void RegisterCanvasControllerComponents(cw::Registry& r);
