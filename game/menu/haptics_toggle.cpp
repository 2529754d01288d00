/*
 * The haptics engine holds the live on/off state and the settings store keeps it between runs.
 * Start-up copies the stored switch into the engine; a press flips the engine's state, stores the
 * result and redraws the picture.
 */
#include "game/menu/haptics_toggle.h"

#include "engine/core/reflect.h"
#include "engine/log/log.h"
#include "engine/platform/haptics.h"
#include "engine/settings/progress_table.h"
#include "engine/settings/settings_store.h"
#include "game/menu/sound_toggle.h"

namespace {
constexpr const char* kSwitch = "haptics";
}

void ApplyHapticsSetting() {
  cw::SettingsStore* store = cw::SettingsStore::Current();
  // Without a store vibration is on; with one, a stored value other than 1 turns it off.
  cw::Haptics::SetEnabled(!store || cw::Progress::GetSwitch(*store, kSwitch, 1) == 1);
}

void HapticsToggle::Awake() { Show(); }

void HapticsToggle::Toggle() {
  const bool on = !cw::Haptics::enabled();
  // Comes before the store lookup, so the press takes effect even when it cannot be saved.
  cw::Haptics::SetEnabled(on);
  if (cw::SettingsStore* store = cw::SettingsStore::Current())
    cw::Progress::SetSwitch(*store, kSwitch, on ? 1 : 0);
  else
    cw::Log::Error("HapticsToggle: no settings store; the choice lasts until the game closes");
  if (on) cw::Haptics::Play(30, 0.5f, "toggle");  // a nudge, so the player feels what came back
  Show();
}

void HapticsToggle::Show() { ShowSwitch(*this, cw::Haptics::enabled(), onSprite.get(), offSprite.get()); }

void RegisterHapticsToggle(cw::Registry& r) {
  r.Add<HapticsToggle>("HapticsToggle")
      .Field("onSprite", &HapticsToggle::onSprite)
      .Field("offSprite", &HapticsToggle::offSprite)
      .Op("Toggle", &HapticsToggle::Toggle);
}
