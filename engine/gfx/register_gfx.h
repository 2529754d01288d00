#pragma once
#include <memory>
#include <string>
#include <string_view>

namespace cw {
class Registry;
// Resource loaders for textures and sprites ("Vehicles/taxi" -> a sprite named "taxi" over the whole
// picture, pivot at the centre) and the scene-file types of the render pieces.
void RegisterGfxComponents(Registry& r);
class Material;
// Reads a material file ("<path>.mat.json" under the resource roots); nullptr, with one error line for
// a bad file, when there is none.
std::unique_ptr<Material> LoadMaterialFile(const std::string& path);
// The same from the file's text; `label` names it in the error line.
std::unique_ptr<Material> ParseMaterial(std::string_view text, const std::string& label,
                                        const std::string& path);
}  // namespace cw
