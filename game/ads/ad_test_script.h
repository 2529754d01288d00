#pragma once
// Presses on the ad test panel from a file, so a headless run of the panel can be driven to a
// state worth a screenshot (a banner up, an interstitial with its close button, a reward marker):
//
//   carwash --scene ad-test --headless --frames 300 --screenshot out.png --data-dir DIR
//
// reads DIR/"ad-test-script.json" when it exists (no file: the panel waits for a player):
//
//   [{"at": 0.2, "click": "ServerInitialized_btn"},   // a button by object name, as a click
//    {"at": 3.0, "press": [1848, 1008]}]               // a press and release at a screen point
//
// "at" is in seconds of unscaled time since the panel started; presses go through the engine's
// pointer, so full-screen ads take them as they take a finger's. A bad file or step gives one error
// line and the steps that can be used still run.

#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/math.h"

class AdTestScript : public cw::Behaviour {
 public:
  struct Step {
    double at = 0;
    std::string click;  // object name; empty for a press
    cw::Vec2 press;
  };

  void Start() override;
  void Update() override;

  // The steps of a script file, in time order; false with an error line when it cannot be used.
  static bool Read(const std::string& file, std::vector<Step>& out);

 private:
  std::vector<Step> steps_;
  size_t next_ = 0;
  double startedAt_ = 0;
  bool releasePending_ = false;
  cw::Vec2 pressedAt_;
};
