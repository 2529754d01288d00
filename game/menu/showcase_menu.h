#pragma once
// ShowcaseMenu: opens the painting demonstrations, scenes that ship beside the game's own
// ("showcase-paint" -> scenes/showcase-paint.json), from a button of the showcase menu, and goes
// back from where it sits: a demonstration to the showcase menu, the showcase menu to the game's
// main menu. An unknown name writes one error line and the scene stays.

#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/reflect.h"

class ShowcaseMenu : public cw::Behaviour {
 public:
  // Where Back goes: a scene of the game's table by its name ("MainMenu"), else a showcase scene
  // ("showcase"). Empty: Back does nothing but say so.
  std::string backTo;

  void Open(std::string name);
  // The Back button's operation, and what a back key calls on these scenes.
  void Back();
};

void RegisterShowcaseMenu(cw::Registry& r);
