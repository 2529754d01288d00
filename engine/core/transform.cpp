/*
 * Derives world values by walking the parent chain on every call, with nothing cached, so moving a
 * parent shows at once in its children. x and y go through 2D matrices; z, Euler angles and scale
 * are combined component by component.
 */
#include "engine/core/transform.h"

#include "engine/core/object.h"

namespace cw {

Transform* Transform::parent() const {
  GameObject* p = owner_.parent();
  return p ? &p->transform() : nullptr;
}

Affine2 Transform::LocalToWorld() const {
  Affine2 m = LocalMatrix();
  // Parents multiply from the left, so a point meets the object's own matrix first and the root's
  // last.
  for (GameObject* p = owner_.parent(); p; p = p->parent()) m = p->transform().LocalMatrix() * m;
  return m;
}

// Depth is a plain sum without scale: z 1 under a parent at z 2 scaled by 3 gives 3.
static float WorldZ(const Transform& t) {
  float z = t.localPosition().z;
  for (Transform* p = t.parent(); p; p = p->parent()) z += p->localPosition().z;
  return z;
}

Vec3 Transform::position() const {
  const Transform* p = parent();
  const Vec2 xy = p ? p->LocalToWorld().Apply(localPosition_.xy()) : localPosition_.xy();
  return {xy.x, xy.y, WorldZ(*this)};
}

void Transform::SetPosition(Vec3 world) { localPosition_ = parent() ? parent()->InverseTransformPoint(world) : world; }

Vec3 Transform::eulerAngles() const {
  Vec3 e = localEuler_;
  for (Transform* p = parent(); p; p = p->parent()) e = e + p->localEulerAngles();
  return e;
}

void Transform::SetEulerAngles(Vec3 world) {
  Vec3 parentE = parent() ? parent()->eulerAngles() : Vec3{};
  // The difference is not wrapped: world 10 under a parent at 350 stores -340.
  localEuler_ = world - parentE;
}

Vec3 Transform::lossyScale() const {
  Vec3 s = localScale_;
  for (Transform* p = parent(); p; p = p->parent()) {
    const Vec3 ps = p->localScale();
    s = {s.x * ps.x, s.y * ps.y, s.z * ps.z};
  }
  return s;
}

Vec3 Transform::TransformPoint(Vec3 local) const {
  const Vec2 xy = LocalToWorld().Apply(local.xy());
  return {xy.x, xy.y, WorldZ(*this) + local.z};
}

Vec3 Transform::InverseTransformPoint(Vec3 world) const {
  const Vec2 xy = LocalToWorld().Inverse().Apply(world.xy());
  return {xy.x, xy.y, world.z - WorldZ(*this)};
}

}  // namespace cw
