#include "game/washing/register_washing.h"

#include "game/canvas/layers/register_canvas_layers.h"
#include "game/washing/contacts.h"
#include "game/washing/drag.h"
#include "game/washing/finish_script.h"
#include "game/washing/washing_scene_script.h"

void RegisterWashingComponents(cw::Registry& r) {
  RegisterWashingScene(r);
  RegisterFinishScript(r);
  RegisterDrag(r);
  RegisterContacts(r);
  // The washing scene's layers carry these; the scene file does not load without them.
  RegisterCanvasLayerComponents(r);
}
