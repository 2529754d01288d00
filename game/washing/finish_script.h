#pragma once
// Finish_script: the finish scene. The vehicle kept alive from the washing scene ("Car_obj")
// drives away over a scrolling background, and after 7 s the game routes back to the main menu.

#include "engine/core/behaviour.h"
#include "engine/core/handle.h"

namespace cw {
class Registry;
}

class Finish_script : public cw::Behaviour {
 public:
  cw::Handle<cw::GameObject> Car_obj;           // unused: the vehicle is found by its name
  cw::Handle<cw::GameObject> Transition_Scene;  // child 1 carries the finish animator
  cw::Handle<cw::GameObject> Finish_Scene;      // root of the scene's own objects
  cw::Handle<cw::GameObject> Loading_obj;       // the loading screen

  void Start() override;
  cw::Sequence Finish_fun();
};

void RegisterFinishScript(cw::Registry& r);
