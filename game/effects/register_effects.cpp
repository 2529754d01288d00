/*
 * Makes the effect components known to the registry by name, binding each listed field and
 * operation string to its member. The strings are separate from the C++ names, so a member can be
 * renamed while its string, which scene files use, stays.
 */
#include "game/effects/register_effects.h"

#include "game/effects/animation_records.h"
#include "game/effects/blink_animation.h"
#include "game/effects/scrollers.h"

namespace cw {

void RegisterEffectsComponents(Registry& r) {
  r.Add<BlinkAnimation>("BlinkAnimation")
      .Field("animArray", &BlinkAnimation::animArray)
      .Field("time", &BlinkAnimation::time)
      .Field("loop", &BlinkAnimation::loop)
      .Op("statCardAnimation", &BlinkAnimation::statCardAnimation)
      .Op("repeatAnimation", &BlinkAnimation::repeatAnimation);
  r.Add<BackgroundScroller>("BackgroundScroller")
      .Field("scroll_speed", &BackgroundScroller::scroll_speed);
  r.Add<ParalexController>("ParalexController")
      .Field("parallaxspeed", &ParalexController::parallaxspeed);
  r.Add<RotateAlongZ>("RotateAlongZ").Field("speed", &RotateAlongZ::speed);
  r.Add<SCROLLER>("SCROLLER").Field("scroll_speed", &SCROLLER::scroll_speed);
}

}  // namespace cw
