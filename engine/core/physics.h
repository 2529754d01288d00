#pragma once
// Colliders, trigger contacts and ray casts in the 2D plane.
//
// A collider lives in its object's local plane; rays run along +z from the camera. Trigger contacts
// are found in the fixed step: a pair with at least one trigger that starts to overlap sends
// OnTriggerEnter to the behaviours of both objects. Events are collected during the step and sent
// after it, so hooks may move, create or destroy things safely.

#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/camera.h"
#include "engine/core/math.h"

namespace cw {

class Collider;

struct RaycastHit {
  Collider* collider = nullptr;
  Vec3 point;
  float distance = 0;
  Vec2 textureCoord;  // set by mesh colliders
};

class Collider : public Component {
 public:
  bool isTrigger = false;
  ~Collider() override;

  // Hit test of a ray against this collider; fills `hit` on success.
  virtual bool Raycast(const Ray& ray, RaycastHit& hit) const = 0;
  // World-space outline (convex, counter-clockwise) used for trigger overlap.
  virtual std::vector<Vec2> WorldOutline() const = 0;

 protected:
  void HandleEnable() override;
  void HandleDisable() override;
  void HandleDestroy() override;
};

class BoxCollider : public Collider {
 public:
  Vec3 center{0, 0, 0};
  Vec3 size{1, 1, 0};

  bool Raycast(const Ray& ray, RaycastHit& hit) const override;
  std::vector<Vec2> WorldOutline() const override;
  bool ContainsWorldPoint(Vec2 p) const;
};

namespace Physics {
// Nearest hit along the ray among enabled colliders on active objects.
bool Raycast(const Ray& ray, RaycastHit& hit);
// Every hit, nearest first.
std::vector<RaycastHit> RaycastAll(const Ray& ray);
}  // namespace Physics

}  // namespace cw
