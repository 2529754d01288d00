#pragma once
// Scene-file types of the washing subsystem: Washing_Scene_script, Finish_script, the tool drags
// (Drag, Drag1) and the contact behaviours (trigger_script, Trigger_particles, Sound_script).

namespace cw {
class Registry;
}

void RegisterWashingComponents(cw::Registry& r);
