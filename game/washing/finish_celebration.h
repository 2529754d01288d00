#pragma once
// Finish_celebration: the payoff of a wash, in the finish scene beside Finish_script's drive. As
// the clean vehicle comes in, the wash's stars (game/core/collection.h: one for the finish, one for
// the three stages done by the player, one for a customisation) fly in one by one, each with a
// ding and a short vibration; the empty slots of stars not earned come in quietly; then a banner
// by the score ("SPARKLING CLEAN!" for three, kinder words for fewer), a fanfare and confetti,
// and, when the stars unlocked something, a note saying so. The stars are kept at once (with the
// unlocks they bring, in one write) and reported to analytics.
//
// It all fits inside the finish scene's own seven seconds: the last piece lands by
// bannerSeconds + 1, and Finish_script still leaves for the menu when it always does.

#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/handle.h"

namespace cw {
class Registry;
class AudioSource;
}

class Finish_celebration : public cw::Behaviour {
 public:
  // Three star slots in order, each with the children "Empty" and "Lit" (images), hidden until
  // their moment.
  std::vector<cw::Handle<cw::GameObject>> Stars;
  // One banner object per score: Banners[0] for one star ... Banners[2] for three.
  std::vector<cw::Handle<cw::GameObject>> Banners;
  cw::Handle<cw::GameObject> Confetti;     // every particle system under it bursts with the banner
  cw::Handle<cw::GameObject> UnlockNote;   // shown when the stars unlocked an item
  cw::Handle<cw::AudioSource> StarSound;
  cw::Handle<cw::AudioSource> CheerSound;
  float firstStarSeconds = 0.8f;
  float starSeconds = 0.45f;
  float bannerSeconds = 2.3f;
  float popSeconds = 0.35f;

  void Start() override;

  // What the celebration showed (for tests): the wash's stars, 0 when there was no wash to score.
  int stars() const { return stars_; }
  const std::vector<std::string>& unlocked() const { return unlocked_; }

 private:
  cw::Sequence Celebrate();
  void Pop(cw::GameObject* o);

  int stars_ = 0;
  std::vector<std::string> unlocked_;
};

void RegisterFinishCelebration(cw::Registry& r);
