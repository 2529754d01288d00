#pragma once
// What a player sees, for tests that read pixels: the real renderer, headless at the logical
// 1920 x 1080, drawing an engine's scenes with their particles.

#include <cstdlib>
#include <memory>

#include "engine/core/engine.h"
#include "engine/gfx/texture.h"
#include "engine/particles/particle_pass.h"
#include "engine/render/renderer.h"

namespace cw::test {

// The renderer attached to `engine`, or none (the caller asserts) when it cannot be made.
inline std::unique_ptr<Renderer> HeadlessScreen(Engine& engine) {
  RegisterTextureLoader();
  auto r = Renderer::CreateHeadless(kLogicalWidth, kLogicalHeight);
  if (!r) return r;
  r->Attach(engine);
  InstallParticlePass(*r);
  return r;
}

// Every second pixel of [x0, x1) x [y0, y1) (logical, bottom-left origin) whose colour is within
// `tolerance` of `colour` (the channels' distances added up).
inline int CountNear(const Renderer& r, Color32 colour, int x0, int y0, int x1, int y1, int tolerance = 30) {
  int n = 0;
  for (int y = y0; y < y1; y += 2)
    for (int x = x0; x < x1; x += 2) {
      const Color32 c = r.ReadPixel(x, y);
      n += std::abs(c.r - colour.r) + std::abs(c.g - colour.g) + std::abs(c.b - colour.b) <= tolerance;
    }
  return n;
}

}  // namespace cw::test
