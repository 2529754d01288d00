/*
 * Watches the washing controller and celebrates its progress, once per stage and once for the
 * clean vehicle. LateUpdate compares the controller's flags with its own rewarded_ and clean_
 * latches, and on a change MarkDone pops in the button's mark and Burst plays the particles. The
 * wash's record is begun in Start and kept up to date along the way.
 */
#include "game/washing/stage_reward.h"

#include <functional>
#include <string>

#include "engine/core/object.h"
#include "engine/core/reflect.h"
#include "engine/core/tween.h"
#include "engine/log/log.h"
#include "engine/particles/particle_system.h"
#include "engine/platform/haptics.h"
#include "game/core/collection.h"
#include "game/core/game_manager.h"
#include "game/washing/washing_scene_script.h"

namespace {

// Recurses through the children, so particle systems may sit at any depth below the burst object.
void PlayAll(cw::GameObject& o) {
  for (auto* p : o.GetComponents<cw::ParticleSystem>()) {
    // A burst that is still flying from the last moment starts again.
    p->Stop(true);
    p->Play();
  }
  for (int i = 0; i < o.childCount(); ++i)
    if (cw::GameObject* c = o.child(i)) PlayAll(*c);
}

}  // namespace

void StageReward::Start() { WashRecord::Begin(GameManager::Instance().Car_Name); }

void StageReward::Customised() { WashRecord::Current().customised = true; }

void StageReward::LateUpdate() {
  Washing_Scene_script* w = controller.get();
  if (!w) {
    // LateUpdate runs every frame, so the latch keeps a missing controller to one error line.
    if (!warnedController_)
      cw::Log::Error("StageReward on \"" + gameObject().Path() +
                     "\": controller is not set; no reward is shown");
    warnedController_ = true;
    return;
  }
  // The order fixes the stage numbers: soap 0, shower 1, brush 2. doneMarks must follow it.
  const bool ended[kStages] = {w->Msoap_helper, w->Mshower_helper, w->Mbrush_helper};
  bool burst = false;
  for (int s = 0; s < kStages; ++s) {
    if (!ended[s] || rewarded_[s]) continue;
    // Latched before the mark is looked up, so a missing mark is reported once and not retried.
    rewarded_[s] = true;
    MarkDone(s);
    // Stages ending in the same frame share one burst, though each gets its mark and vibration.
    burst = true;
    cw::Haptics::Play(40, 0.6f, "stage end");
  }
  WashRecord::Current().stagesByPlayer = ended[0] && ended[1] && ended[2];
  if (burst) Burst(stageBurst, "stageBurst");
  if (!clean_ && w->finishPasses() >= 1) {
    clean_ = true;
    Burst(cleanBurst, "cleanBurst");
  }
}

void StageReward::Burst(const cw::Handle<cw::GameObject>& burst, const char* field) {
  cw::GameObject* o = burst.get();
  if (!o) {
    cw::Log::Error("StageReward on \"" + gameObject().Path() + "\": " + field +
                   " is not set; the burst is skipped");
    return;
  }
  PlayAll(*o);
}

void StageReward::MarkDone(int stage) {
  const size_t at = static_cast<size_t>(stage);
  cw::GameObject* mark = at < doneMarks.size() ? doneMarks[at].get() : nullptr;
  if (!mark) {
    cw::Log::Error("StageReward on \"" + gameObject().Path() + "\": doneMarks has no mark " +
                   std::to_string(stage) + "; the button is not marked");
    return;
  }
  mark->SetActive(true);
  // The authored scale is read before it is shrunk, as it is the tween's target: {1, 1, 1} drops
  // to {0, 0, 1} and grows back, overshooting slightly through kOutBack.
  const cw::Vec3 full = mark->transform().localScale();
  mark->transform().SetLocalScale({0, 0, full.z});
  cw::Tweens::Scale(mark, full, markPopSeconds).SetEase(cw::Ease::kOutBack);
}

void RegisterStageReward(cw::Registry& r) {
  r.Add<StageReward>("StageReward")
      .Field("controller", &StageReward::controller)
      .Field("doneMarks", &StageReward::doneMarks)
      .Field("stageBurst", &StageReward::stageBurst)
      .Field("cleanBurst", &StageReward::cleanBurst)
      .Field("markPopSeconds", &StageReward::markPopSeconds)
      .Op("Customised", &StageReward::Customised);
}
