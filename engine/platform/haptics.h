#pragma once
// Short vibrations: a phone's vibrator, a game controller's rumble, a browser's vibration call.
// The game asks for a pulse; the platform's device plays it when there is one, and the run keeps a
// record of every pulse asked for while vibration is on (what tests check, as the audio record is
// for sound). Off (the player's toggle) means no pulse reaches a device or the record.
//
// Devices: on the desktop and on Android, SDL's haptic device or, failing that, the first game
// controller with rumble (opened on the first pulse); a browser's page installs its own player
// (navigator.vibrate) with SetPlayer. A platform with neither just keeps the record.

#include <functional>
#include <string>
#include <vector>

namespace cw::Haptics {

struct Pulse {
  int milliseconds = 0;
  float strength = 0;  // 0..1
  std::string why;     // what asked for it ("stage end", "star"), for the record and the log
};

// Asks for one pulse (milliseconds clamped to 1..1000, strength to 0..1).
void Play(int milliseconds, float strength, const std::string& why);

void SetEnabled(bool on);
bool enabled();

// The pulses played this run, oldest first (at most the last 256).
std::vector<Pulse> Record();
void ClearRecord();

// Replaces the device player (the browser page's; tests). Empty puts the SDL device back.
void SetPlayer(std::function<void(const Pulse&)> player);

}  // namespace cw::Haptics
