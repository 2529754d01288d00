#pragma once
// The vibration button, beside the speaker button: switches the short vibrations (stage ends,
// stars) on and off, shows which with its picture, and keeps the choice with the player's progress
// (the switch "haptics" of engine/settings/progress_table.h, on by default).

#include "engine/core/behaviour.h"
#include "engine/core/handle.h"

namespace cw {
class Registry;
class Sprite;
}

class HapticsToggle : public cw::Behaviour {
 public:
  cw::Handle<cw::Sprite> onSprite;
  cw::Handle<cw::Sprite> offSprite;

  void Awake() override;
  // Button operation.
  void Toggle();

 private:
  void Show();
};

// Reads the switch and turns vibration on or off by it (start-up).
void ApplyHapticsSetting();

void RegisterHapticsToggle(cw::Registry& r);
