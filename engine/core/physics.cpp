/*
 * Answers ray queries against the colliders that are registered with the engine while they are
 * enabled. RaycastAll walks that list, asks each usable collider for a hit and sorts the results
 * by distance; Raycast takes the front one. A box moves the ray's x and y into its local space to
 * test them, and its outline goes the other way, from local corners to the world.
 */
#include "engine/core/physics.h"

#include <algorithm>

#include "engine/core/engine.h"

namespace cw {

Collider::~Collider() {
  // The engine may already be gone when a collider dies, hence TryGet. While it exists, its list
  // must not keep a pointer to freed memory.
  if (Engine* e = Engine::TryGet()) e->UnregisterCollider(this);
}

void Collider::HandleEnable() { Engine::Get().RegisterCollider(this); }
void Collider::HandleDisable() {
  if (Engine* e = Engine::TryGet()) e->UnregisterCollider(this);
}
void Collider::HandleDestroy() {
  if (Engine* e = Engine::TryGet()) e->UnregisterCollider(this);
}

std::vector<Vec2> BoxCollider::WorldOutline() const {
  const Affine2 m = transform().LocalToWorld();
  const float hx = size.x * 0.5f, hy = size.y * 0.5f;
  const Vec2 c = center.xy();
  std::vector<Vec2> pts{m.Apply(c + Vec2{-hx, -hy}), m.Apply(c + Vec2{hx, -hy}), m.Apply(c + Vec2{hx, hy}),
                        m.Apply(c + Vec2{-hx, hy})};
  if (m.Determinant() < 0) std::reverse(pts.begin(), pts.end());  // mirrored: keep counter-clockwise
  return pts;
}

bool BoxCollider::ContainsWorldPoint(Vec2 p) const {
  const Affine2 inv = transform().LocalToWorld().Inverse();
  const Vec2 l = inv.Apply(p) - center.xy();
  // Edges count as inside, and a negative size works like a positive one. The determinant check
  // rejects a box scaled to nothing, whose inverse means nothing.
  return std::fabs(l.x) <= std::fabs(size.x) * 0.5f && std::fabs(l.y) <= std::fabs(size.y) * 0.5f &&
         std::fabs(transform().LocalToWorld().Determinant()) > 1e-12f;
}

bool BoxCollider::Raycast(const Ray& ray, RaycastHit& hit) const {
  // Rays run along z; the box lies in its object's plane at the object's world z plus the centre's z.
  if (!ContainsWorldPoint(ray.origin.xy())) return false;
  const float planeZ = transform().position().z + center.z;
  hit.collider = const_cast<BoxCollider*>(this);
  hit.point = {ray.origin.x, ray.origin.y, planeZ};
  // Signed distance along z: origin z -10 and plane z 2 give 12. A plane behind the origin gives a
  // negative value and no hit, though hit has been written by then.
  hit.distance = planeZ - ray.origin.z;
  hit.textureCoord = {};
  return hit.distance >= 0;
}

namespace Physics {
std::vector<RaycastHit> RaycastAll(const Ray& ray) {
  std::vector<RaycastHit> hits;
  // Newest first, so that among colliders at the same depth the one added last (on top) wins.
  const auto& all = Engine::Get().colliders();
  for (auto it = all.rbegin(); it != all.rend(); ++it) {
    Collider* c = *it;
    if (!c->alive() || !c->isActiveAndEnabled() || c->gameObject().destroyPending()) continue;
    RaycastHit h;
    if (c->Raycast(ray, h)) hits.push_back(h);
  }
  // The sort must be stable, or the newest-first order among equal distances would be lost.
  std::stable_sort(hits.begin(), hits.end(),
                   [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
  return hits;
}

bool Raycast(const Ray& ray, RaycastHit& hit) {
  auto hits = RaycastAll(ray);
  if (hits.empty()) return false;
  hit = hits.front();
  return true;
}
}  // namespace Physics

}  // namespace cw
