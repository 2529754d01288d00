#pragma once
// Scene-file types of the UI toolkit.

#include "engine/core/reflect.h"

namespace cw {
void RegisterUiComponents(Registry& r);
}  // namespace cw
