/*
 * Animates values by stepping stored entries from a start value to an end value along an easing
 * curve. The functions in Tweens wrap an object's getter and setter and pass them to
 * TweenManager::Add, which reads the start value and queues the entry; Update then steps each
 * entry and applies the blended result. A returned Tween holds only a serial, so each chained
 * setting looks its entry up again. Ending or killing an entry just marks it dead, and the next
 * sweep in Update removes it.
 */
#include "engine/core/tween.h"

#include <tweeny/easing.h>

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/object.h"

namespace cw {

float Evaluate(Ease ease, float t) {
  // Only the input is clamped. The result can leave [0, 1], since the back curve overshoots its
  // end before settling.
  t = std::clamp(t, 0.f, 1.f);
  using E = tweeny::easing;
  switch (ease) {
    case Ease::kLinear: return E::linear.run(t, 0.f, 1.f);
    case Ease::kOutQuad: return E::quadraticOut.run(t, 0.f, 1.f);
    case Ease::kInQuad: return E::quadraticIn.run(t, 0.f, 1.f);
    case Ease::kInOutQuad: return E::quadraticInOut.run(t, 0.f, 1.f);
    case Ease::kOutBounce: return E::bounceOut.run(t, 0.f, 1.f);
    case Ease::kInBounce: return E::bounceIn.run(t, 0.f, 1.f);
    case Ease::kInOutBounce: return E::bounceInOut.run(t, 0.f, 1.f);
    case Ease::kOutBack: return E::backOut.run(t, 0.f, 1.f);
    case Ease::kInOutSine: return E::sinusoidalInOut.run(t, 0.f, 1.f);
  }
  return t;
}

// --- Tween (chaining) ---------------------------------------------------------------------------

#define CW_TWEEN_SET(body)                                        \
  if (auto* e = manager_ ? manager_->Find(id_) : nullptr) { body; } \
  return *this;

// The setters look the entry up by serial instead of keeping a pointer, because the vectors move
// their entries when they grow or are swept. If the tween has ended, the body is skipped and
// chaining still works.
Tween& Tween::SetEase(Ease ease) { CW_TWEEN_SET(e->ease = ease) }
Tween& Tween::SetId(std::string id) { CW_TWEEN_SET(e->id = std::move(id)) }
Tween& Tween::SetLoops(int loops, LoopType type) { CW_TWEEN_SET(e->loops = loops; e->loopType = type) }
Tween& Tween::SetDelay(float seconds) { CW_TWEEN_SET(e->delay = std::max(0.f, seconds)) }
// Relative: the end value is an offset from the start, added where the tween is stepped.
Tween& Tween::SetRelative(bool relative) { CW_TWEEN_SET(e->relative = relative) }
Tween& Tween::OnComplete(std::function<void()> fn) { CW_TWEEN_SET(e->onComplete = std::move(fn)) }
// A tween held back this way has already read its start value; it applies nothing until Play is
// called with its id.
Tween& Tween::SetAutoplay(bool autoplay) { CW_TWEEN_SET(e->paused = !autoplay) }
bool Tween::active() const {
  auto* e = manager_ ? manager_->Find(id_) : nullptr;
  return e && !e->dead;
}
#undef CW_TWEEN_SET

// --- manager ------------------------------------------------------------------------------------

TweenManager::Entry* TweenManager::Find(uint64_t serial) {
  // Both lists are searched so that a tween created during Update can be configured before it
  // joins the main list.
  for (auto* list : {&tweens_, &added_})
    for (auto& e : *list)
      if (e.serial == serial && !e.dead) return &e;
  return nullptr;
}

Tween TweenManager::Add(Entity* target, int n, const float* to, float duration,
                        std::function<void(float*)> read, std::function<void(const float*)> apply) {
  Entry e;
  e.serial = nextSerial_++;
  e.target = Handle<Entity>(target);
  e.components = std::clamp(n, 1, 3);
  for (int i = 0; i < e.components; ++i) e.to[i] = to[i];
  // Negative, infinite and NaN durations all become 0, which also keeps the loop in Step from
  // dividing by or subtracting a zero span.
  e.duration = std::isfinite(duration) ? std::max(0.f, duration) : 0.f;
  e.read = std::move(read);
  e.apply = std::move(apply);
  Start(e);
  if (e.duration == 0) {
    // Zero-length tweens apply at once and are done.
    e.apply(e.to);
    // Serials start at 1, so this reference matches no entry and later settings on it do nothing.
    return Tween(this, 0);
  }
  (updating_ ? added_ : tweens_).push_back(std::move(e));
  return Tween(this, (updating_ ? added_ : tweens_).back().serial);
}

void TweenManager::Start(Entry& e) {
  // This runs inside Add, so the start value is the one at creation, even if a delay is set
  // afterwards.
  e.read(e.from);
  e.started = true;
}

void TweenManager::Step(Entry& e, float dt) {
  if (e.paused || e.dead) return;
  if (!e.target) {
    e.dead = true;  // the target is gone: the tween dies with it
    return;
  }
  if (e.delay > 0) {
    e.delay -= dt;
    if (e.delay > 0) return;
    // The part of the frame left after the delay counts as running time: with 0.1 s of delay left
    // and a 0.25 s frame, the tween advances 0.15 s.
    dt = -e.delay;
    e.delay = 0;
  }
  e.elapsed += dt;
  // One pass per loop reached, so a long frame catches up: at duration 1 and elapsed 2.5, an
  // endless tween applies two loop ends and then the point at 0.5.
  while (true) {
    const float span = e.duration;
    const bool loopEnds = e.elapsed >= span;
    float t = loopEnds ? 1.f : e.elapsed / span;
    // Odd loops run the same curve in reverse: a quarter of the way back, t is 0.25 and the curve
    // is read at 0.75.
    const bool backwards = e.loopType == LoopType::kYoyo && (e.loopsDone % 2 == 1);
    float k = Evaluate(e.ease, backwards ? 1.f - t : t);
    float v[3];
    for (int i = 0; i < e.components; ++i) {
      const float to = e.relative ? e.from[i] + e.to[i] : e.to[i];
      v[i] = e.from[i] + (to - e.from[i]) * k;
    }
    e.apply(v);
    if (!loopEnds) return;
    ++e.loopsDone;
    // A negative count never ends, and 0 behaves like 1.
    if (e.loops >= 0 && e.loopsDone >= std::max(1, e.loops)) {
      e.dead = true;
      if (e.onComplete) {
        // The entry is already dead and its callback moved out before the call, so the callback
        // sees this tween as finished and may start new ones.
        auto fn = std::move(e.onComplete);
        fn();
      }
      return;
    }
    e.elapsed -= span;
    // Each loop carries on where the last one ended. From 0 to 10 becomes 10 to 20; a relative end
    // is already an offset, so only the start moves.
    if (e.loopType == LoopType::kIncremental) {
      for (int i = 0; i < e.components; ++i) {
        const float to = e.relative ? e.from[i] + e.to[i] : e.to[i];
        const float d = to - e.from[i];
        e.from[i] += d;
        if (!e.relative) e.to[i] += d;
      }
    }
    if (e.elapsed < span) {
      // Apply the start of the next loop at once so the value never lingers at the end.
      continue;
    }
  }
}

void TweenManager::Update(float dt) {
  updating_ = true;
  for (size_t i = 0; i < tweens_.size(); ++i) Step(tweens_[i], dt);
  updating_ = false;
  // Dead entries are swept only after the walk, so indexes stay valid during it. Tweens from
  // added_ join last and get their first step in the next Update.
  std::erase_if(tweens_, [](const Entry& e) { return e.dead; });
  for (auto& e : added_) tweens_.push_back(std::move(e));
  added_.clear();
}

template <class F>
int TweenManager::ForEachLive(std::string_view id, F&& f) {
  int n = 0;
  for (auto* list : {&tweens_, &added_})
    for (auto& e : *list)
      if (!e.dead && e.id == id) f(e), ++n;
  return n;
}

int TweenManager::Pause(std::string_view id) {
  return ForEachLive(id, [](Entry& e) { e.paused = true; });
}
int TweenManager::Play(std::string_view id) {
  return ForEachLive(id, [](Entry& e) { e.paused = false; });
}
int TweenManager::Kill(std::string_view id) {
  return ForEachLive(id, [](Entry& e) { e.dead = true; });
}

// Marks entries in both lists without erasing them, so it does not disturb a walk in progress.
void TweenManager::KillTarget(const Entity* target) {
  for (auto* list : {&tweens_, &added_})
    for (auto& e : *list)
      if (e.target.get() == target) e.dead = true;
}

void TweenManager::Clear() {
  tweens_.clear();
  added_.clear();
}

size_t TweenManager::liveCount() const {
  size_t n = 0;
  for (auto* list : {&tweens_, &added_})
    for (auto& e : *list)
      if (!e.dead) ++n;
  return n;
}

// --- the game-facing tweens ---------------------------------------------------------------------

namespace Tweens {
namespace {
Tween Vector(GameObject* object, Vec3 target, float duration, Vec3 (*get)(GameObject&),
             void (*set)(GameObject&, Vec3)) {
  if (!object) return {};
  const float to[3]{target.x, target.y, target.z};
  return Engine::Get().tweens().Add(
      object, 3, to, duration,
      [object, get](float* out) {
        // The raw pointer is enough here because read is called only within Add, while the object
        // is at hand. The setter runs in later frames and so goes through a handle.
        const Vec3 v = get(*object);
        out[0] = v.x, out[1] = v.y, out[2] = v.z;
      },
      [h = Handle<GameObject>(object), set](const float* v) {
        if (GameObject* o = h.get()) set(*o, {v[0], v[1], v[2]});
      });
}

// fmod leaves a difference between -360 and 360, which is then folded into half a turn. From 350
// to 10 gives -340, then 20, so the result is 370: it may lie outside 0 to 360.
float Shortest(float from, float to) {
  float d = std::fmod(to - from, 360.f);
  if (d > 180.f) d -= 360.f;
  if (d < -180.f) d += 360.f;
  return from + d;
}
}  // namespace

Tween Move(GameObject* o, Vec3 t, float d) {
  // SetPosition solves against the parent as it is at each step, so the world path holds even
  // while the parent moves.
  return Vector(o, t, d, [](GameObject& g) { return g.transform().position(); },
                [](GameObject& g, Vec3 v) { g.transform().SetPosition(v); });
}
Tween LocalMove(GameObject* o, Vec3 t, float d) {
  return Vector(o, t, d, [](GameObject& g) { return g.transform().localPosition(); },
                [](GameObject& g, Vec3 v) { g.transform().SetLocalPosition(v); });
}
Tween Scale(GameObject* o, Vec3 t, float d) {
  return Vector(o, t, d, [](GameObject& g) { return g.transform().localScale(); },
                [](GameObject& g, Vec3 v) { g.transform().SetLocalScale(v); });
}
Tween LocalRotate(GameObject* o, Vec3 t, float d, bool beyond360) {
  if (!o) return {};
  if (!beyond360) {
    const Vec3 f = o->transform().localEulerAngles();
    t = {Shortest(f.x, t.x), Shortest(f.y, t.y), Shortest(f.z, t.z)};
  }
  return Vector(o, t, d, [](GameObject& g) { return g.transform().localEulerAngles(); },
                [](GameObject& g, Vec3 v) { g.transform().SetLocalEulerAngles(v); });
}
Tween Rotate(GameObject* o, Vec3 t, float d, bool beyond360) {
  // Checked here as well as in Vector, because the angles are read from the object first.
  if (!o) return {};
  if (!beyond360) {
    const Vec3 f = o->transform().eulerAngles();
    t = {Shortest(f.x, t.x), Shortest(f.y, t.y), Shortest(f.z, t.z)};
  }
  return Vector(o, t, d, [](GameObject& g) { return g.transform().eulerAngles(); },
                [](GameObject& g, Vec3 v) { g.transform().SetEulerAngles(v); });
}
Tween Float(Entity* target, float to, float duration, std::function<float()> read,
            std::function<void(float)> apply) {
  if (!target) return {};
  return Engine::Get().tweens().Add(
      target, 1, &to, duration, [read](float* out) { out[0] = read(); },
      [h = Handle<Entity>(target), apply](const float* v) {
        // Guards the caller's apply function, which may use the target, once that target is gone.
        if (h) apply(v[0]);
      });
}
int Pause(std::string_view id) { return Engine::Get().tweens().Pause(id); }
int Play(std::string_view id) { return Engine::Get().tweens().Play(id); }
int Kill(std::string_view id) { return Engine::Get().tweens().Kill(id); }
}  // namespace Tweens

}  // namespace cw
