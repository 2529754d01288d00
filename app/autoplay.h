#pragma once
// The automatic play-through: plays one whole wash the way a player would, by pressing the game's own
// buttons (through the same click path a finger takes) and dragging each tool over the vehicle with
// the primary pointer. Used by `script/run` on a machine without a display.
//
// It is a small state machine stepped once before every frame; each step has a time limit, and a step
// that runs out ends the run with one error line naming it.

#include <string>
#include <utility>

namespace cw {
class Engine;
}

class Autoplay {
 public:
  enum class Result { kRunning, kDone, kStuck };

  // `vehicle`: the name of the vehicle to wash (its sprite name, as the carousel shows it); empty
  // for the carousel's first.
  explicit Autoplay(std::string vehicle = {}) : vehicle_(std::move(vehicle)) {}

  // Called before each frame; returns kDone once the wash is over and the menu is back.
  Result Step(cw::Engine& engine);
  const std::string& phase() const { return phase_; }

 private:
  void Enter(const std::string& phase, float seconds);
  bool Expired() const;
  bool Click(const std::string& objectName);
  // In the menu with the carousel open: moves it right until the wanted vehicle is in the centre,
  // then presses it. Stuck (one error line) when the carousel has no such vehicle.
  Result PickVehicle();
  // Taps the X of a full-screen ad that is up; true while it is busy with that.
  bool CloseFullScreenAd();
  // Presses the finger on the current tool; false while it is not there yet.
  bool PressOnTool();
  // Moves the held pointer so the tool's point sweeps the vehicle row by row.
  void Scrub(float t);

  std::string vehicle_;
  std::string phase_ = "consent";
  double phaseStart_ = -1;
  float limit_ = 30;
  int tool_ = 0;        // 0 sponge, 1 shower, 2 brush
  int nextPresses_ = 0;
  int menuStep_ = 0;
  bool carouselSeen_ = false;
  bool pressing_ = false;
  bool toolCalled_ = false;
  bool tapping_ = false;
  double lastAction_ = 0;
};
