#pragma once
// Scene files: JSON (comments allowed) describing a tree of objects with their components.
//
//   {
//     "objects": [
//       { "name": "Vehicle", "position": [0, -0.5, 0], "rotation": 0, "scale": [1, 1],
//         "active": true, "tag": "Player",
//         "components": [ { "type": "SpriteRenderer", "sprite": "Vehicles/taxi" } ],
//         "children": [ { "name": "Wheel" } ] }
//     ]
//   }
//
// Field values are read through the component registry (engine/core/reflect.h). References to
// objects are slash paths from a root ("Canvas/TobBar1") or unique names, resolved after the whole
// file is read. Any problem fails the whole load with one message naming the file, the object path,
// the component and the field; a failed load leaves the running scene as it was.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/scene.h"

namespace cw {

class SceneLoader {
 public:
  // Reads a scene into `scene` (which must be under construction). False with `error` set.
  // `file` is a resource name ("scenes/start.json") when the mounted resources index it, else the
  // path of a file of its own (a --scene argument, a test's fixture).
  static bool LoadFile(const std::string& file, Scene& scene, std::string& error);
  // The same from text; `label` names the source in messages.
  static bool LoadText(std::string_view text, const std::string& label, Scene& scene, std::string& error);
  // The PNG resources (names, as Texture::PrefetchFiles takes them) that the file's active objects
  // name in their components' own fields (not in lists, which hold choices such as every
  // vehicle's pictures): what the scene shows when it starts, to be read ahead while another scene
  // runs. `file` as for LoadFile. Empty when the file cannot be read.
  static std::vector<std::string> StartPictureFiles(const std::string& file);
  // Lets the scene manager read scene files through this loader.
  static void Install(SceneManager& manager);
};

}  // namespace cw
