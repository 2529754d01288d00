#pragma once
namespace cw {
class Registry;
}
#include "engine/runtime/runtime.h"

// Registers every scene-file type of the game (all subsystems), and installs the back key's table
// (game/back_key.h).
void RegisterGameComponents(cw::Registry& r);

// What the game boots with: its types, its scene table, and the SDK stand-ins put back when the
// runtime ends. The caller adds the screen, resources and data folder.
cw::BootConfig GameBootConfig();
