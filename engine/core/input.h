#pragma once
// One primary pointer (the mouse or the first touch). Positions are screen pixels with the origin at the
// bottom left. The platform layer (window or harness) feeds the state before each frame.

#include "engine/core/math.h"

namespace cw {

namespace Input {
bool GetMouseButtonDown(int button);  // pressed this frame
bool GetMouseButton(int button);      // held
bool GetMouseButtonUp(int button);    // released this frame
Vec3 mousePosition();
int touchCount();
// When off, only the first touch drives the pointer (the platform layer reads this).
bool multiTouchEnabled();
void SetMultiTouchEnabled(bool enabled);

// Platform side: the pointer state for the coming frame.
void FeedPointer(bool down, Vec2 screenPosition);
}  // namespace Input

namespace Screen {
int width();
int height();
void SetSize(int width, int height);
}  // namespace Screen

}  // namespace cw
