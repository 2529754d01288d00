#pragma once
namespace cw {
class Registry;
// Resource loaders for textures and sprites ("Vehicles/taxi" -> a sprite named "taxi" over the whole
// picture, pivot at the centre) and the scene-file types of the render pieces.
void RegisterGfxComponents(Registry& r);
}  // namespace cw
