/*
 * Puts the chosen picture on the sprite renderer of its own object and enables that renderer, so a
 * hidden tip appears with its first choice, while an empty picture or an absent renderer is logged
 * and changes nothing.
 */
#include "game/washing/tool_tip.h"

#include "engine/core/object.h"
#include "engine/core/reflect.h"
#include "engine/gfx/sprite_renderer.h"
#include "game/washing/scene_steps.h"

void ToolTip::Show(cw::Handle<cw::Sprite> picture) {
  auto* r = washing::ComponentOf<cw::SpriteRenderer>("ToolTip", &gameObject(), "SpriteRenderer",
                                                     "showing the choice on the tool");
  if (!r) return;
  if (!picture) {
    washing::Fail("ToolTip", "\"" + gameObject().Path() +
                                 "\" was given no picture; the tip is left as it was");
    return;
  }
  r->sprite = picture.get();
  r->SetEnabled(true);
}

void RegisterToolTip(cw::Registry& r) { r.Add<ToolTip>("ToolTip").Op("Show", &ToolTip::Show); }
