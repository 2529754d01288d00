/*
 * Answers time, input and screen queries straight from the engine's clock and pointer state,
 * keeping nothing of its own. Each call goes to Engine::Get() again, so callers see the engine's
 * current values. One pointer serves as both mouse button 0 and a single touch.
 */
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/input.h"
#include "engine/core/time.h"
#include "engine/log/log.h"

namespace cw {

namespace Time {
// Above 16384 s a float steps by about 0.002 s; timeAsDouble() keeps the clock's full precision.
float time() { return static_cast<float>(Engine::Get().clock().time); }
double timeAsDouble() { return Engine::Get().clock().time; }
float deltaTime() { return Engine::Get().clock().delta; }
float unscaledTime() { return static_cast<float>(Engine::Get().clock().unscaledTime); }
double unscaledTimeAsDouble() { return Engine::Get().clock().unscaledTime; }
float unscaledDeltaTime() { return Engine::Get().clock().unscaledDelta; }
float timeScale() { return Engine::Get().clock().scale; }
void SetTimeScale(float scale) {
  // NaN < 0 is false, so the isfinite test is what stops NaN, along with infinity. Zero is
  // accepted.
  if (!std::isfinite(scale) || scale < 0) {
    Log::Error("Time scale must be a finite number of 0 or more; keeping " +
               std::to_string(Engine::Get().clock().scale));
    return;
  }
  Engine::Get().clock().scale = scale;
}
float fixedDeltaTime() { return Engine::Get().clock().fixedDelta; }
uint64_t frameCount() { return Engine::Get().frame(); }
}  // namespace Time

namespace Input {
bool GetMouseButtonDown(int button) { return button == 0 && Engine::Get().pointer().pressed; }
bool GetMouseButton(int button) { return button == 0 && Engine::Get().pointer().down; }
bool GetMouseButtonUp(int button) { return button == 0 && Engine::Get().pointer().released; }
Vec3 mousePosition() {
  const Vec2 p = Engine::Get().pointer().position;
  return {p.x, p.y, 0};
}
int touchCount() { return Engine::Get().pointer().down ? 1 : 0; }
bool multiTouchEnabled() { return Engine::Get().pointer().multiTouch; }
void SetMultiTouchEnabled(bool enabled) { Engine::Get().pointer().multiTouch = enabled; }
void FeedPointer(bool down, Vec2 screenPosition) {
  auto& p = Engine::Get().pointer();
  // Stored apart from down and position, which the queries above read, so feeding alone does not
  // change their answers.
  p.fedDown = down;
  p.fedPosition = screenPosition;
}
}  // namespace Input

namespace Screen {
int width() { return Engine::Get().pointer().screenWidth; }
int height() { return Engine::Get().pointer().screenHeight; }
void SetSize(int width, int height) {
  // Unless both sizes are positive, neither changes, and nothing is logged.
  if (width <= 0 || height <= 0) return;
  Engine::Get().pointer().screenWidth = width;
  Engine::Get().pointer().screenHeight = height;
}
}  // namespace Screen

}  // namespace cw
