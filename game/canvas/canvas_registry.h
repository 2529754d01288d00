#pragma once
// Registers the canvas room's components and asset loaders (check-data JSON, PNG textures).

#include "engine/core/reflect.h"

void RegisterCanvasComponents(cw::Registry& r);
