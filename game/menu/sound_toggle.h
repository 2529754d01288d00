#pragma once
// The speaker button of the main menu and the washing scene: one press mutes every sound, the next
// brings it back. The choice is kept under "Sound" (1 on, 0 off; on when absent) and applied when
// the game starts (ApplySoundSetting), so it holds across restarts.

#include "engine/core/behaviour.h"
#include "engine/core/handle.h"
#include "engine/gfx/sprite.h"

namespace cw {
class Registry;
}

class SoundToggle : public cw::Behaviour {
 public:
  cw::Handle<cw::Sprite> onSprite;   // shown while sound plays
  cw::Handle<cw::Sprite> offSprite;  // shown while muted

  void Awake() override;
  // Button operation.
  void Toggle();

 private:
  void Show();
};

// Shows a switch's state on its button's image (one error line when it has none); the speaker and
// the vibration buttons share it.
void ShowSwitch(cw::Behaviour& button, bool on, cw::Sprite* onSprite, cw::Sprite* offSprite);

// Reads "Sound" and mutes or unmutes all audio by it (start-up).
void ApplySoundSetting();

void RegisterSoundToggle(cw::Registry& r);
