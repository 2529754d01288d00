#pragma once
// Game time. The scaled clock stands still at time scale 0; unscaled time always runs.
// Headless runs use a fixed frame delta (1/60 s), so every test is deterministic.

#include <cstdint>

namespace cw {

namespace Time {
// Scaled seconds since start, as the game reads it (single precision, read once per frame).
float time();
double timeAsDouble();
float deltaTime();
float unscaledTime();
double unscaledTimeAsDouble();
float unscaledDeltaTime();
float timeScale();
// Negative or non-finite scales are refused with an error line.
void SetTimeScale(float scale);
float fixedDeltaTime();
// Number of frames started so far (1 during the first frame).
uint64_t frameCount();
}  // namespace Time

}  // namespace cw
