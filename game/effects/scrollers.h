#pragma once
// Scrolling backgrounds and simple motion: BackgroundScroller (texture offset grows with time),
// ParalexController (layers' offsets follow the camera, scaled by depth), RotateAlongZ (constant
// spin) and SCROLLER (an object drifting left ever faster).

#include <memory>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/gfx/material.h"

namespace cw {

// The renderer's own material instance on `object` (made on first use, like a per-renderer copy
// of its shared material); nullptr with an error line when the object has no renderer.
Material* OwnMaterial(GameObject& object, std::shared_ptr<Material>& keep, const char* who);

class BackgroundScroller : public Behaviour {
 public:
  float scroll_speed = 0.5f;

  void Start() override;
  void Update() override;
  float offset() const { return offset_; }

 private:
  float offset_ = 0;
  Handle<Material> mat_;
  std::shared_ptr<Material> own_;
};

class ParalexController : public Behaviour {
 public:
  float parallaxspeed = 0;

  void Start() override;
  void LateUpdate() override;
  // Speed factors from the layers' depths behind the camera (called by Start for n children).
  void BackspeedCalculate(int n);

  const std::vector<float>& backspeed() const { return backspeed_; }
  float farthspeed() const { return farthspeed_; }

 private:
  Handle<GameObject> cam_;
  Vec3 campos_{};
  float distance_ = 0;
  std::vector<Handle<GameObject>> Background_;
  std::vector<Handle<Material>> mat_;
  std::vector<std::shared_ptr<Material>> own_;
  std::vector<float> backspeed_;
  float farthspeed_ = 0;
};

class RotateAlongZ : public Behaviour {
 public:
  float speed = 1;
  void Update() override;
};

class SCROLLER : public Behaviour {
 public:
  float scroll_speed = 0.5f;
  void Start() override;
  void Update() override;
  float offset() const { return offset_; }

 private:
  float offset_ = 0;
  Transform* t_ = nullptr;
};

}  // namespace cw
