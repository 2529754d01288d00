#pragma once
// The resources a scene file names, read from the file alone through the component registry:
// the fields that hold resource paths (a sprite, a material, a list of pictures), the resource
// arguments of button bindings ({"op": "ChangeScribbleTexture", "arg": "Showcase/cover"}) and the
// files a component type always reads (a text's font). Inactive objects count: they show later.
// What ships with the game is checked against this list (tools/scene_check), so a scene that
// names a resource the build does not ship fails the build instead of the player's tap.

#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/reflect.h"

namespace cw {

struct SceneResource {
  std::string where;  // "Canvas/Back: Image.sprite", "Canvas/Picture: Button.onClick[0].arg"
  std::type_index type{typeid(void)};  // the asset type it loads as; void: a file read as it is
  std::string path;                    // as the scene names it ("showcase/erase-canvas")
};

// Every resource path the scene's objects name, object by object in file order (a component's
// fields by name), each (where, path) once.
// Unknown component types and fields are left to the loader, which reports them.
std::vector<SceneResource> ListSceneResources(const Json& scene, const Registry& registry);

}  // namespace cw
