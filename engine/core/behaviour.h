#pragma once
// Components and behaviours, and the order in which the engine calls them.
//
// Lifecycle of one behaviour (each hook runs at most where the table says):
//
//   hook          | when
//   --------------+----------------------------------------------------------------------------------
//   Awake         | once, when its object is first active in the hierarchy: at AddComponent, at the
//                 | end of a scene load (objects in file order, depth first), or at a later SetActive.
//                 | Runs even if the behaviour itself is disabled.
//   OnEnable      | right after Awake if enabled, and whenever it becomes enabled and active again.
//   Start         | once, before its first FixedUpdate/Update, if enabled and active at that point.
//                 | A start that is a sequence calls StartSequence(...) from Start.
//   FixedUpdate   | every fixed step (0.02 s of scaled time; none at time scale 0).
//   Update        | every frame, if enabled and active.
//   LateUpdate    | every frame after tweens, if enabled and active.
//   OnDisable     | when it stops being enabled-and-active (disabled, object deactivated, destroyed).
//   OnDestroy     | once, at the end-of-frame flush after Destroy or a scene unload, if it had awoken.
//
// Frame order (Engine::Frame): input and pointer events -> fixed steps with triggers -> Update ->
// main-thread queue -> sequences -> delayed calls -> tweens -> LateUpdate -> render -> end-of-frame
// sequences -> deferred destroys -> pending scene load.

#include <cstdint>
#include <functional>
#include <string>
#include <typeinfo>

#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/core/sequence.h"

namespace cw {

class Collider;

class Component : public Entity {
 public:
  Component() = default;
  ~Component() override = default;

  GameObject& gameObject() const { return *owner_; }
  Transform& transform() const { return owner_->transform(); }
  // Name of the component's registered type (for messages); "Component" if unregistered.
  std::string typeName() const;

  // Components that are not behaviours (colliders, renderers) can still be switched on and off.
  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool isActiveAndEnabled() const { return enabled_ && owner_ && owner_->activeInHierarchy(); }

 protected:
  friend class GameObject;
  friend class Engine;
  // Hooks for non-behaviour components too (colliders register with physics here).
  virtual void OnAttachedAwake() {}
  virtual void HandleEnable() {}
  virtual void HandleDisable() {}
  virtual void HandleDestroy() {}

  void Expire() { ExpireHandles(); }

  GameObject* owner_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool enabledHookRan_ = false;  // OnEnable has run and OnDisable has not yet
  bool destroyPending_ = false;
};

class Behaviour : public Component {
 public:
  Behaviour() = default;
  ~Behaviour() override;

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnTriggerEnter(Collider& other) {}
  // Pointer events on a collider of this object: press on it, every frame held after that press
  // (wherever the pointer is), release after that press.
  virtual void OnPointerDown() {}
  virtual void OnPointerDrag() {}
  virtual void OnPointerUp() {}

  // Starts a sequence owned by this behaviour; it runs at once up to its first suspension. Returns
  // its id (0 when it could not start: the object is inactive, as the log says).
  uint64_t StartSequence(Sequence sequence);
  void StopSequence(uint64_t id);
  void StopAllSequences();

  // Calls `fn` after `seconds` of game time (the engine's delayed calls). Cancelled by CancelInvoke
  // or when the behaviour is destroyed.
  void Invoke(std::function<void()> fn, float seconds, std::string name = {});
  void CancelInvoke();
  void CancelInvoke(const std::string& name);
  bool IsInvoking(const std::string& name) const;

  bool started() const { return started_; }

 protected:
  void HandleEnable() override;
  void HandleDisable() override;
  void HandleDestroy() override;

 private:
  friend class Engine;
  friend class GameObject;
  bool started_ = false;
  size_t registryIndex_ = static_cast<size_t>(-1);  // slot in the engine's update list
};

}  // namespace cw
