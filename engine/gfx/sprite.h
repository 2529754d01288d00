#pragma once
// A sprite: a rectangle of a texture with a pivot, shown at `pixelsPerUnit` texture pixels per
// world unit (100 in this game).

#include <memory>
#include <string>

#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/gfx/texture.h"

namespace cw {

class Sprite : public Entity {
 public:
  Sprite() = default;
  // Rect in texture pixels (rows from the bottom); pivot as a fraction of the rect (0.5, 0.5
  // centre).
  Sprite(std::string name, Texture* texture, Rect rect, Vec2 pivot = {0.5f, 0.5f},
         float pixelsPerUnit = 100.f)
      : name(std::move(name)),
        texture(texture),
        rect(rect),
        pivot(pivot),
        pixelsPerUnit(pixelsPerUnit) {}
  // A sprite over the whole texture, pivot at the centre.
  static std::shared_ptr<Sprite> FromTexture(Texture* texture) {
    if (!texture) return nullptr;
    return std::make_shared<Sprite>(
        texture->name(), texture,
        Rect{0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())});
  }

  // Size in world units.
  Vec2 worldSize() const {
    return pixelsPerUnit > 0 ? Vec2{rect.width / pixelsPerUnit, rect.height / pixelsPerUnit}
                             : Vec2{};
  }

  std::string name;
  Handle<Texture> texture;
  Rect rect;
  Vec2 pivot{0.5f, 0.5f};
  float pixelsPerUnit = 100.f;
};

}  // namespace cw
