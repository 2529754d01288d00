#pragma once
// The transform every GameObject has: local position, rotation (Euler degrees; z turns the sprite) and
// scale, relative to the parent. World values are derived on demand from the parent chain.

#include "engine/core/math.h"

namespace cw {

class GameObject;

class Transform {
 public:
  explicit Transform(GameObject& owner) : owner_(owner) {}

  GameObject& gameObject() const { return owner_; }
  Transform* parent() const;

  Vec3 localPosition() const { return localPosition_; }
  void SetLocalPosition(Vec3 p) { localPosition_ = p; }
  Vec3 localEulerAngles() const { return localEuler_; }
  void SetLocalEulerAngles(Vec3 e) { localEuler_ = e; }
  Vec3 localScale() const { return localScale_; }
  void SetLocalScale(Vec3 s) { localScale_ = s; }

  // World position; setting it keeps the parent and solves for the local position.
  Vec3 position() const;
  void SetPosition(Vec3 world);
  // World rotation about z in degrees (sum of the chain) and the chain's scale product.
  Vec3 eulerAngles() const;
  void SetEulerAngles(Vec3 world);
  Vec3 lossyScale() const;

  // Local point to world point, and back.
  Vec3 TransformPoint(Vec3 local) const;
  Vec3 InverseTransformPoint(Vec3 world) const;

  // 2D part of the local-to-world matrix.
  Affine2 LocalToWorld() const;
  Affine2 LocalMatrix() const {
    return Affine2::Trs(localPosition_.xy(), localEuler_.z, localScale_.xy());
  }

 private:
  GameObject& owner_;
  Vec3 localPosition_{};
  Vec3 localEuler_{};
  Vec3 localScale_{1, 1, 1};
};

}  // namespace cw
