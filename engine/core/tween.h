#pragma once
// Tweens on tweeny's easing curves: move, local move, rotate, scale and any float (sprite fades are
// built on it). A tween belongs to a target entity and dies with it; a duration of 0 applies at once.
// Identifiers group tweens for Pause / Play / Kill. Time: scaled frame delta, so time scale 0 freezes.
//
//   Tweens::Move(obj, {0, -0.5f, 0}, 3.f).SetEase(Ease::kLinear).SetId("drive");
//   Tweens::Pause("w1_ind");

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace cw {

class GameObject;

enum class Ease : uint8_t { kLinear, kOutQuad, kInQuad, kInOutQuad, kOutBounce, kInBounce, kInOutBounce, kOutBack, kInOutSine };
enum class LoopType : uint8_t { kRestart, kYoyo, kIncremental };

// Eased fraction for t in [0, 1].
float Evaluate(Ease ease, float t);

class TweenManager;

// A light reference to a tween for chaining settings; calls on a finished tween do nothing.
class Tween {
 public:
  Tween() = default;
  Tween(TweenManager* manager, uint64_t id) : manager_(manager), id_(id) {}

  Tween& SetEase(Ease ease);
  Tween& SetId(std::string id);
  // loops: -1 for ever. Each loop lasts the tween's duration.
  Tween& SetLoops(int loops, LoopType type = LoopType::kRestart);
  Tween& SetDelay(float seconds);
  Tween& SetRelative(bool relative = true);
  Tween& OnComplete(std::function<void()> fn);
  Tween& SetAutoplay(bool autoplay);
  bool active() const;
  uint64_t id() const { return id_; }

 private:
  TweenManager* manager_ = nullptr;
  uint64_t id_ = 0;
};

class TweenManager {
 public:
  struct Entry {
    uint64_t serial = 0;
    Handle<Entity> target;
    std::string id;
    float duration = 0;
    float elapsed = 0;
    float delay = 0;
    Ease ease = Ease::kOutQuad;
    int loops = 1;
    int loopsDone = 0;
    LoopType loopType = LoopType::kRestart;
    bool paused = false;
    bool relative = false;
    bool started = false;
    bool dead = false;
    int components = 1;  // 1 for floats, 3 for vectors
    float from[3]{}, to[3]{};
    std::function<void(const float*)> apply;
    std::function<void(float*)> read;  // current value, read when the tween starts
    std::function<void()> onComplete;
  };

  // Generic tween of `n` floats (1 to 3) from the value read at start to `to`.
  Tween Add(Entity* target, int n, const float* to, float duration,
            std::function<void(float*)> read, std::function<void(const float*)> apply);
  void Update(float dt);
  Entry* Find(uint64_t serial);

  int Pause(std::string_view id);
  int Play(std::string_view id);
  int Kill(std::string_view id);
  void KillTarget(const Entity* target);
  void Clear();
  size_t liveCount() const;

 private:
  template <class F>
  int ForEachLive(std::string_view id, F&& f);  // live tweens with this id; returns how many
  void Start(Entry& e);
  void Step(Entry& e, float dt);
  std::vector<Entry> tweens_;
  uint64_t nextSerial_ = 1;
  bool updating_ = false;
  std::vector<Entry> added_;  // tweens created during Update join after the walk
};

namespace Tweens {
Tween Move(GameObject* object, Vec3 worldTarget, float duration);
Tween LocalMove(GameObject* object, Vec3 localTarget, float duration);
// Euler angles in degrees; the default takes the shortest way round, as a wheel reset expects.
Tween Rotate(GameObject* object, Vec3 eulerTarget, float duration, bool beyond360 = false);
Tween LocalRotate(GameObject* object, Vec3 eulerTarget, float duration, bool beyond360 = false);
Tween Scale(GameObject* object, Vec3 target, float duration);
Tween Float(Entity* target, float to, float duration, std::function<float()> read,
            std::function<void(float)> apply);
int Pause(std::string_view id);
int Play(std::string_view id);
int Kill(std::string_view id);
}  // namespace Tweens

}  // namespace cw
