#pragma once
// Scene-file types of the washing subsystem: Washing_Scene_script and Finish_script.

namespace cw {
class Registry;
}

void RegisterWashingComponents(cw::Registry& r);
