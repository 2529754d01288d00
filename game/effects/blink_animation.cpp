/*
 * Plays a flip-book in coroutines: each run waits, then hands one frame to Show, which puts it on
 * the target's sprite renderer. Each start call begins a run of its own with its own position in
 * animArray.
 */
#include "game/effects/blink_animation.h"

#include "engine/core/object.h"
#include "engine/gfx/sprite_renderer.h"
#include "engine/log/log.h"

namespace cw {

namespace {
void Show(GameObject& o, const Handle<Sprite>& frame, size_t index) {
  auto* r = o.GetComponent<SpriteRenderer>();
  if (!r) {
    Log::Error("BlinkAnimation: \"" + o.Path() + "\" has no SpriteRenderer to show frame " +
               std::to_string(index) + " on");
    return;
  }
  r->sprite = frame;
}
}  // namespace

void BlinkAnimation::Start() { StartSequence(Forward()); }

void BlinkAnimation::statCardAnimation() { StartSequence(Forward()); }

void BlinkAnimation::repeatAnimation(std::string name) { StartSequence(Reverse(std::move(name))); }

Sequence BlinkAnimation::Forward() {
  if (loop && animArray.empty()) {
    // Restarting an empty loop would spin for ever within one frame.
    Log::Error("BlinkAnimation on \"" + gameObject().Path() +
               "\": a looping animation needs at least one frame");
    co_return;
  }
  // loop is read after each pass, so clearing it lets the current pass finish.
  do {
    for (size_t i = 0; i < animArray.size(); ++i) {
      co_await WaitSeconds{time};
      Show(gameObject(), animArray[i], i);
    }
  } while (loop);
}

Sequence BlinkAnimation::Reverse(std::string name) {
  // The test comes before the decrement: three frames give 2, 1, 0, and an empty array gives no
  // pass.
  for (size_t k = animArray.size(); k-- > 0;) {
    co_await WaitSeconds{time};
    // Looked up again after each wait, so a miss skips this frame only.
    GameObject* target = GameObject::Find(name);
    if (!target) {
      Log::Error("BlinkAnimation: no object \"" + name + "\" to show frame " + std::to_string(k) +
                 " on");
      continue;
    }
    Show(*target, animArray[k], k);
  }
}

}  // namespace cw
