/*
 * Turns live particles into quads in the renderer's draw list. On each call the pass walks the
 * active objects, and for each enabled system works out texture, region, layer and emitter
 * transform once before adding a quad per visible particle. It only reads the systems; moving
 * particles is left to their simulation.
 */
#include "engine/particles/particle_pass.h"

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/particles/particle_system.h"
#include "engine/render/renderer.h"

namespace cw {

namespace {
void AddSystem(DrawList& list, GameObject& o, const ParticleSystem& ps) {
  if (ps.particles().empty()) return;
  const Sprite* sprite = ps.sprite.get();
  // A sprite decides the texture even when it has none; ps.texture is read only without a sprite.
  const Texture* tex = sprite ? sprite->texture.get() : ps.texture.get();
  Rect uv{0, 0, 1, 1};
  float aspect = 1.f;  // height over width of what a particle shows
  if (sprite && tex && tex->width() > 0 && tex->height() > 0) {
    const float w = static_cast<float>(tex->width()), h = static_cast<float>(tex->height());
    // A 64 by 32 sprite at (64, 0) in a 256 by 128 texture gets uv {0.25, 0, 0.25, 0.25} and
    // aspect 0.5, so a particle of size 2 is drawn 2 wide and 1 high.
    uv = {sprite->rect.x / w, sprite->rect.y / h, sprite->rect.width / w, sprite->rect.height / h};
    if (sprite->rect.width > 0) aspect = sprite->rect.height / sprite->rect.width;
  } else if (tex && tex->width() > 0) {
    aspect = static_cast<float>(tex->height()) / static_cast<float>(tex->width());
  }
  const int layer = SortingLayers::ValueOf(ps.sortingLayerName);
  const bool local = ps.simulationSpace == ParticleSystem::SimulationSpace::kLocal;
  // World-space particles already hold world positions; local ones are placed through the emitter
  // on each draw and so follow it.
  const Affine2 emitter = local ? o.transform().LocalToWorld() : Affine2{};
  for (const Particle& p : ps.particles()) {
    const Color c = ps.ColorOf(p);
    if (!(c.a > 0)) continue;
    const float w = ps.SizeOf(p), h = w * aspect;
    const Affine2 m = emitter * Affine2::Trs(p.position, 0, {1, 1});
    list.AddQuad(tex, m, {-w / 2, -h / 2, w, h}, uv, c, layer, ps.sortingOrder);
  }
}
}  // namespace

void CollectParticles(DrawList& list) {
  if (!Engine::TryGet()) return;
  detail::VisitActiveObjects([&](GameObject& o) {
    for (const auto& c : o.components()) {
      if (!c->alive() || !c->enabled()) continue;
      if (auto* ps = dynamic_cast<ParticleSystem*>(c.get())) AddSystem(list, o, *ps);
    }
    return false;
  });
}

int InstallParticlePass(Renderer& renderer) { return renderer.AddWorldPass(CollectParticles); }

}  // namespace cw
