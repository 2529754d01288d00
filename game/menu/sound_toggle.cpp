/*
 * Keeps the audio mute flag, the saved preference and the button's picture in step. Toggle and
 * Show work from the live flag, not the preference, so ApplySoundSetting has to run before Awake
 * for the first picture to match the saved choice.
 */
#include "game/menu/sound_toggle.h"

#include "engine/audio/audio.h"
#include "engine/core/reflect.h"
#include "engine/log/log.h"
#include "engine/settings/player_prefs.h"
#include "engine/ui/graphic.h"
#include "game/core/scenes.h"

void ApplySoundSetting() { cw::Audio::SetMuted(cw::PlayerPrefs::GetInt(PrefKey::kSound, 1) == 0); }

void SoundToggle::Awake() { Show(); }

void SoundToggle::Toggle() {
  const bool mute = !cw::Audio::muted();
  cw::Audio::SetMuted(mute);
  cw::PlayerPrefs::SetInt(PrefKey::kSound, mute ? 0 : 1);
  Show();
}

void SoundToggle::Show() {
  auto* image = gameObject().GetComponent<cw::Image>();
  if (!image) {
    cw::Log::Error("SoundToggle \"" + gameObject().Path() + "\": no Image; its state is not shown");
    return;
  }
  cw::Sprite* s = cw::Audio::muted() ? offSprite.get() : onSprite.get();
  // With no sprite set for this state the image keeps its old picture, though the mute has already
  // changed.
  if (s) image->sprite = s;
}

void RegisterSoundToggle(cw::Registry& r) {
  r.Add<SoundToggle>("SoundToggle")
      .Field("onSprite", &SoundToggle::onSprite)
      .Field("offSprite", &SoundToggle::offSprite)
      .Op("Toggle", &SoundToggle::Toggle);
}
