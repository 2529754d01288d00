#pragma once
// A collider made of a mesh in its object's local plane. Ray casts (along +z) report the texture
// coordinate of the hit, interpolated over the hit triangle.

#include <memory>

#include "engine/core/physics.h"
#include "engine/gfx/mesh.h"

namespace cw {

class MeshCollider : public Collider {
 public:
  // The mesh hit-tested; none: the MeshFilter's mesh on the same object.
  std::shared_ptr<Mesh> sharedMesh;

  bool Raycast(const Ray& ray, RaycastHit& hit) const override;
  std::vector<Vec2> WorldOutline() const override;

 private:
  const Mesh* mesh() const;
};

}  // namespace cw
