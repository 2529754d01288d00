/*
 * Turns changes of a component's enabled flag into hook calls, and hands a behaviour's sequences
 * and delayed calls to the engine with the behaviour as their owner. Enabling runs OnEnable at
 * once but only queues Start, which the engine calls later from its own pass. Both HandleDestroy
 * and the destructor withdraw what the engine still holds for the behaviour.
 */
#include "engine/core/behaviour.h"

#include "engine/core/engine.h"
#include "engine/core/reflect.h"
#include "engine/log/log.h"

namespace cw {

std::string Component::typeName() const {
  const TypeInfo* info = Registry::Get().Find(typeid(*this));
  return info ? info->name : "Component";
}

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // Before Awake, or once destruction is pending, only the flag changes and no hook runs.
  if (!owner_ || !awoken_ || destroyPending_) return;
  if (enabled && !enabledHookRan_ && owner_->activeInHierarchy()) {
    // Set before the hook, so that an OnEnable which disables its own component still gets the
    // matching OnDisable.
    enabledHookRan_ = true;
    HandleEnable();
  } else if (!enabled && enabledHookRan_) {
    enabledHookRan_ = false;
    HandleDisable();
  }
}

Behaviour::~Behaviour() {
  // A behaviour can be destroyed when no engine is running; Get would assert then.
  if (Engine* e = Engine::TryGet()) {
    e->StopSequencesOf(this);
    e->CancelDelayedCalls(this, nullptr);
    e->UnregisterBehaviour(this);
  }
}

void Behaviour::HandleEnable() {
  OnEnable();
  if (!started_ && alive()) Engine::Get().QueueStart(this);
}

void Behaviour::HandleDisable() { OnDisable(); }

void Behaviour::HandleDestroy() {
  OnDestroy();
  Engine& e = Engine::Get();
  e.StopSequencesOf(this);
  e.CancelDelayedCalls(this, nullptr);
}

uint64_t Behaviour::StartSequence(Sequence sequence) {
  if (!owner_ || !owner_->activeInHierarchy() || destroyPending_) {
    Log::Error("Sequence could not be started because '" + (owner_ ? owner_->Path() : "?") +
               "' is inactive");
    return 0;
  }
  return Engine::Get().StartSequence(*this, std::move(sequence));
}

void Behaviour::StopSequence(uint64_t id) { Engine::Get().StopSequence(id); }
void Behaviour::StopAllSequences() { Engine::Get().StopSequencesOf(this); }

void Behaviour::Invoke(std::function<void()> fn, float seconds, std::string name) {
  Engine::Get().AddDelayedCall(*this, std::move(fn), seconds, std::move(name));
}
void Behaviour::CancelInvoke() { Engine::Get().CancelDelayedCalls(this, nullptr); }
void Behaviour::CancelInvoke(const std::string& name) { Engine::Get().CancelDelayedCalls(this, &name); }
bool Behaviour::IsInvoking(const std::string& name) const {
  return Engine::Get().HasDelayedCall(this, name);
}

}  // namespace cw
