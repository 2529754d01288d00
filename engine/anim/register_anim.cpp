/*
 * Ties the names used in scene files to the members of Animator and TweenAnimation, with Field for
 * data and Op for methods that can be called by name.
 */
#include "engine/anim/register_anim.h"

#include "engine/anim/animator.h"
#include "engine/anim/tween_animation.h"
#include "engine/core/reflect.h"

namespace cw {

void RegisterAnimComponents(Registry& r) {
  // These strings are part of the scene format: renaming one breaks scenes that use it, while the
  // C++ member can be renamed freely.
  r.Add<Animator>("Animator")
      .Field("clip", &Animator::clip)
      .Field("speed", &Animator::speed)
      .Op("Play", &Animator::Play);
  // serial_ and created_ are absent because Create sets them at run time.
  r.Add<TweenAnimation>("TweenAnimation")
      .Field("tweenType", &TweenAnimation::tweenType)
      .Field("target", &TweenAnimation::target)
      .Field("endValue", &TweenAnimation::endValue)
      .Field("duration", &TweenAnimation::duration)
      .Field("delay", &TweenAnimation::delay)
      .Field("ease", &TweenAnimation::ease)
      .Field("loops", &TweenAnimation::loops)
      .Field("loopType", &TweenAnimation::loopType)
      .Field("relative", &TweenAnimation::relative)
      .Field("beyond360", &TweenAnimation::beyond360)
      .Field("id", &TweenAnimation::id)
      .Field("autoplay", &TweenAnimation::autoplay)
      .Op("Play", &TweenAnimation::Play)
      .Op("Pause", &TweenAnimation::Pause)
      .Op("Kill", &TweenAnimation::Kill);
}

}  // namespace cw
