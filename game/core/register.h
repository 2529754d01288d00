#pragma once
namespace cw {
class Registry;
}
// Scene-file types of the game core.
void RegisterGameCoreComponents(cw::Registry& r);
