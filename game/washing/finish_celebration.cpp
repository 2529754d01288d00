/*
 * Scores the wash once as the scene starts, then plays the result out over time. Start hides the
 * slots, banners and note, works out the stars, stores and reports them, and only then starts
 * Celebrate, which reads stars_ and unlocked_ but changes neither. With no vehicle in the scene it
 * stops after the hiding, so nothing is scored or shown. A missing slot or banner costs one error
 * line and the sequence goes on.
 */
#include "game/washing/finish_celebration.h"

#include <string>

#include "engine/audio/audio_source.h"
#include "engine/core/object.h"
#include "engine/core/reflect.h"
#include "engine/core/tween.h"
#include "engine/log/log.h"
#include "engine/particles/particle_system.h"
#include "engine/platform/haptics.h"
#include "engine/settings/settings_store.h"
#include "game/analytics/firebase_manager.h"
#include "game/core/collection.h"

using cw::GameObject;

namespace {

void Fail(const std::string& what) { cw::Log::Error("Finish_celebration: " + what); }

// Walks the whole tree under o. Stop comes before Play so that a system already running starts
// over.
void BurstAll(GameObject& o) {
  for (auto* p : o.GetComponents<cw::ParticleSystem>()) {
    p->Stop(true);
    p->Play();
  }
  for (int i = 0; i < o.childCount(); ++i)
    if (GameObject* c = o.child(i)) BurstAll(*c);
}

void Play(const cw::Handle<cw::AudioSource>& s) {
  if (cw::AudioSource* a = s.get()) a->Play();
}

}  // namespace

void Finish_celebration::Start() {
  for (const auto& s : Stars)
    if (GameObject* o = s.get()) o->SetActive(false);
  for (const auto& b : Banners)
    if (GameObject* o = b.get()) o->SetActive(false);
  if (GameObject* n = UnlockNote.get()) n->SetActive(false);
  // Only a wash that brought its vehicle here is scored (a finish scene opened on its own is not).
  if (!GameObject::Find("Car_obj")) return;
  // The garage keeps the same score with the wash (Garage_keeper); the next wash begins anew.
  stars_ = StarsFor(WashRecord::Current());
  // Without a store unlocked_ stays empty, so neither the unlock events nor the note follow.
  if (cw::SettingsStore* store = cw::SettingsStore::Current())
    unlocked_ = Collection::Earn(*store, stars_);
  else
    Fail("no settings store; the stars are shown but not kept");
  FirebaseManager::Instance()->LogFirebaseEvent("Finish_", "Stars_", stars_);
  for (const std::string& item : unlocked_)
    FirebaseManager::Instance()->LogFirebaseEvent("Collection_", "UnlockByStars_", Collection::Number(item));
  StartSequence(Celebrate());
}

// The scale found on the object is the one it grows to, so it is read before being zeroed. Calling
// this on an object still growing would take its half-grown size as the full one.
void Finish_celebration::Pop(GameObject* o) {
  if (!o) return;
  o->SetActive(true);
  const cw::Vec3 full = o->transform().localScale();
  o->transform().SetLocalScale({0, 0, full.z});
  cw::Tweens::Scale(o, full, popSeconds).SetEase(cw::Ease::kOutBack);
}

cw::Sequence Finish_celebration::Celebrate() {
  co_await cw::WaitSeconds{firstStarSeconds};
  for (size_t i = 0; i < Stars.size() && i < 3; ++i) {
    GameObject* slot = Stars[i].get();
    if (!slot) {
      Fail("Stars has no slot " + std::to_string(i) + "; it is skipped");
      continue;
    }
    // With 2 stars, slots 0 and 1 are lit and slot 2 shows Empty.
    const bool lit = static_cast<int>(i) < stars_;
    if (GameObject* l = slot->FindChild("Lit")) l->SetActive(lit);
    if (GameObject* e = slot->FindChild("Empty")) e->SetActive(!lit);
    Pop(slot);
    if (lit) {
      Play(StarSound);
      cw::Haptics::Play(30, 0.5f, "star");
    }
    co_await cw::WaitSeconds{starSeconds};
  }
  // With the default times and three slots, the stars come at 0.8, 1.25 and 1.7 s and the loop
  // ends at 2.15 s, so 0.15 s more brings the banner at 2.3 s.
  const float waited = firstStarSeconds + starSeconds * static_cast<float>(Stars.size());
  if (bannerSeconds > waited) co_await cw::WaitSeconds{bannerSeconds - waited};
  // One star or none gives Banners[0], three give Banners[2]. The test for 0 keeps -1 from turning
  // into a huge size_t.
  const size_t which = static_cast<size_t>(stars_ > 0 ? stars_ - 1 : 0);
  if (which < Banners.size() && Banners[which].get())
    Pop(Banners[which].get());
  else
    Fail("Banners has no banner for " + std::to_string(stars_) + " stars");
  Play(CheerSound);
  if (GameObject* c = Confetti.get()) BurstAll(*c);
  if (!unlocked_.empty()) {
    co_await cw::WaitSeconds{0.6f};
    Pop(UnlockNote.get());
  }
}

void RegisterFinishCelebration(cw::Registry& r) {
  r.Add<Finish_celebration>("Finish_celebration")
      .Field("Stars", &Finish_celebration::Stars)
      .Field("Banners", &Finish_celebration::Banners)
      .Field("Confetti", &Finish_celebration::Confetti)
      .Field("UnlockNote", &Finish_celebration::UnlockNote)
      .Field("StarSound", &Finish_celebration::StarSound)
      .Field("CheerSound", &Finish_celebration::CheerSound)
      .Field("firstStarSeconds", &Finish_celebration::firstStarSeconds)
      .Field("starSeconds", &Finish_celebration::starSeconds)
      .Field("bannerSeconds", &Finish_celebration::bannerSeconds)
      .Field("popSeconds", &Finish_celebration::popSeconds);
}
