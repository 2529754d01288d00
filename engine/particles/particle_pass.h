#pragma once
// The particle world pass: every live particle of each enabled ParticleSystem on an active object,
// as a quad of its sprite (or texture, or solid colour) sorted with the sprites by the system's
// sorting layer and order.

#include "engine/render/draw_list.h"

namespace cw {

class Renderer;

// Adds the particles of the current engine's loaded scenes to `list`.
void CollectParticles(DrawList& list);
// Adds CollectParticles as a world pass of `renderer` (after its sprites); returns the pass id.
int InstallParticlePass(Renderer& renderer);

}  // namespace cw
