/*
 * Moves backgrounds either by shifting a material's texture offset or by moving and turning the
 * object itself. The two texture scrollers take a material of their own through OwnMaterial in
 * Start and reach it through a handle on later frames. The parallax one also records the camera's
 * start position and one speed factor per child, so Start must have run before LateUpdate has any
 * effect.
 */
#include "game/effects/scrollers.h"

#include "engine/core/camera.h"
#include "engine/core/object.h"
#include "engine/core/time.h"
#include "engine/gfx/mesh.h"
#include "engine/gfx/sprite_renderer.h"
#include "engine/log/log.h"
#include "engine/render/texture_offset.h"

namespace cw {

// A SpriteRenderer is preferred to a MeshRenderer. The slot is given only a raw pointer, so keep
// is what owns the new material and must outlast its use by the renderer.
Material* OwnMaterial(GameObject& o, std::shared_ptr<Material>& keep, const char* who) {
  Handle<Material>* slot = nullptr;
  if (auto* sr = o.GetComponent<SpriteRenderer>())
    slot = &sr->material;
  else if (auto* mr = o.GetComponent<MeshRenderer>())
    slot = &mr->material;
  if (!slot) {
    Log::Error(std::string(who) + ": \"" + o.Path() + "\" has no renderer");
    return nullptr;
  }
  // A copy, so scrolling one renderer does not scroll every user of the shared material.
  keep = slot->get() ? std::make_shared<Material>(*slot->get())
                     : Material::Create(Shader::Paint(), o.name() + " (Instance)");
  *slot = keep.get();
  return keep.get();
}

// --- BackgroundScroller
// ---------------------------------------------------------------------------

void BackgroundScroller::Start() { mat_ = OwnMaterial(gameObject(), own_, "BackgroundScroller"); }

void BackgroundScroller::Update() {
  // At a scroll_speed of 0.5 the offset grows by 0.05 per second.
  offset_ += Time::deltaTime() * scroll_speed / 10.f;
  if (Material* m = mat_.get()) SetTextureOffset(*m, {offset_, 0});
}

// --- ParalexController
// ----------------------------------------------------------------------------

void ParalexController::Start() {
  Camera* camera = Camera::main();
  if (!camera) {
    Log::Error("ParalexController on \"" + gameObject().Path() +
               "\": no main camera; the layers stay still");
    return;
  }
  cam_ = &camera->gameObject();
  campos_ = camera->transform().position();
  const int n = gameObject().childCount();
  // The vectors share one index per child; a null child leaves empty entries, which the later
  // loops skip.
  Background_.assign(n, {});
  mat_.assign(n, {});
  own_.assign(n, {});
  for (int i = 0; i < n; ++i) {
    GameObject* layer = gameObject().child(i);
    Background_[i] = layer;
    if (layer) mat_[i] = OwnMaterial(*layer, own_[i], "ParalexController");
  }
  BackspeedCalculate(n);
}

void ParalexController::BackspeedCalculate(int n) {
  backspeed_.assign(std::max(0, n), 0.f);
  farthspeed_ = 0;
  GameObject* cam = cam_.get();
  if (!cam) return;
  const float camZ = cam->transform().position().z;
  std::vector<float> depth(backspeed_.size(), 0.f);
  for (size_t i = 0; i < depth.size(); ++i) {
    GameObject* layer = i < Background_.size() ? Background_[i].get() : nullptr;
    if (!layer) continue;
    depth[i] = layer->transform().position().z - camZ;
    if (depth[i] > farthspeed_) farthspeed_ = depth[i];
  }
  if (farthspeed_ <= 0) {
    // Nothing behind the camera: no depth to scale by, so every layer stays still.
    Log::Warning("ParalexController on \"" + gameObject().Path() +
                 "\": no layer behind the camera; parallax is off");
    return;
  }
  // The farthest layer gets 0 and one at the camera's own depth gets 1: depths of 5 and 10 give
  // 0.5 and 0. A layer with negative depth gets more than 1.
  for (size_t i = 0; i < depth.size(); ++i) backspeed_[i] = 1.f - depth[i] / farthspeed_;
}

void ParalexController::LateUpdate() {
  GameObject* cam = cam_.get();
  if (!cam) return;
  // Measured from the start position, not from the last frame, so no error builds up and a
  // returning camera restores the offsets.
  distance_ = cam->transform().position().x - campos_.x;
  for (size_t i = 0; i < mat_.size() && i < backspeed_.size(); ++i)
    if (Material* m = mat_[i].get())
      SetTextureOffset(*m, {backspeed_[i] * parallaxspeed * distance_, 0});
}

// --- RotateAlongZ / SCROLLER
// ----------------------------------------------------------------------

void RotateAlongZ::Update() {
  Vec3 e = transform().localEulerAngles();
  e.z += speed * Time::deltaTime();
  transform().SetLocalEulerAngles(e);
}

void SCROLLER::Start() { t_ = &transform(); }

void SCROLLER::Update() {
  if (!t_) return;
  // The offset is itself added to the position each frame, so steps grow: at speed 0.5 and frames
  // of 0.02 s they are -0.001, -0.002, -0.003.
  offset_ -= Time::deltaTime() * scroll_speed / 10.f;
  Vec3 p = t_->position();
  p.x += offset_;
  t_->SetPosition(p);
}

}  // namespace cw
