#pragma once
// Sequences: C++20 coroutines owned by a behaviour, resumed by the engine between frames.
//
//   Sequence Arrive() {
//     co_await WaitSeconds{1.0f};   // game time; stands still at time scale 0
//     co_await EndOfFrame{};        // this frame's end-of-frame point (after rendering)
//     co_await NextFrame{};         // the next frame's sequence phase
//     co_await Drive();             // a nested sequence, run to its end
//   }
//
// A sequence never resumes in the frame it suspended in, except for EndOfFrame. It is stopped at its
// next suspension when its owner's object is deactivated or destroyed (the step in progress runs to its
// end); disabling only the behaviour does not stop it.

#include "engine/core/coroutine.h"
#include <cstdint>
#include <functional>
#include <utility>

namespace cw {

class Behaviour;

// While alive, an exception that ends a sequence is reported as that behaviour's (its type and
// object named); the engine opens one around each resume. Scopes nest (a sequence may start another).
class SequenceOwnerScope {
 public:
  explicit SequenceOwnerScope(const Behaviour* owner);
  ~SequenceOwnerScope();
  SequenceOwnerScope(const SequenceOwnerScope&) = delete;
  SequenceOwnerScope& operator=(const SequenceOwnerScope&) = delete;

 private:
  const Behaviour* previous_;
};

enum class WaitKind : uint8_t { kNone, kSeconds, kRealtime, kNextFrame, kEndOfFrame, kUntil, kChild };

class Sequence {
 public:
  struct promise_type {
    WaitKind wait = WaitKind::kNone;
    double resumeAt = 0;
    uint64_t suspendFrame = 0;
    bool suspendedAtEndOfFrame = false;
    bool done = false;
    std::function<bool()> until;
    std::coroutine_handle<promise_type> child;  // nested sequence being awaited

    Sequence get_return_object() {
      return Sequence(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      void await_suspend(std::coroutine_handle<promise_type> h) noexcept { h.promise().done = true; }
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
    // Records the wait; the frame counters come from the engine.
    void Suspend(WaitKind kind, double at = 0);
  };
  using Handle = std::coroutine_handle<promise_type>;

  Sequence() = default;
  explicit Sequence(Handle h) : h_(h) {}
  Sequence(Sequence&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Sequence& operator=(Sequence&& o) noexcept {
    if (this != &o) {
      if (h_) h_.destroy();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  Sequence(const Sequence&) = delete;
  Sequence& operator=(const Sequence&) = delete;
  ~Sequence() {
    if (h_) h_.destroy();
  }

  bool valid() const { return static_cast<bool>(h_); }
  Handle Release() { return std::exchange(h_, {}); }

  // Awaiting a sequence inside another runs it as a nested step.
  struct NestedAwaiter {
    Handle child;
    bool await_ready() const noexcept { return !child; }
    bool await_suspend(Handle parent);
    void await_resume() const noexcept {}
    ~NestedAwaiter() {
      if (child) child.destroy();
    }
  };
  NestedAwaiter operator co_await() && { return NestedAwaiter{Release()}; }

 private:
  Handle h_;
};

// Waits `seconds` of scaled game time.
struct WaitSeconds {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h) const;
  void await_resume() const noexcept {}
};

// Waits `seconds` of unscaled time (runs on at time scale 0).
struct WaitRealtime {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h) const;
  void await_resume() const noexcept {}
};

struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h) const { h.promise().Suspend(WaitKind::kNextFrame); }
  void await_resume() const noexcept {}
};

struct EndOfFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h) const { h.promise().Suspend(WaitKind::kEndOfFrame); }
  void await_resume() const noexcept {}
};

// Waits until the predicate holds, checked once per frame in the sequence phase.
struct WaitUntil {
  std::function<bool()> predicate;
  bool await_ready() const { return predicate && predicate(); }
  void await_suspend(Sequence::Handle h) const {
    h.promise().until = predicate;
    h.promise().Suspend(WaitKind::kUntil);
  }
  void await_resume() const noexcept {}
};

}  // namespace cw
