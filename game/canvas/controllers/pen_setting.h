#pragma once
// PenSetting: data on each pen-shape toggle. isRawImg marks a pen shape that is a picture stamped
// in its own colours, so the pen-settings painters force the pen colour to white for it.

#include "engine/core/behaviour.h"
#include "engine/core/reflect.h"

class PenSetting : public cw::Behaviour {
 public:
  bool isColorful = false;  // declared for the scene data; nothing reads it
  bool isRawImg = false;
};

void RegisterPenSetting(cw::Registry& r);
