#pragma once
#include "engine/core/reflect.h"

namespace cw {
// Scene-file types of the presentation effects.
void RegisterEffectsComponents(Registry& r);
}  // namespace cw
