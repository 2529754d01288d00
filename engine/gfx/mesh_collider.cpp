/*
 * Hit-tests a ray against a mesh by moving the ray's origin into local space and looking for a
 * triangle that contains its x and y. The weights that decide the hit also interpolate the texture
 * coordinate and depth. The outline comes from the mesh's stored bounds instead of its triangles.
 */
#include "engine/gfx/mesh_collider.h"

#include <cmath>

#include "engine/core/object.h"

namespace cw {

const Mesh* MeshCollider::mesh() const {
  if (sharedMesh) return sharedMesh.get();
  if (auto* f = gameObject().GetComponent<MeshFilter>()) return f->mesh.get();
  return nullptr;
}

bool MeshCollider::Raycast(const Ray& ray, RaycastHit& hit) const {
  const Mesh* m = mesh();
  // Vertex indices are also used to read uv, so the two arrays must be equally long.
  if (!m || m->uv.size() != m->vertices.size()) return false;
  const Vec3 o = transform().InverseTransformPoint(ray.origin);
  const Vec2 p = o.xy();
  for (size_t i = 0; i + 2 < m->triangles.size(); i += 3) {
    const int ia = m->triangles[i], ib = m->triangles[i + 1], ic = m->triangles[i + 2];
    const int n = static_cast<int>(m->vertices.size());
    if (ia < 0 || ib < 0 || ic < 0 || ia >= n || ib >= n || ic >= n) continue;
    const Vec2 a = m->vertices[ia].xy(), b = m->vertices[ib].xy(), c = m->vertices[ic].xy();
    const float area = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
    if (!(std::fabs(area) > 0)) continue;
    // Barycentric weights; dividing by the signed area makes them positive inside for either
    // winding. With a (0, 0), b (4, 0), c (0, 4) and p (1, 1), area is 16 and the weights are 0.5,
    // 0.25 and 0.25. A weight of 0 passes, so edges count as hits.
    const float wa = ((b.x - p.x) * (c.y - p.y) - (b.y - p.y) * (c.x - p.x)) / area;
    const float wb = ((c.x - p.x) * (a.y - p.y) - (c.y - p.y) * (a.x - p.x)) / area;
    const float wc = 1.f - wa - wb;
    if (wa < 0 || wb < 0 || wc < 0) continue;
    const Vec2 ua = m->uv[ia], ub = m->uv[ib], uc = m->uv[ic];
    const float z = m->vertices[ia].z * wa + m->vertices[ib].z * wb + m->vertices[ic].z * wc;
    hit.collider = const_cast<MeshCollider*>(this);
    hit.textureCoord = {ua.x * wa + ub.x * wb + uc.x * wc, ua.y * wa + ub.y * wb + uc.y * wc};
    hit.point = transform().TransformPoint({p.x, p.y, z});
    hit.distance = std::fabs(hit.point.z - ray.origin.z);
    // The first containing triangle in list order wins, even if a later one overlaps it.
    return true;
  }
  return false;
}

std::vector<Vec2> MeshCollider::WorldOutline() const {
  const Mesh* m = mesh();
  if (!m || m->vertices.empty()) return {};
  // The bounds rectangle, counter-clockwise.
  const Vec3 lo = m->boundsMin, hi = m->boundsMax;
  return {transform().TransformPoint({lo.x, lo.y, 0}).xy(),
          transform().TransformPoint({hi.x, lo.y, 0}).xy(),
          transform().TransformPoint({hi.x, hi.y, 0}).xy(),
          transform().TransformPoint({lo.x, hi.y, 0}).xy()};
}

}  // namespace cw
