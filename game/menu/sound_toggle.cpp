/*
 * Keeps the audio mute, the saved setting and the button's picture in step. The audio state leads:
 * start-up sets it from the preference, Toggle flips it and stores the result, and Show draws from
 * it.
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
  // The stored value is the inverse of mute: muting writes 0, which ApplySoundSetting reads back
  // as muted.
  cw::PlayerPrefs::SetInt(PrefKey::kSound, mute ? 0 : 1);
  Show();
}

void SoundToggle::Show() { ShowSwitch(*this, !cw::Audio::muted(), onSprite.get(), offSprite.get()); }

void ShowSwitch(cw::Behaviour& button, bool on, cw::Sprite* onSprite, cw::Sprite* offSprite) {
  auto* image = button.gameObject().GetComponent<cw::Image>();
  if (!image) {
    cw::Log::Error(std::string(button.typeName()) + " \"" + button.gameObject().Path() +
                   "\": no Image; its state is not shown");
    return;
  }
  // When the state has no sprite set, the image keeps its present one.
  if (cw::Sprite* s = on ? onSprite : offSprite) image->sprite = s;
}

void RegisterSoundToggle(cw::Registry& r) {
  r.Add<SoundToggle>("SoundToggle")
      .Field("onSprite", &SoundToggle::onSprite)
      .Field("offSprite", &SoundToggle::offSprite)
      .Op("Toggle", &SoundToggle::Toggle);
}
