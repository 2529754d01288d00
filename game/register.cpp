#include "game/register.h"

#include "game/core/register.h"

void RegisterGameComponents(cw::Registry& r) { RegisterGameCoreComponents(r); }
