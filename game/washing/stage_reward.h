#pragma once
// StageReward: the wash's reward moments. When a washing stage has ended (the controller's
// Msoap_helper, Mshower_helper, Mbrush_helper, whichever way the stage ended) its tool button's
// "done" mark pops in and a burst of confetti and stars goes off over the vehicle; when the
// rinse has left the vehicle clean (the first pass of Finish is complete) a bigger burst follows.
// It only watches the controller's state after the frame's updates, sequences and tweens, so the
// stage ends and the finish sequence keep their own steps and timings, and the reward shows in
// the same frame as the stage end.
//
// It also keeps the score of the wash under way (WashRecord, game/core/collection.h): begun when
// the scene starts, the stages the player finished, and whether a paint, sticker or rim was chosen
// (Customised, bound after each choice's own operations in the scene data). Each stage end is a
// short vibration too.

#include <array>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/handle.h"

namespace cw {
class Registry;
}
class Washing_Scene_script;

class StageReward : public cw::Behaviour {
 public:
  static constexpr int kStages = 3;  // soap, rinse, scrub

  cw::Handle<Washing_Scene_script> controller;
  // Per stage, in stage order: the mark on its tool button, inactive until the stage ends.
  std::vector<cw::Handle<cw::GameObject>> doneMarks;
  // Every particle system on these objects and their children plays at the moment.
  cw::Handle<cw::GameObject> stageBurst;
  cw::Handle<cw::GameObject> cleanBurst;
  float markPopSeconds = 0.3f;

  void Start() override;
  void LateUpdate() override;
  // Button operation: a paint, a sticker or a rim was chosen.
  void Customised();

  bool rewarded(int stage) const { return stage >= 0 && stage < kStages && rewarded_[stage]; }
  bool cleanRewarded() const { return clean_; }

 private:
  void Burst(const cw::Handle<cw::GameObject>& burst, const char* field);
  void MarkDone(int stage);

  std::array<bool, kStages> rewarded_{};
  bool clean_ = false;
  bool warnedController_ = false;
};

void RegisterStageReward(cw::Registry& r);
