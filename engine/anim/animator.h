#pragma once
// Plays one keyframed clip (animation_clip.h) while enabled: enabling it (or activating its object)
// starts the clip from time 0, sampled at once; each frame after that advances it by the scaled
// frame delta times `speed` and the clip's speed, in the late update (so it poses over what
// Update and the tweens did). Disabling it freezes the pose where it is; enabling it again
// restarts. A target or component the clip names but the object lacks gives one error line and is
// skipped.

#include <vector>

#include "engine/anim/animation_clip.h"
#include "engine/core/behaviour.h"

namespace cw {

class Animator : public Behaviour {
 public:
  AnimationClip clip;
  float speed = 1.f;

  // Restarts the clip from time 0 (what enabling does).
  void Play();
  // Seconds into the clip (before wrapping a loop).
  float time() const { return time_; }
  // Enabled, active and not past the end of a clip that does not loop.
  bool isPlaying() const;
  // Poses the targets as the clip is at `t` seconds.
  void Sample(float t);

  void OnEnable() override;
  void LateUpdate() override;

 private:
  void Bind();
  std::vector<Handle<GameObject>> targets_;  // per curve; none when missing
  std::vector<bool> reported_;               // per curve: its error line has been written
  float time_ = 0;
  uint64_t startFrame_ = 0;
};

}  // namespace cw
