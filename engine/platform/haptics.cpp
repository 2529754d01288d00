/*
 * Turns pulse requests into a bounded record and a vibration. Each accepted request is clamped,
 * recorded, then given to the installed player or, without one, to an SDL device opened on first
 * use. All of it shares one process-wide state.
 */
#include "engine/platform/haptics.h"

#include <SDL.h>

#include <algorithm>
#include <deque>

#include "engine/platform/process_state.h"

namespace cw::Haptics {
namespace {

constexpr size_t kRecordSize = 256;

struct Device {
  bool tried = false;
  SDL_Haptic* haptic = nullptr;
  SDL_GameController* controller = nullptr;
  // Handles are closed before the subsystems they belong to are shut down.
  ~Device() {
    if (haptic) SDL_HapticClose(haptic);
    if (controller) SDL_GameControllerClose(controller);
    if (tried) SDL_QuitSubSystem(SDL_INIT_HAPTIC | SDL_INIT_GAMECONTROLLER);
  }
  // Opens the first device that can play a pulse; a machine without one simply has none.
  void Open() {
    // Set before anything can fail, so a machine without a device is probed once, not on every
    // pulse.
    tried = true;
    if (SDL_InitSubSystem(SDL_INIT_HAPTIC | SDL_INIT_GAMECONTROLLER) != 0) return;
    for (int i = 0; i < SDL_NumHaptics() && !haptic; ++i) {
      haptic = SDL_HapticOpen(i);
      // A device that cannot do simple rumble is closed and the next one tried.
      if (haptic && SDL_HapticRumbleInit(haptic) != 0) {
        SDL_HapticClose(haptic);
        haptic = nullptr;
      }
    }
    for (int i = 0; i < SDL_NumJoysticks() && !haptic && !controller; ++i)
      if (SDL_IsGameController(i)) controller = SDL_GameControllerOpen(i);
  }
  // The controller takes 16-bit motor levels, so strength 0.5 becomes 32767 on both motors.
  void Play(const Pulse& p) {
    if (!tried) Open();
    if (haptic)
      SDL_HapticRumblePlay(haptic, p.strength, static_cast<Uint32>(p.milliseconds));
    else if (controller)
      SDL_GameControllerRumble(controller, static_cast<Uint16>(p.strength * 0xffff),
                               static_cast<Uint16>(p.strength * 0xffff), static_cast<Uint32>(p.milliseconds));
  }
};

struct State {
  bool on = true;
  std::deque<Pulse> record;
  std::function<void(const Pulse&)> player;
  Device device;
};
State& S() { return ProcessState::Get<State>("Haptics"); }

}  // namespace

void Play(int milliseconds, float strength, const std::string& why) {
  State& s = S();
  if (!s.on) return;
  // A request for 0 ms at strength 1.5 becomes 1 ms at 1.0, and the record holds these clamped
  // values.
  const Pulse p{std::clamp(milliseconds, 1, 1000), std::clamp(strength, 0.f, 1.f), why};
  s.record.push_back(p);
  if (s.record.size() > kRecordSize) s.record.pop_front();
  if (s.player)
    s.player(p);
  else
    s.device.Play(p);
}

void SetEnabled(bool on) { S().on = on; }
bool enabled() { return S().on; }

std::vector<Pulse> Record() { return {S().record.begin(), S().record.end()}; }
void ClearRecord() { S().record.clear(); }

void SetPlayer(std::function<void(const Pulse&)> player) { S().player = std::move(player); }

}  // namespace cw::Haptics
