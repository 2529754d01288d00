#pragma once
// ToolTip: the tip of a customisation tool shows what the tool will lay down. The paint and sticker
// choice buttons call Show with their own picture (the paint brush's bristles in the chosen paint,
// the chosen sticker on the sticker star), beside the choice handed to the paint canvas.

#include "engine/core/behaviour.h"
#include "engine/core/handle.h"
#include "engine/gfx/sprite.h"

namespace cw {
class Registry;
}

class ToolTip : public cw::Behaviour {
 public:
  // The sprite renderer on this object shows `picture` from now on.
  void Show(cw::Handle<cw::Sprite> picture);
};

void RegisterToolTip(cw::Registry& r);
