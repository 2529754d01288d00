/*
 * Records what a suspended sequence waits for, starts nested sequences and logs exceptions that
 * escape one. The awaiters only write the wait into the promise, for the engine to read when it
 * decides on resuming. The owner scopes form a per-thread stack that supplies the name for error
 * lines.
 */
#include "engine/core/sequence.h"

#include <exception>

#include "engine/core/behaviour.h"
#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/log/log.h"

namespace cw {

namespace {
thread_local const Behaviour* resumingOwner = nullptr;

std::string OwnerName() {
  const Behaviour* b = resumingOwner;
  if (!b || !b->alive()) return "Sequence";
  return "Sequence of " + b->typeName() + " \"" + b->gameObject().Path() + "\"";
}
}  // namespace

SequenceOwnerScope::SequenceOwnerScope(const Behaviour* owner) : previous_(resumingOwner) {
  resumingOwner = owner;
}
SequenceOwnerScope::~SequenceOwnerScope() { resumingOwner = previous_; }

void Sequence::promise_type::unhandled_exception() {
  try {
    // Rethrows the exception in flight so the handlers below can sort it by type.
    throw;
  } catch (const std::exception& e) {
    Log::Error(OwnerName() + " ended by an exception: " + e.what());
  } catch (...) {
    Log::Error(OwnerName() + " ended by an unknown exception");
  }
  done = true;
}

void Sequence::promise_type::Suspend(WaitKind kind, double at) {
  wait = kind;
  resumeAt = at;
  Engine* e = Engine::TryGet();
  suspendFrame = e ? e->frame() : 0;
  suspendedAtEndOfFrame = e && e->phase() == FramePhase::kEndOfFrame;
}

// Returning false resumes the parent immediately. Otherwise the handle must be cleared here, or
// ~NestedAwaiter would destroy a child the promise also holds.
bool Sequence::NestedAwaiter::await_suspend(Handle parent) {
  // Run the child at once up to its first suspension, as a started sequence does.
  child.resume();
  if (child.promise().done) return false;  // finished without waiting: carry straight on
  parent.promise().child = child;
  parent.promise().Suspend(WaitKind::kChild);
  child = {};  // the parent's promise owns it now
  return true;
}

void WaitSeconds::await_suspend(Sequence::Handle h) const {
  // At game time 10.0, waiting 1.5 gives resumeAt 11.5.
  h.promise().Suspend(WaitKind::kSeconds, Time::timeAsDouble() + seconds);
}

void WaitRealtime::await_suspend(Sequence::Handle h) const {
  h.promise().Suspend(WaitKind::kRealtime, Time::unscaledTimeAsDouble() + seconds);
}

}  // namespace cw
