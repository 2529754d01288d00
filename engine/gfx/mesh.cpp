/*
 * Derives a mesh's bounds and normals from its vertices and triangles, and builds the standard
 * quad with both filled in. Neither is updated by itself, so code that edits the vertices has to
 * call the two recalculations again.
 */
#include "engine/gfx/mesh.h"

#include <algorithm>

namespace cw {

void Mesh::RecalculateBounds() {
  if (vertices.empty()) {
    boundsMin = boundsMax = {};
    return;
  }
  // Starting from a real vertex rather than zero keeps the origin out of the box when the mesh
  // lies away from it.
  boundsMin = boundsMax = vertices.front();
  for (const Vec3& v : vertices) {
    boundsMin = {std::min(boundsMin.x, v.x), std::min(boundsMin.y, v.y),
                 std::min(boundsMin.z, v.z)};
    boundsMax = {std::max(boundsMax.x, v.x), std::max(boundsMax.y, v.y),
                 std::max(boundsMax.z, v.z)};
  }
}

void Mesh::RecalculateNormals() {
  Vec3 n{0, 0, -1};
  if (triangles.size() >= 3) {
    const Vec3 a = vertices.at(triangles[0]), b = vertices.at(triangles[1]),
               c = vertices.at(triangles[2]);
    const Vec3 e1 = b - a, e2 = c - a;
    Vec3 cr{e1.y * e2.z - e1.z * e2.y, e1.z * e2.x - e1.x * e2.z, e1.x * e2.y - e1.y * e2.x};
    const float len = cr.Length();
    // A zero-area triangle has no direction and keeps the default (0, 0, -1). Quad's winding gives
    // that same normal: its cross product is (0, 0, -4 * hw * hh).
    if (len > 0) n = cr * (1.f / len);
  }
  normals.assign(vertices.size(), n);
}

std::shared_ptr<Mesh> Mesh::Quad(float hw, float hh) {
  auto m = std::make_shared<Mesh>();
  m->name = "Quad";
  m->vertices = {{hw, hh, 0}, {hw, -hh, 0}, {-hw, -hh, 0}, {-hw, hh, 0}};
  m->uv = {{1, 1}, {1, 0}, {0, 0}, {0, 1}};
  m->triangles = {0, 1, 2, 2, 3, 0};
  m->RecalculateBounds();
  m->RecalculateNormals();
  return m;
}

}  // namespace cw
