#pragma once
namespace cw {
class Registry;
// Registers "Animator" (with its inline clip) and "TweenAnimation" for scene files.
void RegisterAnimComponents(Registry& r);
}  // namespace cw
