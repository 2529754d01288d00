#include "engine/gfx/register_gfx.h"

#include "engine/core/assets.h"
#include "engine/core/reflect.h"
#include "engine/gfx/mesh.h"
#include "engine/gfx/mesh_collider.h"
#include "engine/gfx/sprite.h"
#include "engine/gfx/sprite_renderer.h"
#include "engine/gfx/texture.h"

namespace cw {

void RegisterGfxComponents(Registry& r) {
  RegisterTextureLoader();
  Resources::RegisterLoader<Sprite>([](const std::string& path) -> std::unique_ptr<Sprite> {
    Texture* texture = Resources::Load<Texture>(path);
    if (!texture) return nullptr;
    // The sprite is named as the game names it: the picture's own name, without its folder.
    const size_t slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    return std::make_unique<Sprite>(
        name, texture, Rect{0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())});
  });
  r.Add<SpriteRenderer>("SpriteRenderer")
      .Field("sprite", &SpriteRenderer::sprite)
      .Field("color", &SpriteRenderer::color)
      .Field("sortingLayerName", &SpriteRenderer::sortingLayerName)
      .Field("sortingOrder", &SpriteRenderer::sortingOrder);
  r.Add<MeshRenderer>("MeshRenderer")
      .Field("sortingLayerName", &MeshRenderer::sortingLayerName)
      .Field("sortingOrder", &MeshRenderer::sortingOrder);
  r.Add<MeshFilter>("MeshFilter");
  r.Add<MeshCollider>("MeshCollider").Field("isTrigger", &MeshCollider::isTrigger);
}

}  // namespace cw
