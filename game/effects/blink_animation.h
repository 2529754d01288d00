#pragma once
// Flip-book on the object's own sprite renderer: each frame of `animArray` is shown after `time`
// seconds (so the object keeps its own sprite for the first `time`), looping when `loop` is set.
// repeatAnimation(name) plays the frames backwards, once, on the object named `name`.

#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/gfx/sprite.h"

namespace cw {

class BlinkAnimation : public Behaviour {
 public:
  std::vector<Handle<Sprite>> animArray;
  float time = 0.5f;
  bool loop = false;

  void Start() override;
  // Starts another forward run (independent of the running ones; their frame changes interleave).
  void statCardAnimation();
  // Button operation: the backward run on the scene object named `name`.
  void repeatAnimation(std::string name);

 private:
  Sequence Forward();
  Sequence Reverse(std::string name);
};

}  // namespace cw
