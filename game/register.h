#pragma once
namespace cw {
class Registry;
}
// Registers every scene-file type of the game (all subsystems).
void RegisterGameComponents(cw::Registry& r);
