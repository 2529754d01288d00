/*
 * Runs the game loop and keeps the lists it walks: behaviours, colliders, sequences, delayed calls
 * and pending destroys. Frame is the driver: it advances the clock, then goes through fixed phases
 * that start behaviours, route the pointer, step triggers, update, resume sequences and finally
 * destroy and load. Hooks called on the way may add to or cancel from those same lists, so the
 * walks go by index, handle or id, and removal is mostly a mark that a later step sweeps up.
 * Engines nest: the newest one alive is what Get returns, and its destructor puts the previous one
 * back.
 */
#include "engine/core/engine.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "engine/log/log.h"
#include "engine/platform/process_state.h"

namespace cw {
namespace {
// The engine running now (the last made and still alive) and what an assertion calls.
struct Current {
  Engine* engine = nullptr;
  std::function<void(const std::string&)> assertHandler;
};
Current& C() { return ProcessState::Get<Current>("Engine"); }
// With fixed steps of 0.02 s this allows 0.16 s of scaled time per frame; Frame drops most of what
// lies beyond, so a long stall cannot cause ever longer catch-up.
constexpr int kMaxFixedStepsPerFrame = 8;
}  // namespace

// The pointer to the earlier engine is kept but not owned or updated, so nested engines must be
// destroyed newest first.
Engine::Engine() : previous_(C().engine) { C().engine = this; }

Engine::~Engine() {
  // Runs while this engine is still the current one, so teardown code that asks for Engine::Get
  // reaches it.
  Shutdown();
  if (C().engine == this) C().engine = previous_;
}

Engine& Engine::Get() {
  Assert(C().engine != nullptr, "no engine is running");
  return *C().engine;
}
Engine* Engine::TryGet() { return C().engine; }

void Engine::SetAssertHandler(std::function<void(const std::string&)> handler) {
  C().assertHandler = std::move(handler);
}

// With a handler set, a failed check returns to the caller and the code after it still runs; only
// without one does the process abort.
void Engine::Assert(bool condition, const std::string& message) {
  if (condition) return;
  if (C().assertHandler) {
    C().assertHandler(message);
    return;
  }
  std::fprintf(stderr, "engine assertion failed: %s\n", EscapeControls(message).c_str());
  std::abort();
}

static void DestroyChain(Sequence::Handle root) {
  // Children are owned by their parents' promises; destroy the innermost first.
  std::vector<Sequence::Handle> chain;
  // The whole chain is read before anything is destroyed, because the links live in the promises.
  // For A waiting on B waiting on C the list is A, B, C and the destroys go C, B, A.
  for (Sequence::Handle h = root; h; h = h.promise().child) chain.push_back(h);
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) it->destroy();
}

void Engine::Shutdown() {
  // Sequences first: their frames may hold handles into the scenes. A sequence waiting on a nested
  // one owns it through its promise, so the whole chain goes.
  for (auto& r : sequences_)
    if (r.root) DestroyChain(r.root);
  sequences_.clear();
  delayed_.clear();
  delayedAdded_.clear();
  tweens_.Clear();
  scenes_.UnloadAll();
  startQueue_.clear();
  behaviours_.clear();
  colliders_.clear();
}

// --- registration -------------------------------------------------------------------------------

void Engine::RegisterBehaviour(Behaviour* b) {
  b->registryIndex_ = behaviours_.size();
  behaviours_.push_back(b);
}

void Engine::UnregisterBehaviour(Behaviour* b) {
  // The slot is set to null instead of erased, so a walk in progress and the indices of other
  // behaviours stay valid. FlushDestroys compacts the list later. A second call finds index -1,
  // fails the range test and changes nothing.
  const size_t i = b->registryIndex_;
  if (i < behaviours_.size() && behaviours_[i] == b) {
    behaviours_[i] = nullptr;
    ++deadBehaviours_;
  }
  b->registryIndex_ = static_cast<size_t>(-1);
}

void Engine::QueueStart(Behaviour* b) { startQueue_.emplace_back(b); }

void Engine::RegisterCollider(Collider* c) {
  if (std::find(colliders_.begin(), colliders_.end(), c) == colliders_.end()) colliders_.push_back(c);
}
void Engine::UnregisterCollider(Collider* c) {
  colliders_.erase(std::remove(colliders_.begin(), colliders_.end(), c), colliders_.end());
}

void Engine::QueueDestroy(GameObject* object) {
  // The mark makes repeated requests for one object queue it once. The object itself lives on
  // until FlushDestroys.
  if (object->destroyPending()) return;
  object->MarkDestroyPending();
  destroyObjects_.emplace_back(object);
}

void Engine::QueueDestroy(Component* component) {
  destroyComponents_.emplace_back(component);
}

void Engine::Post(std::function<void()> action) {
  // The lock lets other threads hand work to the main thread; Frame runs it in its queue phase.
  std::lock_guard lock(queueMutex_);
  queue_.push_back(std::move(action));
}

// --- the frame ----------------------------------------------------------------------------------

template <class F>
void Engine::ForEachBehaviour(F&& f) {
  // Behaviours made during the walk join at the next frame; the count is taken once.
  const size_t n = behaviours_.size();
  for (size_t i = 0; i < n && i < behaviours_.size(); ++i) {
    Behaviour* b = behaviours_[i];
    // Checked right before each call, so a behaviour that an earlier hook in the same walk
    // disabled or marked for destruction is skipped. One whose Start has not run gets no update
    // either.
    if (!b || !b->started_ || b->destroyPending_ || !b->isActiveAndEnabled()) continue;
    f(*b);
  }
}

void Engine::Frame(float unscaledDelta) {
  // Written as a negated comparison so that NaN is turned into 0 as well as negative values.
  if (!(unscaledDelta >= 0)) unscaledDelta = 0;
  clock_.realTime += unscaledDelta;
  // A pause zeroes the delta after realTime has advanced. The phases still run and frame_ still
  // counts, so next-frame waits go on while timed ones stand still.
  if (pauseQuery_ && pauseQuery_()) unscaledDelta = 0;
  ++frame_;
  clock_.unscaledDelta = unscaledDelta;
  clock_.delta = unscaledDelta * clock_.scale;
  clock_.unscaledTime += unscaledDelta;
  clock_.time += clock_.delta;

  phase_ = FramePhase::kInput;
  // Both edges compare the newly fed state with last frame's, so they must be computed before down
  // is overwritten. They cannot both be true in one frame.
  pointer_.pressed = pointer_.fedDown && !pointer_.down;
  pointer_.released = !pointer_.fedDown && pointer_.down;
  pointer_.down = pointer_.fedDown;
  pointer_.position = pointer_.fedPosition;
  for (auto& hook : frameStartHooks_) hook();
  // Starts run before routing so that a queued behaviour has had its Start when a pointer event
  // reaches it.
  ProcessStarts();
  RoutePointer();

  phase_ = FramePhase::kFixed;
  // The remainder carries over: a delta of 0.05 with steps of 0.02 runs two steps and leaves 0.01
  // for the next frame. The tolerance can leave the accumulator a hair below zero, which the next
  // delta makes up.
  clock_.fixedAccumulator += clock_.delta;
  int steps = 0;
  // A tiny tolerance keeps 0.02 s steps from slipping a frame through rounding.
  while (clock_.fixedAccumulator + 1e-7 >= clock_.fixedDelta && steps < kMaxFixedStepsPerFrame) {
    clock_.fixedAccumulator -= clock_.fixedDelta;
    FixedStep();
    ++steps;
  }
  // After a one-second frame, eight steps use 0.16 and the remaining 0.84 is cut to 0.02, so the
  // backlog is at most one step.
  if (steps == kMaxFixedStepsPerFrame) clock_.fixedAccumulator = std::min<double>(clock_.fixedAccumulator, clock_.fixedDelta);

  phase_ = FramePhase::kUpdate;
  // Behaviours queued during pointer routing or the fixed steps get their Start before their first
  // Update.
  ProcessStarts();
  ForEachBehaviour([](Behaviour& b) { b.Update(); });

  phase_ = FramePhase::kMainThreadQueue;
  std::vector<std::function<void()>> queued;
  {
    // The lock covers only the swap, so actions can call Post themselves and other threads do not
    // wait for them. What is posted meanwhile runs next frame.
    std::lock_guard lock(queueMutex_);
    queued.swap(queue_);
  }
  for (auto& action : queued) action();

  phase_ = FramePhase::kSequences;
  ResumeSequences(false);

  phase_ = FramePhase::kDelayedCalls;
  RunDelayedCalls();

  phase_ = FramePhase::kTweens;
  tweens_.Update(clock_.delta);

  phase_ = FramePhase::kLateUpdate;
  ForEachBehaviour([](Behaviour& b) { b.LateUpdate(); });

  phase_ = FramePhase::kRender;
  if (renderHook_) renderHook_();

  phase_ = FramePhase::kEndOfFrame;
  ResumeSequences(true);

  phase_ = FramePhase::kDestroy;
  FlushDestroys();

  phase_ = FramePhase::kSceneLoad;
  scenes_.ProcessPendingLoad(frame_);
  FlushDestroys();  // anything the unloaded scene's hooks asked to destroy
  phase_ = FramePhase::kIdle;
}

void Engine::ProcessStarts() {
  // Starts queued by other starts run in the same pass.
  for (size_t i = 0; i < startQueue_.size(); ++i) {
    Behaviour* b = startQueue_[i].get();
    if (!b || b->started_ || b->destroyPending_ || !b->isActiveAndEnabled()) continue;
    // Set before the call, so a duplicate entry in the queue cannot start the behaviour twice.
    b->started_ = true;
    b->Start();
  }
  // Entries skipped as inactive are dropped too; they need another QueueStart to start later.
  startQueue_.clear();
}

void Engine::RoutePointer() {
  auto& p = pointer_;
  auto targetBehaviours = [&](auto&& call) {
    Collider* c = pointerTarget_.get();
    if (!c) return;
    for (Behaviour* b : c->gameObject().GetComponents<Behaviour>())
      if (b->isActiveAndEnabled() && !b->destroyPending_) call(*b);
  };
  // The rest of a press goes to whoever took its start: a filter, the UI or the world.
  auto forward = [&](PointerEvent::Kind kind, auto&& worldCall) {
    const PointerEvent e{kind, p.position};
    switch (pointerOwner_) {
      case PointerOwner::kFilter:
        // The owner is remembered by index, so its slot is checked again in case the list changed
        // since the press.
        if (pointerFilter_ < pointerFilters_.size() && pointerFilters_[pointerFilter_]) pointerFilters_[pointerFilter_](e);
        break;
      case PointerOwner::kUi:
        if (pointerInterceptor_) pointerInterceptor_(e);
        break;
      case PointerOwner::kWorld: targetBehaviours(worldCall); break;
    }
  };
  if (p.pressed) {
    const PointerEvent e{PointerEvent::Kind::kDown, p.position};
    pointerOwner_ = PointerOwner::kWorld;
    pointerTarget_.Reset();
    // The first filter to return true takes the press; later filters, the UI and the world do not
    // see it.
    for (size_t i = 0; i < pointerFilters_.size(); ++i)
      if (pointerFilters_[i] && pointerFilters_[i](e)) {
        pointerOwner_ = PointerOwner::kFilter;
        pointerFilter_ = i;
        break;
      }
    if (pointerOwner_ == PointerOwner::kWorld && pointerInterceptor_ && pointerInterceptor_(e))
      pointerOwner_ = PointerOwner::kUi;
    if (pointerOwner_ == PointerOwner::kWorld) {
      if (Camera* cam = Camera::main()) {
        RaycastHit hit;
        // A miss leaves the target empty: the press still belongs to the world, but its drags and
        // release reach nobody.
        if (Physics::Raycast(cam->ScreenPointToRay({p.position.x, p.position.y, 0}), hit))
          pointerTarget_ = hit.collider;
      }
      targetBehaviours([](Behaviour& b) { b.OnPointerDown(); });
    }
  } else if (p.down) {
    forward(PointerEvent::Kind::kHeld, [](Behaviour& b) { b.OnPointerDrag(); });
  }
  if (p.released) {
    forward(PointerEvent::Kind::kUp, [](Behaviour& b) { b.OnPointerUp(); });
    pointerTarget_.Reset();
    pointerOwner_ = PointerOwner::kWorld;
  }
}

void Engine::FixedStep() {
  ProcessStarts();
  ForEachBehaviour([](Behaviour& b) { b.FixedUpdate(); });
  // Comes after FixedUpdate so that contacts are tested at the positions this step produced.
  DetectTriggers();
}

namespace {
// Separating-axis test of two convex outlines.
bool Overlap(const std::vector<Vec2>& a, const std::vector<Vec2>& b) {
  auto separated = [](const std::vector<Vec2>& p, const std::vector<Vec2>& q) {
    for (size_t i = 0; i < p.size(); ++i) {
      const Vec2 e = p[(i + 1) % p.size()] - p[i];
      // The edge normal is not scaled to unit length; both outlines are projected on the same
      // axis, so only the comparison matters.
      const Vec2 axis{-e.y, e.x};
      float pmin = 1e30f, pmax = -1e30f, qmin = 1e30f, qmax = -1e30f;
      for (auto v : p) {
        const float d = v.x * axis.x + v.y * axis.y;
        pmin = std::min(pmin, d), pmax = std::max(pmax, d);
      }
      for (auto v : q) {
        const float d = v.x * axis.x + v.y * axis.y;
        qmin = std::min(qmin, d), qmax = std::max(qmax, d);
      }
      // The test is strict, so touching counts as overlap: squares spanning x 0 to 1 and 1 to 2
      // give 1 < 1, which is no gap.
      if (pmax < qmin || qmax < pmin) return true;
    }
    return false;
  };
  if (a.size() < 3 || b.size() < 3) return false;
  // Both directions are needed, since the separating axis may be an edge normal of either outline.
  return !separated(a, b) && !separated(b, a);
}
}  // namespace

void Engine::DetectTriggers() {
  std::vector<std::pair<Handle<Collider>, Handle<Collider>>> now;
  std::vector<Collider*> live;
  for (Collider* c : colliders_)
    if (c->alive() && c->isActiveAndEnabled() && !c->gameObject().destroyPending()) live.push_back(c);
  std::vector<std::vector<Vec2>> outlines;
  outlines.reserve(live.size());
  for (Collider* c : live) outlines.push_back(c->WorldOutline());
  for (size_t i = 0; i < live.size(); ++i)
    for (size_t j = i + 1; j < live.size(); ++j) {
      // At least one of the two must be a trigger, and colliders of one object never meet each
      // other.
      if (!live[i]->isTrigger && !live[j]->isTrigger) continue;
      if (&live[i]->gameObject() == &live[j]->gameObject()) continue;
      if (Overlap(outlines[i], outlines[j])) now.emplace_back(live[i], live[j]);
    }
  // New contacts are collected first and sent after the walk: hooks may change the world.
  std::vector<std::pair<Handle<Collider>, Handle<Collider>>> entered;
  for (auto& pair : now) {
    // Pairs are compared first with first. Removal keeps the order of colliders_, so two colliders
    // that stay registered come out the same way round each step.
    const bool known = std::any_of(contacts_.begin(), contacts_.end(), [&](auto& old) {
      return old.first.get() == pair.first.get() && old.second.get() == pair.second.get();
    });
    if (!known) entered.push_back(pair);
  }
  // Replacing the old set forgets pairs that separated, so they count as entered again when they
  // next meet.
  contacts_ = std::move(now);
  for (auto& [a, b] : entered) {
    auto send = [](const Handle<Collider>& self, const Handle<Collider>& other) {
      // Resolved anew for each direction, because a hook called for the first may have destroyed
      // either collider.
      Collider* s = self.get();
      Collider* o = other.get();
      if (!s || !o) return;
      for (Behaviour* beh : s->gameObject().GetComponents<Behaviour>())
        if (beh->isActiveAndEnabled() && !beh->destroyPending_ && other.get()) beh->OnTriggerEnter(*o);
    };
    send(a, b);
    send(b, a);
  }
}

// --- sequences ----------------------------------------------------------------------------------

uint64_t Engine::StartSequence(Behaviour& owner, Sequence sequence) {
  // From here the record owns the coroutine frame and DestroyChain must free it.
  Sequence::Handle h = sequence.Release();
  if (!h) return 0;
  const uint64_t id = nextSequenceId_++;
  sequences_.push_back({id, Handle<Behaviour>(&owner), &owner.gameObject(), h, false});
  // Run to the first suspension now. The record may move while it runs (it can start others).
  {
    SequenceOwnerScope scope(&owner);
    h.resume();
  }
  auto it = std::find_if(sequences_.begin(), sequences_.end(), [&](auto& r) { return r.id == id; });
  // A sequence that finishes or is stopped before its first suspension is freed at once. Its id is
  // still returned, and stopping it later matches nothing.
  if (it != sequences_.end() && (it->root.promise().done || it->cancelled)) {
    DestroyChain(it->root);
    sequences_.erase(it);
  }
  return id;
}

void Engine::StopSequence(uint64_t id) {
  for (auto& r : sequences_)
    if (r.id == id) r.cancelled = true;
}

void Engine::StopSequencesOf(const Behaviour* owner) {
  for (auto& r : sequences_)
    if (r.owner.get() == owner || (!r.owner && owner == nullptr)) r.cancelled = true;
}

void Engine::StopSequencesOfObject(const GameObject* object) {
  for (auto& r : sequences_)
    if (r.object == object) r.cancelled = true;
}

size_t Engine::runningSequenceCount() const {
  return static_cast<size_t>(std::count_if(sequences_.begin(), sequences_.end(),
                                           [](const RunningSequence& r) { return !r.cancelled; }));
}

// Returns true when the record is finished, cancelled or gone, which tells ResumeSequences to free
// it.
bool Engine::Advance(RunningSequence& r, bool endOfFrame) {
  // Walk down to the innermost nested sequence: that is the one waiting.
  Sequence::Handle leaf = r.root;
  while (leaf.promise().child) leaf = leaf.promise().child;
  auto& p = leaf.promise();
  bool due = false;
  switch (p.wait) {
    // A wait begun earlier in frame 10 is due at the end of frame 10; one begun in that
    // end-of-frame pass is due at the end of frame 11.
    case WaitKind::kEndOfFrame: due = endOfFrame && (frame_ > p.suspendFrame || !p.suspendedAtEndOfFrame); break;
    case WaitKind::kNextFrame: due = !endOfFrame && frame_ > p.suspendFrame; break;
    // The frame test makes even a wait of 0 seconds last until the next frame.
    case WaitKind::kSeconds: due = !endOfFrame && frame_ > p.suspendFrame && clock_.time >= p.resumeAt; break;
    case WaitKind::kRealtime:
      due = !endOfFrame && frame_ > p.suspendFrame && clock_.unscaledTime >= p.resumeAt;
      break;
    case WaitKind::kUntil: due = !endOfFrame && frame_ > p.suspendFrame && (!p.until || p.until()); break;
    case WaitKind::kNone: due = !endOfFrame; break;
    case WaitKind::kChild: due = false; break;
  }
  if (!due) return false;
  // Cleared before resuming, because the sequence writes its next wait into the same fields.
  p.wait = WaitKind::kNone;
  p.until = nullptr;
  // Copied because resuming may start other sequences, which can reallocate the list and leave r
  // dangling.
  const uint64_t id = r.id;
  SequenceOwnerScope scope(r.owner.get());
  leaf.resume();
  // The record may have moved; find it again by id.
  auto it = std::find_if(sequences_.begin(), sequences_.end(), [&](auto& x) { return x.id == id; });
  if (it == sequences_.end()) return true;
  // Unwind finished nested sequences into their parents, resuming each parent in turn.
  while (true) {
    if (it->cancelled) return true;
    Sequence::Handle cur = it->root;
    Sequence::Handle parent{};
    while (cur.promise().child) parent = cur, cur = cur.promise().child;
    if (!cur.promise().done) return false;
    if (!parent) return true;  // the root itself finished
    // The link is cut before the child is freed, so no later walk follows it. The parent then
    // resumes in this same pass: if C ends and B ends in turn, A goes on in the same frame.
    parent.promise().child = {};
    cur.destroy();
    parent.promise().wait = WaitKind::kNone;
    parent.resume();
    it = std::find_if(sequences_.begin(), sequences_.end(), [&](auto& x) { return x.id == id; });
    if (it == sequences_.end()) return true;
  }
}

void Engine::ResumeSequences(bool endOfFrame) {
  // Sequences started during the walk have already run to their first suspension and wait for a
  // later pass.
  const size_t n = sequences_.size();
  std::vector<uint64_t> finished;
  for (size_t i = 0; i < n && i < sequences_.size(); ++i) {
    RunningSequence& r = sequences_[i];
    if (!r.cancelled) {
      Behaviour* owner = r.owner.get();
      // Only the object's active state counts: disabling the behaviour alone lets its sequences go
      // on, while deactivating the object cancels them for good.
      if (!owner || !owner->gameObject().activeInHierarchy()) r.cancelled = true;
    }
    if (r.cancelled) {
      finished.push_back(r.id);
      continue;
    }
    if (Advance(sequences_[i], endOfFrame)) finished.push_back(sequences_[i].id);
  }
  if (finished.empty()) return;
  std::vector<RunningSequence> kept;
  kept.reserve(sequences_.size());
  for (auto& r : sequences_) {
    if (std::find(finished.begin(), finished.end(), r.id) != finished.end()) DestroyChain(r.root);
    else kept.push_back(r);
  }
  sequences_ = std::move(kept);
}

// --- delayed calls ------------------------------------------------------------------------------

void Engine::AddDelayedCall(Behaviour& owner, std::function<void()> fn, float seconds, std::string name) {
  // A negative delay counts as 0. Calls added while others run go to a second list, as growing the
  // one being walked would invalidate the loop; they run next frame at the earliest.
  DelayedCall call{Handle<Behaviour>(&owner), std::move(fn), clock_.time + std::max(0.f, seconds), std::move(name)};
  (runningDelayed_ ? delayedAdded_ : delayed_).push_back(std::move(call));
}

void Engine::CancelDelayedCalls(const Behaviour* owner, const std::string* name) {
  for (auto* list : {&delayed_, &delayedAdded_})
    for (auto& c : *list)
      if (c.owner.get() == owner && (!name || c.name == *name)) c.cancelled = true;
}

bool Engine::HasDelayedCall(const Behaviour* owner, const std::string& name) const {
  for (auto* list : {&delayed_, &delayedAdded_})
    for (auto& c : *list)
      if (!c.cancelled && c.owner.get() == owner && c.name == name) return true;
  return false;
}

void Engine::RunDelayedCalls() {
  runningDelayed_ = true;
  // Due calls run in order of their time, then of their adding.
  std::stable_sort(delayed_.begin(), delayed_.end(), [](auto& a, auto& b) { return a.at < b.at; });
  for (auto& c : delayed_) {
    if (c.cancelled || !c.owner || c.at > clock_.time) continue;
    // Marked before the call, so HasDelayedCall no longer reports it from inside its own function.
    c.cancelled = true;
    if (auto fn = std::move(c.fn)) fn();
  }
  runningDelayed_ = false;
  std::erase_if(delayed_, [](auto& c) { return c.cancelled || !c.owner; });
  for (auto& c : delayedAdded_) delayed_.push_back(std::move(c));
  delayedAdded_.clear();
}

// --- destruction --------------------------------------------------------------------------------

void Engine::FlushDestroys() {
  // Hooks run during the flush may queue more; a bounded number of rounds keeps a bad hook from
  // looping for ever.
  for (int round = 0; round < 16 && (!destroyObjects_.empty() || !destroyComponents_.empty()); ++round) {
    // Moved out so that requests made by hooks collect in the members for the next round. Any left
    // after 16 rounds stay queued for the next flush.
    auto components = std::move(destroyComponents_);
    auto objects = std::move(destroyObjects_);
    destroyComponents_.clear();
    destroyObjects_.clear();
    for (auto& h : components) {
      Component* c = h.get();
      if (!c) continue;
      GameObject& owner = c->gameObject();
      GameObject::DestroyComponent(*c);
      auto& list = owner.components_;
      list.erase(std::remove_if(list.begin(), list.end(), [&](auto& p) { return p.get() == c; }), list.end());
      // After the erase: the component's destructor runs inside it, and an answer found then,
      // with the list half moved, must not outlive it.
      owner.ForgetLookups();
    }
    for (auto& h : objects) {
      GameObject* o = h.get();
      if (!o) continue;
      // Teardown comes before the erase, because the erase from the parent's or scene's list frees
      // the object.
      o->TearDown();
      auto& list = o->parent_ ? o->parent_->children_ : o->scene_->roots_;
      list.erase(std::remove_if(list.begin(), list.end(), [&](auto& p) { return p.get() == o; }), list.end());
    }
  }
  // Compacts only when more than half the slots are dead: of 200 slots, 101 dead qualify and 100
  // do not. Slots move, so each registryIndex_ is rewritten.
  if (deadBehaviours_ > 64 && deadBehaviours_ * 2 > behaviours_.size()) {
    std::erase(behaviours_, nullptr);
    for (size_t i = 0; i < behaviours_.size(); ++i) behaviours_[i]->registryIndex_ = i;
    deadBehaviours_ = 0;
  }
}

}  // namespace cw
