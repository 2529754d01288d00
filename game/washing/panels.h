#pragma once
// The customisation panels of the washing scene (paint, stickers, rims) open over the dimmed
// screen from "TobBar2" and close from their close buttons, a rim choice, or a paint or sticker
// choice (the scribble controller's side). Their button operations are members of
// Washing_Scene_script (Panelopen_fun, Sticker_Panel, Wheel_panel, Wheel_selection, PClose_btn,
// SClose_btn, WClose_btn), defined in panels.cpp; this header holds what the scene files and the
// other side of the panels share.
//
// Panel_Array holds the paint panel of each vehicle at the vehicle's index and the wheel panel at
// WheelPanel(); Sticker_PArray the sticker panel of each vehicle.

#include "engine/core/math.h"

namespace cw {
class GameObject;
}
class Washing_Scene_script;

namespace panels {

// Where the wheel panel sits in Panel_Array: the vehicle catalog's "wheel_panel" (11 for the ten
// shipped vehicles); without a catalog, the array's last entry, where the scene generator puts it.
int WheelPanel(const Washing_Scene_script& w);
// An open panel's scale, reached over kOpenSeconds with the in-out-bounce ease.
inline constexpr cw::Vec3 kOpenScale{0.8f, 0.8f, 0};
inline constexpr float kOpenSeconds = 0.3f;
// Where the tool of the other panel waits, out of sight, with its collider centre moved away.
inline constexpr cw::Vec3 kParked{16.51f, 0, 0};
inline constexpr cw::Vec3 kParkedColliderCentre{1, 1, 0};

// Grows the panel to its open scale.
void Open(cw::GameObject* panel);
// Shrinks the panel to nothing at once. An opening still under way is stopped first, or it would
// grow the panel back after a close pressed within its 0.3 s.
void Close(cw::GameObject* panel);
// Closes every paint, sticker and wheel panel: whichever was opened, none stays over the vehicle.
void CloseAll(const Washing_Scene_script& w);

}  // namespace panels
