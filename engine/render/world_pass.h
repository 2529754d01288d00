#pragma once
// The built-in world pass: every enabled SpriteRenderer and MeshRenderer (and its MeshFilter's mesh) on an active
// object of the loaded scenes, shaded on the way as the material's built-in shader says for what
// a screen can show: "_MainTex" (with its tiling offset) times "_Color"'s rgb, "_FactorA" and
// "_Alpha" (shader.h).

#include "engine/render/draw_list.h"

namespace cw {

class GameObject;
class Material;
class Texture;

// Adds the world's renderers to `list` (the renderer installs this as its first world pass).
void CollectWorld(DrawList& list);

// Adds the renderers of `root` and its active descendants alone (root's own active flag is not
// asked: a photo of an object is taken wherever it is).
void CollectSubtree(DrawList& list, GameObject& root);

// The colour a material multiplies its texture by on screen.
Color MaterialTint(const Material& material);

}  // namespace cw
