#pragma once
// The engine context: the one documented global of the engine. It owns the scenes, the clock, the
// pointer, the physics world, the running sequences, delayed calls and tweens, and runs the frame.
//
// Exactly one Engine is current at a time (the app's, or a test harness's); the free functions of
// Time, Input, Physics, Tweens and GameObject::Find work on it.

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/physics.h"
#include "engine/core/scene.h"
#include "engine/core/sequence.h"
#include "engine/core/tween.h"

namespace cw {

enum class FramePhase : uint8_t {
  kIdle, kInput, kFixed, kUpdate, kMainThreadQueue, kSequences, kDelayedCalls, kTweens, kLateUpdate,
  kRender, kEndOfFrame, kDestroy, kSceneLoad
};

// A pointer event as the UI layer sees it before the world does.
struct PointerEvent {
  enum class Kind : uint8_t { kDown, kHeld, kUp } kind;
  Vec2 screen;
};

class Engine {
 public:
  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The current engine; programmer error (asserts through the handler) when there is none.
  static Engine& Get();
  static Engine* TryGet();

  // One whole frame of `unscaledDelta` seconds; of none while the pause query says the app is
  // paused (the real-time clock still advances by it).
  void Frame(float unscaledDelta);
  // Asked at the start of every frame (the platform layer's app pause: focus, full-screen ads).
  void SetPauseQuery(std::function<bool()> query) { pauseQuery_ = std::move(query); }
  FramePhase phase() const { return phase_; }
  uint64_t frame() const { return frame_; }

  SceneManager& scenes() { return scenes_; }
  TweenManager& tweens() { return tweens_; }

  // Main-thread queue: actions posted from anywhere run in this frame's queue phase (or the next
  // frame's, when posted during or after it).
  void Post(std::function<void()> action);

  // Hooks for the layers above (renderer, UI). The interceptor returns true when the UI took the
  // press; the world then gets no pointer events until the release.
  void SetRenderHook(std::function<void()> hook) { renderHook_ = std::move(hook); }
  void SetPointerInterceptor(std::function<bool(const PointerEvent&)> f) {
    pointerInterceptor_ = std::move(f);
  }
  // Filters see pointer events before the UI and the world; one that returns true for a press takes
  // that press and its drag and release (a full-screen ad overlay takes every press this way).
  void AddPointerFilter(std::function<bool(const PointerEvent&)> filter) {
    pointerFilters_.push_back(std::move(filter));
  }
  // Called once per frame after input, before fixed steps (UI hover, SDK overlays).
  void AddFrameStartHook(std::function<void()> hook) { frameStartHooks_.push_back(std::move(hook)); }

  // Clock (Time reads these).
  struct Clock {
    double time = 0, unscaledTime = 0;
    // Seconds of frames, paused or not: what an ad overlay over a paused game counts in.
    double realTime = 0;
    float delta = 0, unscaledDelta = 0, scale = 1;
    double fixedAccumulator = 0;
    float fixedDelta = 0.02f;
  };
  Clock& clock() { return clock_; }

  // Pointer (Input reads these).
  struct Pointer {
    bool fedDown = false, down = false, pressed = false, released = false;
    Vec2 fedPosition, position;
    bool multiTouch = true;
    int screenWidth = 1920, screenHeight = 1080;
  };
  Pointer& pointer() { return pointer_; }

  // Registration points used by components.
  void RegisterBehaviour(Behaviour* b);
  void UnregisterBehaviour(Behaviour* b);
  void QueueStart(Behaviour* b);
  void RegisterCollider(Collider* c);
  void UnregisterCollider(Collider* c);
  const std::vector<Collider*>& colliders() const { return colliders_; }
  void QueueDestroy(GameObject* object);
  void QueueDestroy(Component* component);

  // Sequences.
  uint64_t StartSequence(Behaviour& owner, Sequence sequence);
  void StopSequence(uint64_t id);
  void StopSequencesOf(const Behaviour* owner);
  void StopSequencesOfObject(const GameObject* object);
  size_t runningSequenceCount() const;

  // Delayed calls.
  void AddDelayedCall(Behaviour& owner, std::function<void()> fn, float seconds, std::string name);
  void CancelDelayedCalls(const Behaviour* owner, const std::string* name);
  bool HasDelayedCall(const Behaviour* owner, const std::string& name) const;

  // Tears down every scene (the persistent one too), running disable and destroy hooks.
  void Shutdown();

  // Programmer errors (broken engine invariants) go here; tests may replace it.
  static void SetAssertHandler(std::function<void(const std::string&)> handler);
  static void Assert(bool condition, const std::string& message);

 private:
  struct RunningSequence {
    uint64_t id;
    Handle<Behaviour> owner;
    const GameObject* object;
    Sequence::Handle root;
    bool cancelled = false;
  };
  struct DelayedCall {
    Handle<Behaviour> owner;
    std::function<void()> fn;
    double at;
    std::string name;
    bool cancelled = false;
  };

  void ProcessStarts();
  void RoutePointer();
  void FixedStep();
  void DetectTriggers();
  void ResumeSequences(bool endOfFrame);
  // Advances one sequence if its wait is over; true when it has finished (or was stopped).
  bool Advance(RunningSequence& r, bool endOfFrame);
  void RunDelayedCalls();
  void FlushDestroys();
  template <class F>
  void ForEachBehaviour(F&& f);

  FramePhase phase_ = FramePhase::kIdle;
  uint64_t frame_ = 0;
  Clock clock_;
  Pointer pointer_;
  SceneManager scenes_;
  TweenManager tweens_;

  std::vector<Behaviour*> behaviours_;  // creation order; null where destroyed
  size_t deadBehaviours_ = 0;
  std::vector<Handle<Behaviour>> startQueue_;
  std::vector<Collider*> colliders_;
  std::vector<std::pair<Handle<Collider>, Handle<Collider>>> contacts_;
  std::vector<Handle<GameObject>> destroyObjects_;
  std::vector<Handle<Component>> destroyComponents_;

  std::vector<RunningSequence> sequences_;
  uint64_t nextSequenceId_ = 1;
  std::vector<DelayedCall> delayed_;
  std::vector<DelayedCall> delayedAdded_;
  bool runningDelayed_ = false;

  std::mutex queueMutex_;
  std::vector<std::function<void()>> queue_;

  Handle<Collider> pointerTarget_;
  enum class PointerOwner : uint8_t { kWorld, kFilter, kUi };
  PointerOwner pointerOwner_ = PointerOwner::kWorld;
  size_t pointerFilter_ = 0;  // index of the filter that took the press
  std::vector<std::function<bool(const PointerEvent&)>> pointerFilters_;
  std::function<void()> renderHook_;
  std::function<bool()> pauseQuery_;
  std::function<bool(const PointerEvent&)> pointerInterceptor_;
  std::vector<std::function<void()>> frameStartHooks_;

  Engine* previous_ = nullptr;
};

}  // namespace cw
