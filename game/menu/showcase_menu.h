#pragma once
// ShowcaseMenu: opens the painting demonstrations, scenes that ship beside the game's own
// ("showcase-paint" -> scenes/showcase-paint.json), from a button of the showcase menu or the
// back button of a demonstration. An unknown name writes one error line and the scene stays.

#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/reflect.h"

class ShowcaseMenu : public cw::Behaviour {
 public:
  void Open(std::string name);
};

void RegisterShowcaseMenu(cw::Registry& r);
